#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class ICGrid;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class ReaderContext;
struct ReaderReply;

// A runtime error of a contact-card command (a box or cell that is not one hexadecimal byte,
// a count beyond the grid); the command ends with ShowDataError.
struct CardDataError {};

// One or two hexadecimal digits as a byte; anything else throws CardDataError.
uint8_t hexTextByte(const QString& text);

// Where parameter bytes of a contact-card frame come from, in frame order (one byte each but
// for Value, which gives as many as the page keeps).
struct CardParam {
    enum class Kind {
        Box,      // a hexadecimal entry box, read at click time
        Fixed,    // a constant byte
        Choice,   // the current text of a list, matched exactly against its rows
        Option,   // the checked one of a group of option buttons
        Value,    // bytes the page keeps itself
    };
    Kind kind = Kind::Fixed;
    QLineEdit* box = nullptr;
    uint8_t value = 0;
    QComboBox* list = nullptr;
    std::vector<std::pair<QString, uint8_t>> rows;     // Choice: text and the byte it stands for
    QString refusal;                                   // Choice: box text when no row matches
    std::vector<std::pair<QAbstractButton*, uint8_t>> options;
    std::function<std::vector<uint8_t>()> source;

    static CardParam fromBox(QLineEdit* b);
    static CardParam fixed(uint8_t v);
    static CardParam choice(QComboBox* l, std::vector<std::pair<QString, uint8_t>> rows, QString refusal);
    static CardParam option(std::vector<std::pair<QAbstractButton*, uint8_t>> options);
    static CardParam from(std::function<std::vector<uint8_t>()> f);
};

// The box shown for one status letter; an empty title means the command's own.
struct CardOutcome {
    char letter;
    QString text;
    QString title = {};
};

// One contact-card command as data: frame layout, where its bytes come from, how the reply
// is read and what is shown. RunCardCommand runs every one of them the same way.
struct CardCommand {
    enum class Grid {
        None,
        ReadInto,   // empties the grid first, fills it from the reply on 'Y'
        WriteFrom,  // sends cells 0 to n-1 after the parameters, n from the length box
    };
    QString title;
    uint8_t cls = 0;  // class byte (the frame's command byte)
    uint8_t op = 0;   // operation byte (the frame's parameter byte)
    std::vector<CardParam> params;
    Grid grid = Grid::None;
    QLineEdit* lengthBox = nullptr;  // WriteFrom: the number of cells to send
    int lengthLimit = -1;            // WriteFrom: a longer write is refused with limitText
    QString limitText;
    int statusAt = 2;
    int dataAt = 0;                  // ReadInto: first data byte of the reply
    int fixedCount = -1;             // ReadInto: exactly this many data bytes; -1 up to ETX
    std::vector<CardOutcome> outcomes;
    bool portFirst = false;          // tests PortReady itself before anything else
    // Hooks for the few commands that need one, all on 'Y': work before the box (throwing
    // CardDataError ends the command with ShowDataError), the box text built from the reply,
    // and work done once the box has been closed.
    std::function<void(const ReaderReply&)> onSuccess;
    std::function<QString(const ReaderReply&)> successText;
    std::function<void(const ReaderReply&)> afterSuccess;
};

// Reads the boxes, checks the grid, builds and sends the frame, shows at most one box and
// fills the grid on success.
void RunCardCommand(ReaderContext& ctx, ICGrid& grid, const CardCommand& command);

// The card reset of every memory-card family but the 24Cxx cards: operation 0x30.
CardCommand cardResetCommand(uint8_t cls);
