/*
 * Drives contactless CPU cards of type A and type B: polling, serial number, APDU exchange and
 * deselect. Each button handler clears the fields it is about to refill, builds a frame and passes
 * it to exchange(), which returns the status letter of the reply or -1. On 'Y' the returned bytes
 * are shown as hexadecimal text, and the letter then picks a message from the table of that
 * command. The handlers keep no record of whether a card has been polled, so the order of commands
 * is left to the user.
 */
#include "reader/contactless/TypeABPage.h"

#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/contact/ApduCore.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr uint8_t kContactless = 0x35;
constexpr uint8_t kPollA = 0x60, kPollB = 0x61, kApdu = 0x65, kDeselect = 0x68, kSerialA = 0x69;
// The polling and serial number data follow directly at position 3, while the APDU answer takes
// its position from the profile.
constexpr int kStatusAt = 2;

// The APDU frame of this page: no slot; LL must hold the command and parameter bytes, nH nL
// and the APDU, so at most 251 bytes travel.
const CardProfile& typeABProfile()
{
    // The limit of 251 follows from a length of at most 255 less four bytes: command, parameter,
    // nH and nL.
    static const CardProfile profile{kContactless, kStatusAt, 5, false, 0, nullptr, false, "", ""};
    return profile;
}

const StatusBoxes& pollingBoxes()
{
    static const StatusBoxes b{"Polling", {{'Y', "执行成功"}, {'N', "执行失败"}, {'E', "读卡器中无卡"}}};
    return b;
}
const StatusBoxes& serialBoxes()
{
    static const StatusBoxes b{"Type A 序列号", {{'Y', "获取系统列号成功"}, {'N', "获取系统列号失败"}, {'E', "读卡器中无卡"}}};
    return b;
}
const StatusBoxes& apduBoxesAB()
{
    // Unlike the other tables of this page, this one has no 'E' row for a missing card.
    static const StatusBoxes b{"C-APDU", {{'Y', "成功"}, {'N', "失败"}}};
    return b;
}
const StatusBoxes& deselectBoxes()
{
    static const StatusBoxes b{"DESELECT", {{'Y', "执行成功"}, {'N', "执行失败"}, {'E', "读卡器中无卡"}}};
    return b;
}

}  // namespace

TypeABPage::TypeABPage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TypeABPage"));
    auto* v = new QVBoxLayout(this);
    RFcardFrame2 = named(new QGroupBox(QStringLiteral("CPU 卡"), this), QStringLiteral("RFcardFrame2"));
    auto* grid = new QGridLayout(RFcardFrame2);

    select_Card = newApduButton(QStringLiteral("Polling"), QStringLiteral("select_Card"), RFcardFrame2);
    CPUOption1 = named(new QRadioButton(QStringLiteral("TYPE A"), RFcardFrame2), QStringLiteral("CPUOption1"));
    CPUOption2 = named(new QRadioButton(QStringLiteral("TYPE B"), RFcardFrame2), QStringLiteral("CPUOption2"));
    // The two options share a parent and so exclude each other. Type A is preset, which means one
    // of them is checked from the start and the polling handler need look at CPUOption2 alone.
    CPUOption1->setChecked(true);
    CPUTypeASNCmd = newApduButton(QStringLiteral("卡序列号"), QStringLiteral("CPUTypeASNCmd"), RFcardFrame2);
    ICLabel110_36 = named(new QLabel(QStringLiteral("卡系列号"), RFcardFrame2), QStringLiteral("ICLabel110(36)"));
    CPURFmessage = named(new QLabel(RFcardFrame2), QStringLiteral("CPURFmessage"));
    CPURFmessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row1 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{select_Card, CPUOption1, CPUOption2, CPUTypeASNCmd, ICLabel110_36, CPURFmessage})
        row1->addWidget(w);
    row1->addStretch(1);
    grid->addLayout(row1, 0, 0, 1, 2);

    ResetLabel = named(new QLabel(QStringLiteral("ATR信息"), RFcardFrame2), QStringLiteral("ResetLabel"));
    SelectText = named(new QLineEdit(RFcardFrame2), QStringLiteral("SelectText"));
    grid->addWidget(ResetLabel, 1, 0);
    grid->addWidget(SelectText, 1, 1);
    SendCmd = newApduButton(QStringLiteral("发送(APDU)"), QStringLiteral("SendCmd"), RFcardFrame2);
    grid->addWidget(SendCmd, 2, 0, Qt::AlignLeft);
    CmdLabel = named(new QLabel(QStringLiteral("发送命令串"), RFcardFrame2), QStringLiteral("CmdLabel"));
    CmdText = newApduCommandBox(RFcardFrame2);
    grid->addWidget(CmdLabel, 3, 0);
    grid->addWidget(CmdText, 3, 1);
    BackLabel = named(new QLabel(QStringLiteral("返回信息"), RFcardFrame2), QStringLiteral("BackLabel"));
    BackText = named(new QLineEdit(RFcardFrame2), QStringLiteral("BackText"));
    grid->addWidget(BackLabel, 4, 0);
    grid->addWidget(BackText, 4, 1);
    Deselect_Card = newApduButton(QStringLiteral("DESELECT"), QStringLiteral("Deselect_Card"), RFcardFrame2);
    grid->addWidget(Deselect_Card, 5, 0, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    v->addWidget(RFcardFrame2);
    v->addStretch(1);

    connect(select_Card, &QPushButton::clicked, this, &TypeABPage::onselect_CardClicked);
    connect(CPUTypeASNCmd, &QPushButton::clicked, this, &TypeABPage::onCPUTypeASNCmdClicked);
    connect(SendCmd, &QPushButton::clicked, this, &TypeABPage::onSendCmdClicked);
    connect(Deselect_Card, &QPushButton::clicked, this, &TypeABPage::onDeselect_CardClicked);
}

