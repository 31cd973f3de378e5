/*
 * Builds a dialog of five text lists, turns their texts into a port number and a settings string,
 * and opens the caller's CommPort with them. The OK button drives the work in a fixed order:
 * settingsText checks the boxes, the port is closed, set up and reopened, CheckCom probes for a
 * dispenser, and then found and accept finish. A failure at any stage leaves the dialog open with
 * the button enabled again. The lists, the speed table and the message table are tied together by
 * position, so their orders must change together.
 */
#include "dispenser/console/DispenserPortDialog.h"

#include "platform/CommPort.h"
#include "platform/ScreenCentre.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace {

// The row index is the port number less one, so the rows must stay gapless and start at COM1:
// "COM3" sits at index 2 and settingsText returns 3.
const QStringList& portTexts()
{
    static const QStringList list = [] {
        QStringList l;
        for (int i = 1; i <= 15; ++i) l << QStringLiteral("COM%1").arg(i);
        return l;
    }();
    return list;
}

// Same order as speeds[] in settingsText, which is read with the index found here.
const QStringList kBauds{QStringLiteral("1200位/秒"), QStringLiteral("2400位/秒"), QStringLiteral("4800位/秒"),
                         QStringLiteral("9600位/秒"), QStringLiteral("19200位/秒"), QStringLiteral("38400位/秒")};
// Odd, even, none: the order of the letters in parityLetters.
const QStringList kParities{QStringLiteral("奇校验"), QStringLiteral("偶校验"), QStringLiteral("无校验")};
// settingsText adds 7 to the index, so 7 bits must come first; the stop bit list works the same
// way with 1.
const QStringList kDataBits{QStringLiteral("7位"), QStringLiteral("8位")};
const QStringList kStopBits{QStringLiteral("1位"), QStringLiteral("2位")};

// One message per box, in the order of the found and boxes arrays; badBox indexes all three.
const std::array<const char*, 5> kInvalidTexts{"无效的串口!", "无效的波特率设置！", "无效的校验位设置！",
                                               "无效的数据位设置！", "无效的停止位设置！"};

}  // namespace

DispenserPortDialog::DispenserPortDialog(Ui& ui, CommPort& port, const QString& caption, QWidget* parent)
    : QDialog(parent), ui_(ui), port_(port)
{
    setWindowTitle(caption);
    // No close box: cancel and a successful OK are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    centreOnScreenWhenShown(*this);
    auto* v = new QVBoxLayout(this);
    auto* portFrame = new QGroupBox(QStringLiteral("串口号"), this);
    auto* pl = new QHBoxLayout(portFrame);
    PortCombo = typedList(portFrame, QStringLiteral("PortCombo"), portTexts(), QStringLiteral("COM1"));
    pl->addWidget(PortCombo);
    v->addWidget(portFrame);

    auto* props = new QGroupBox(QStringLiteral("串口属性"), this);
    auto* form = new QFormLayout(props);
    BaudCombo = typedList(props, QStringLiteral("BaudCombo"), kBauds, QStringLiteral("9600位/秒"));
    ParityCombo = typedList(props, QStringLiteral("ParityCombo"), kParities, QStringLiteral("无校验"));
    DatabitCombo = typedList(props, QStringLiteral("DatabitCombo"), kDataBits, QStringLiteral("8位"));
    StopbitCombo = typedList(props, QStringLiteral("StopbitCombo"), kStopBits, QStringLiteral("1位"));
    form->addRow(QStringLiteral("波特率"), BaudCombo);
    form->addRow(QStringLiteral("奇偶校验值"), ParityCombo);
    form->addRow(QStringLiteral("数据长度"), DatabitCombo);
    form->addRow(QStringLiteral("结束位"), StopbitCombo);
    v->addWidget(props);

    auto* buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a box would click one of
    // them; this turns that off.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    v->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { onCommand2Clicked(); });
}

// Each text must equal a list entry exactly, case included, so a typed "com3" is refused. On a bad
// box the result is empty and port keeps its old value.
QString DispenserPortDialog::settingsText(int& port, int& badBox) const
{
    static const char parityLetters[] = "oen";
    const int p = int(portTexts().indexOf(PortCombo->currentText()));
    const int b = int(kBauds.indexOf(BaudCombo->currentText()));
    const int par = int(kParities.indexOf(ParityCombo->currentText()));
    const int d = int(kDataBits.indexOf(DatabitCombo->currentText()));
    const int s = int(kStopBits.indexOf(StopbitCombo->currentText()));
    const std::array<int, 5> found{p, b, par, d, s};
    badBox = -1;
    // The first bad box wins: with both baud and stop bits wrong, badBox is 1 and only the baud is
    // reported.
    for (int i = 0; i < 5; ++i)
        if (found[size_t(i)] < 0) {
            badBox = i;
            return QString();
        }
    port = p + 1;
    static const int speeds[] = {1200, 2400, 4800, 9600, 19200, 38400};
    // Indexes 3, 2, 1 and 0 for baud, parity, data and stop bits give "9600" + "n" + "8" + "1",
    // that is "9600n81".
    return QString::number(speeds[b]) + QLatin1Char(parityLetters[par]) + QString::number(d + 7) +
           QString::number(s + 1);
}

void DispenserPortDialog::onCommand2Clicked() { reject(); }

void DispenserPortDialog::onCommand1Clicked()
{
    // Off for the whole attempt; every path that keeps the dialog open must turn it on again.
    Command1->setEnabled(false);
    int number = 0, bad = -1;
    const QString settings = settingsText(number, bad);
    if (bad >= 0) {
        const std::array<QComboBox*, 5> boxes{PortCombo, BaudCombo, ParityCombo, DatabitCombo, StopbitCombo};
        ui_.msgBox(QString::fromUtf8(kInvalidTexts[size_t(bad)]), MsgIcon::Warning, QStringLiteral("警告"));
        boxes[size_t(bad)]->setFocus();
        Command1->setEnabled(true);
        return;
    }
    try {
        // The number and settings are changed while the port is closed, so it opens with the new
        // values. The first CommError skips the remaining steps.
        if (port_.PortOpen()) port_.setPortOpen(false);
        if (port_.CommPortNumber() != number) port_.setCommPort(number);
        port_.setSettings(settings);
        if (!port_.PortOpen()) port_.setPortOpen(true);
    } catch (const CommError& e) {
        Command1->setEnabled(true);
        // The two tests of the hook are opposites, so stopPoll runs exactly once, before or after
        // the box. Error codes other than the two below show no box.
        if (stopsPollBeforeBox()) stopPoll();
        if (e.code() == CommError::InvalidPort)
            ui_.msgBox(QStringLiteral("无效的串口选择,请选取有效串口！"), MsgIcon::Warning, QStringLiteral("警告"));
        else if (e.code() == CommError::PortAlreadyOpen)
            ui_.msgBox(QStringLiteral("该串口己被其它设备占用,请选择其它串口！"), MsgIcon::Warning, QStringLiteral("警告"));
        if (!stopsPollBeforeBox()) stopPoll();
        return;
    }
    // Only "ERROR" fails the probe; an empty answer counts as a dispenser found.
    if (CheckCom() == QLatin1String("ERROR")) {
        ui_.msgBox(QStringLiteral("未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。"), MsgIcon::Warning,
                   QStringLiteral("警告"));
        // A failure to close is swallowed so that the poll is still stopped and the button comes
        // back.
        try {
            if (port_.PortOpen()) port_.setPortOpen(false);
        } catch (const CommError&) {
        }
        stopPoll();
        Command1->setEnabled(true);
        return;
    }
    // The page is made ready before accept ends the dialog.
    found();
    accept();
}
