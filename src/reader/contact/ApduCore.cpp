/*
 * Holds what the two contact card dialogs have in common: checking and converting command text,
 * building APDU frames, and handling reset, APDU and power-down. An ApduCore works on the boxes
 * handed over by setBoxes, while a CardProfile tells it the class byte, the reply offsets and
 * whether a slot is sent. A reset stores the card's protocol in the caller's tflag, and sendApdu
 * later derives the operation byte from it. Replies end in a box chosen by their status letter.
 */
#include "reader/contact/ApduCore.h"
#include "platform/Text.h"

#include "platform/ModuleState.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/HexKeyFilter.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>

// The letter is an int so that the negative value of a missing status byte can be passed in; it
// matches no row.
void showStatusBox(Ui& ui, const StatusBoxes& boxes, int letter)
{
    for (const auto& row : boxes.rows)
        if (row.letter == letter) {
            ui.msgBox(QString::fromUtf8(row.text), MsgIcon::Information, QString::fromUtf8(boxes.title));
            return;
        }
}

const StatusBoxes& resetBoxes()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const StatusBoxes boxes{"卡复位",
                                   {{'Y', "复位成功(T=0)"},
                                    {'Z', "复位成功(T=1)"},
                                    {'N', "复位失败"},
                                    {'E', "读卡器中无卡"},
                                    {'W', "卡不在IC卡操作位置上"}}};
    return boxes;
}

const StatusBoxes& apduBoxes()
{
    static const StatusBoxes boxes{"C-APDU",
                                   {{'Y', "成功"}, {'N', "失败"}, {'E', "读卡器中无卡"}, {'W', "卡不在IC卡操作位置上"}}};
    return boxes;
}

// The bytes counted besides the APDU are class, operation, nH and nL, plus the slot if there is
// one: 255 - 4 = 251 without a slot, 255 - 5 = 250 with one.
int maxApduBytes(const CardProfile& profile) { return 255 - (profile.slotted ? 5 : 4); }

// Looks at the length only; non-hexadecimal characters pass and are caught by apduBytes. With a
// limit of 250, 500 characters are Ok, 501 are Odd and 502 (251 bytes) are TooLong.
ApduTextCheck checkApduText(const QString& text, int maxBytes)
{
    if (text.isEmpty()) return ApduTextCheck::Empty;
    if (text.size() % 2 != 0) return ApduTextCheck::Odd;
    if (text.size() / 2 > maxBytes) return ApduTextCheck::TooLong;
    return ApduTextCheck::Ok;
}

