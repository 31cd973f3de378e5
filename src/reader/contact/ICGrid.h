#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class HexByteCell;
class QGroupBox;
class QLabel;

// The data bytes of the last read that showed data (the grid is filled from them).
extern std::vector<uint8_t> ICReadData;

constexpr int kGridCells = 128;

// The 128-cell hexadecimal data grid ICText, 8 rows of 16, that every memory-card family reads
// into and writes from. It holds no state besides the texts of its cells.
class ICGrid : public QWidget {
    Q_OBJECT
public:
    explicit ICGrid(QWidget* parent = nullptr);

    // Empties all 128 cells.
    void clear();
    // Writes bytes into cells 0, 1, ... as two upper-case digits; false when there are more
    // bytes than cells (the first 128 are shown).
    bool fill(const std::vector<uint8_t>& bytes);
    // Whether cells 0 to n-1 each hold exactly two characters; a count beyond the grid whose
    // first 128 cells are full throws CardDataError.
    bool cellsFilled(int n) const;
    // Cell i read as one hexadecimal byte; throws CardDataError when it is not one.
    uint8_t cellByte(int i) const;
    // How often a command has emptied or filled the grid (the operator's typing aside), so a
    // page can tell whether the grid still shows what it drew.
    unsigned drawCount() const { return draws_; }

    QGroupBox* ICframeComm;
    std::array<HexByteCell*, kGridCells> ICText{};
    std::array<QLabel*, 8> rowHeadings{};  // ICLabel110(22) to ICLabel110(29)
    QLabel* columnHeading;                 // ICLabel110(43)

private:
    unsigned draws_ = 0;
};
