#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <array>
#include <optional>

class ICGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class ReaderContext;

constexpr int kAt45PageSize = 264;

// Page 7 of SSTab2: AT45D041 flash cards (class byte 0x3C), read and written a page of 264
// bytes at a time. The page is larger than the grid: it is browsed in three screens (bytes
// 0-127, 128-255, 256-263) and kept in two buffers, the one shown and the one written.
class At45Page : public QWidget {
    Q_OBJECT
public:
    At45Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onAT45D041ResetClicked();
    void onAT45D041ReadClicked();
    void onAT45D041WriteClicked();
    void onAT45D041Sub1Clicked() { showScreen(1); }
    void onAT45D041Sub2Clicked() { showScreen(2); }
    void onAT45D041Sub3Clicked() { showScreen(3); }

    QLineEdit* AT45D041add1;
    QLineEdit* AT45D041add2;
    QPushButton* AT45D041Reset;
    QPushButton* AT45D041Read;
    QPushButton* AT45D041Write;
    QGroupBox* AT45D041Frame;
    QPushButton* AT45D041Sub1;
    QPushButton* AT45D041Sub2;
    QPushButton* AT45D041Sub3;

    std::array<uint8_t, kAt45PageSize> AT45D041PageShow{};   // the page as browsed
    std::array<uint8_t, kAt45PageSize> AT45D041PageWrite{};  // the page the write sends
    bool AT45D041PageRead = false;  // a whole page has been read
    int AT45D041Screen = 0;         // 0 right after a read, else the screen shown

private:
    void showScreen(int k);
    int base() const;
    // Whether the grid still shows what this page drew last, the operator's edits aside:
    // another family's read, or a failed read of this page, has since replaced it.
    bool gridIsOurs() const;
    // The current screen's cells as page bytes from base() on, cell i for byte base() + i;
    // nothing when a cell taken is not two hexadecimal digits or, for the write on screen 3,
    // a cell past the page's end holds anything.
    std::optional<std::vector<uint8_t>> takeInGrid(bool forWrite) const;
    void draw(int screen);

    ReaderContext& ctx_;
    ICGrid& grid_;
    unsigned drawn_ = 0;  // the grid's draw count after this page last drew it
    CardCommand reset_, read_, write_;
};
