#pragma once
#include <QObject>

class QComboBox;
class QLineEdit;

// Key filter of the hexadecimal entry boxes: 0-9, A-F and Backspace pass, a-f become A-F,
// every other character key is discarded. Navigation keys and Ctrl shortcuts pass untouched.
class HexKeyFilter : public QObject {
    Q_OBJECT
public:
    enum Mode {
        Hex,          // the hexadecimal boxes
        HexAndSpace,  // the raw command line
        Digits,       // decimal boxes
    };
    explicit HexKeyFilter(Mode mode, QObject* parent = nullptr) : QObject(parent), mode_(mode) {}
    // Installs a filter owned by the box.
    static HexKeyFilter* install(QLineEdit* box, Mode mode = Hex);
    // An editable combo box hands keys to its line edit past any filter there, so the filter
    // sits on the combo box as well.
    static HexKeyFilter* install(QComboBox* box, Mode mode = Hex);
    // What a typed character becomes: itself, upper-cased, or 0 when discarded.
    static QChar accept(QChar c, Mode mode);
    // Every character a box of the mode can come to hold by typing.
    static QString alphabet(Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode mode_;
};
