#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class ReaderContext;
class Ui;
struct ReaderReply;

// One common command of seven bytes into the caller's fresh reply; true when the exchange
// succeeded with a reply to read.
bool sendCommonCommand(ReaderContext& ctx, uint8_t command, uint8_t param, ReaderReply& reply);

// One character of a reply and what it means.
struct StatusText {
    char ch;
    const char* text;  // UTF-8
};
using StatusTable = std::vector<StatusText>;

// The text of a character, or a null QString for a character without a text of its own
// (and for -1, "no character").
QString statusText(const StatusTable& table, int ch);
// Shows the one box of a character (information icon); nothing for a character without a text.
void showStatusBox(Ui& ui, const StatusTable& table, int ch, const QString& title);

// Reader status of a model group: one table per character position, from reply offset 2.
struct ReaderStatusGroup {
    std::vector<const StatusTable*> lines;
    bool silentWhenUnknown;  // one line only, no box for a character without a text
};
// The group of a model caption; nullptr when no model is detected.
const ReaderStatusGroup* readerStatusGroup(const QString& model);
// The status message of a reply, or a null QString when nothing is to be shown.
QString readerStatusMessage(const ReaderStatusGroup& group, const ReaderReply& reply);

// Card-type detection: the answer pair at reply offsets 2 and 3.
enum class CardOption { None, S50, S70, UltraLight, TypeA, TypeB };
struct CardTypeRow {
    char first, second;
    const char* text;
    int page1;  // SSTab1 page, -1 unchanged
    int page2;  // SSTab2 page, -1 unchanged
    CardOption option;
};
// The row of a pair, nullptr for a pair not in the table.
const CardTypeRow* cardTypeRow(int first, int second);

// Sensor rows: name label, value label, and the texts for '0' and '1' ('1' shows in red).
struct SensorRow {
    const char* nameLabel;
    const char* caption;
    const char* valueLabel;
    const char* offText;
    const char* onText;
};
extern const std::array<SensorRow, 8> kSensorRows;