bool acceptApduText(Ui& ui, const QString& text, int maxBytes, QLineEdit* backBox)
{
    const ApduTextCheck check = checkApduText(text, maxBytes);
    if (check == ApduTextCheck::Empty) {
        ui.msgBox(QStringLiteral("请先输入命令串再单击 '发送'"), MsgIcon::Warning, QStringLiteral("警告"));
        return false;
    }
    // An empty text has returned above with the last reply still on view. From here on the old
    // reply goes, even if the text is refused.
    backBox->clear();
    if (check == ApduTextCheck::Odd) {
        ui.msgBox(QStringLiteral("错误：请检查命令串是否正确"), MsgIcon::Warning, QStringLiteral("警告"));
        return false;
    }
    if (check == ApduTextCheck::TooLong) {
        ShowDataError(ui);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> apduBytes(const QString& text)
{
    // An even length keeps text.at(i + 1) inside the text. Empty text gives an empty vector, not
    // nullopt.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(size_t(text.size() / 2));
    for (int i = 0; i < text.size(); i += 2) {
        const int hi = hexDigitValue(text.at(i));
        const int lo = hexDigitValue(text.at(i + 1));
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "A4" gives 10 * 16 + 4 = 164.
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return out;
}

uint8_t apduOperation(int16_t tflag) { return tflag == 1 ? 0x32 : 0x31; }

std::vector<uint8_t> apduFrame(const CardProfile& profile, uint8_t operation, std::optional<uint8_t> slot,
                               const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> data;
    data.reserve(bytes.size() + 3);
    // A missing slot would go out as 0 here; sendApdu returns before this point when a slotted
    // card has none.
    if (profile.slotted) data.push_back(slot.value_or(0));
    // High byte first: the 7 bytes of 00A40000023F00 give 00 07. Within the limit of maxApduBytes
    // the high byte stays 0.
    data.push_back(uint8_t(bytes.size() >> 8));
    data.push_back(uint8_t(bytes.size() & 0xFF));
    data.insert(data.end(), bytes.begin(), bytes.end());
    return ReaderFrame(profile.classByte, operation, data);
}

QPushButton* newApduButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

namespace {

class EscapeIgnored : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the key once no control of the dialog has taken it, before the dialog's own
    // handling would reject the dialog.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type test comes first because only a key event may be cast to QKeyEvent. Returning
        // true ends the handling of the key; other events pass on.
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
    }
};

}  // namespace

// The dialog is the filter's parent and deletes it.
void ignoreEscape(QDialog* dialog) { dialog->installEventFilter(new EscapeIgnored(dialog)); }

QComboBox* newApduCommandBox(QWidget* parent)
{
    auto* box = typedList(parent, QStringLiteral("CmdText"),
                          {QStringLiteral("0084000008"), QStringLiteral("00A40000023F00"),
                           QStringLiteral("00A404000E315041592E5359532E4444463031")},
                          QStringLiteral("00A40000023F00"));
    HexKeyFilter::install(box);
    return box;
}

QString hexText(const std::vector<uint8_t>& bytes)
{
    QString out;
    out.reserve(int(bytes.size()) * 2);
    // QString::number gives 5 as "5", so DoubleType has to bring it to two digits, or the bytes
    // would run together unreadably.
    for (uint8_t b : bytes) out += DoubleType(QString::number(b, 16).toUpper());
    return out;
}

// Profile and tflag are kept as references and must outlive this object.
ApduCore::ApduCore(ReaderContext& ctx, const CardProfile& profile, int16_t& tflag)
    : ctx_(ctx), profile_(profile), tflag_(tflag) {}

// Must be called before any handler runs: the pointers start as null and the handlers use them
// without a test.
void ApduCore::setBoxes(QLineEdit* atrBox, QLineEdit* backBox, QComboBox* cmdBox)
{
    atrBox_ = atrBox;
    backBox_ = backBox;
    cmdBox_ = cmdBox;
}

bool ApduCore::portReady()
{
    if (PortReady == kTrue) return true;
    ShowPortNotSet(ctx_.ui());
    return false;
}

void ApduCore::clearResults()
{
    backBox_->clear();
    atrBox_->clear();
}

bool ApduCore::beginReset()
{
    clearResults();
    return portReady();
}

void ApduCore::reset(const std::vector<uint8_t>& frame)
{
    ReaderReply reply;
    // A failed exchange and an empty reply both end here, leaving the boxes empty and the protocol
    // flag as it was.
    if (ctx_.exchange(frame, reply) != kExchangeOk || reply.count == 0) return;
    const int letter = reply.status(profile_.statusOffset);
    if (letter == 'Y' || letter == 'Z') {
        atrBox_->setText(hexText(reply.data(profile_.dataOffset)));
        // Written only after a successful reset: 'Z' stores 1 and makes later APDUs use operation
        // 0x32, 'Y' stores 0 for 0x31.
        tflag_ = letter == 'Z' ? 1 : 0;
    }
    showStatusBox(ctx_.ui(), resetBoxes(), letter);
}

void ApduCore::sendApdu()
{
    if (!portReady()) return;
    Ui& ui = ctx_.ui();
    const QString text = cmdBox_->currentText();
    if (!acceptApduText(ui, text, maxApduBytes(profile_), backBox_)) return;
    const uint8_t operation = apduOperation(tflag_);
    std::optional<uint8_t> slotByte;
    if (profile_.slotted) {
        // Calling an empty std::function would throw, so an unset slot callback is treated like a
        // text that names no slot.
        slotByte = slot ? slot() : std::nullopt;
        if (!slotByte) {
            ui.msgBox(QString::fromUtf8(profile_.slotRefusalText), MsgIcon::Warning,
                      QString::fromUtf8(profile_.slotRefusalTitle));
            return;
        }
    }
    // The digits are checked last, after length and slot, so a wrong slot is reported before a
    // wrong character.
    const auto bytes = apduBytes(text);
    if (!bytes) {
        ShowDataError(ui);
        return;
    }

    ReaderReply reply;
    if (ctx_.exchange(apduFrame(profile_, operation, slotByte, *bytes), reply) != kExchangeOk || reply.count == 0)
        return;
    const int letter = reply.status(profile_.statusOffset);
    // acceptApduText has emptied the reply box, so the appended text starts from nothing.
    if (letter == 'Y') backBox_->setText(backBox_->text() + hexText(reply.data(profile_.dataOffset)));
    showStatusBox(ui, apduBoxes(), letter);
}

void ApduCore::powerDown()
{
    // The profile decides whether the old results survive a refusal for want of a port: cleared
    // before the test they are gone, cleared after it they stay.
    if (profile_.clearBeforePortTest) clearResults();
    if (!portReady()) return;
    if (!profile_.clearBeforePortTest) clearResults();
    ReaderReply reply;
    // The letter of a power-down reply is read at offset 2 for both kinds of card, not at the
    // profile's statusOffset.
    if (ctx_.exchange(ReaderFrame(profile_.powerCommand, 0x31), reply) != kExchangeOk || reply.count == 0) return;
    showStatusBox(ctx_.ui(), *profile_.powerBoxes, reply.status(2));
}