// Returns -1 when the exchange failed or the reply was empty, otherwise the status letter. The
// vector is filled only on 'Y' and is left untouched in all other cases. Passing nullptr means
// that no data is wanted.
int TypeABPage::exchange(const std::vector<uint8_t>& frame, std::vector<uint8_t>* data, int dataAt)
{
    ReaderReply reply;
    if (ctx_.exchange(frame, reply) != kExchangeOk || reply.count == 0) return -1;
    const int letter = reply.status(kStatusAt);
    if (letter == 'Y' && data) *data = reply.data(dataAt);
    return letter;
}

void TypeABPage::onselect_CardClicked()
{
    // Both fields are emptied before the exchange, so a failed poll cannot leave the answer of an
    // earlier card on show.
    SelectText->clear();
    BackText->clear();
    std::vector<uint8_t> answer;
    const int letter = exchange(ReaderFrame(kContactless, CPUOption2->isChecked() ? kPollB : kPollA), &answer, 3);
    // A negative result has no letter to look up, so the handler stops without showing a box of
    // its own.
    if (letter < 0) return;
    if (letter == 'Y') SelectText->setText(SelectText->text() + hexText(answer));
    showStatusBox(ctx_.ui(), pollingBoxes(), letter);
}

// Uses the type A serial command whichever type option is checked. The polling answer and the APDU
// response stay on show.
void TypeABPage::onCPUTypeASNCmdClicked()
{
    CPURFmessage->clear();
    std::vector<uint8_t> serial;
    const int letter = exchange(ReaderFrame(kContactless, kSerialA), &serial, 3);
    if (letter < 0) return;
    if (letter == 'Y') CPURFmessage->setText(hexText(serial));
    showStatusBox(ctx_.ui(), serialBoxes(), letter);
}

void TypeABPage::onSendCmdClicked()
{
    Ui& ui = ctx_.ui();
    const QString text = CmdText->currentText();
    // The text is checked against the length limit first, and apduBytes then turns it into bytes.
    // A text that cannot be converted gives no value, and nothing is sent.
    if (!acceptApduText(ui, text, maxApduBytes(typeABProfile()), BackText)) return;
    const std::optional<std::vector<uint8_t>> apdu = apduBytes(text);
    if (!apdu) {
        ShowDataError(ui);
        return;
    }
    std::vector<uint8_t> response;
    // The empty optional stands for the slot, which frames of this page do not have.
    const int letter = exchange(apduFrame(typeABProfile(), kApdu, std::nullopt, *apdu), &response, typeABProfile().dataOffset);
    if (letter < 0) return;
    if (letter == 'Y') BackText->setText(BackText->text() + hexText(response));
    showStatusBox(ui, apduBoxesAB(), letter);
}

// Clears the polling answer as well as the response, since both belong to the card being released.
void TypeABPage::onDeselect_CardClicked()
{
    BackText->clear();
    SelectText->clear();
    // No data is asked for, so the position 0 is never used.
    const int letter = exchange(ReaderFrame(kContactless, kDeselect), nullptr, 0);
    if (letter >= 0) showStatusBox(ctx_.ui(), deselectBoxes(), letter);
}
