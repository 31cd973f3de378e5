/*
 * Drives the serial port dialog of the card reader: it opens a port at a chosen speed and checks
 * that a reader answers, or searches ports and speeds for one. OK opens the port and then calls
 * IRUnitIfOk, and PortReady turns true after both succeed. The scan calls OpenComm and, where the
 * port opens, CommTest, and gets their results through ScanPortOpened and ScanReaderFound instead
 * of return values. Both paths share the context's one CommPort and the same exchange: status
 * frame, ACK, ENQ, three header bytes, then the body with its check byte.
 */
#include "reader/console/Comportset.h"

#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/ScreenCentre.h"
#include "platform/Text.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/MonitorFormat.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

// Also the result of the whole scan: it is still kTrue after the loop when a reader was found, and
// the port is then left open.
int16_t ScanPortOpened = 0;
int16_t ScanReaderFound = 0;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kWidthPx = 330;
constexpr int kLastPort = 16;  // the scan reaches COM16, so OK takes it too

// The speeds the dialog accepts; the last is not in the list but may be typed.
struct SpeedChoice {
    const char* text;
    const char* speed;
    bool listed;
};
const SpeedChoice kSpeeds[] = {
    {"9600位/秒", "9600", true},   {"19200位/秒", "19200", true},   {"38400位/秒", "38400", true},
    {"57600位/秒", "57600", true}, {"115200位/秒", "115200", false},
};
// Tried in this order on a port, and the first speed that gets a valid answer wins.
const int kScanSpeeds[] = {57600, 38400, 19200, 9600};

// Status characters that prove a reader is answering.
bool isReaderStatus(uint8_t c) { return c == 'Y' || (c >= 'F' && c <= 'N'); }

// Built on the first call and reused by both the OK check and the scan.
const std::vector<uint8_t>& statusFrame()
{
    static const std::vector<uint8_t> frame = ReaderFrame(0x31, 0x30);
    return frame;
}

QByteArray bytesOf(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

// XORs the three header bytes with the body up to its last byte, which must equal the result.
// Header 02 00 01 with body 59 03 59: 02^00^01 is 03, ^59 is 5A, ^03 is 59, a match. The header
// must hold three bytes; an empty body gives false.
bool bccMatches(const QByteArray& header, const QByteArray& body)
{
    uint8_t x = uint8_t(header.at(0)) ^ uint8_t(header.at(1)) ^ uint8_t(header.at(2));
    for (int i = 0; i + 1 < body.size(); ++i) x ^= uint8_t(body.at(i));
    return !body.isEmpty() && x == uint8_t(body.back());
}

void showCommunicationBox(Ui& ui)
{
    const QString text = QStringList{QStringLiteral("通信错误！"), QStringLiteral("可能造成的原因:"), QStringLiteral("1):通信设置错"),
                                      QStringLiteral("2):机型选取错误"), QStringLiteral("3):通信线连结错误"), QStringLiteral("4):机器未上电")}
                             .join(QStringLiteral("\r\n"));
    ui.msgBox(text, MsgIcon::Warning, QStringLiteral("警告！"));
}

// The device path from a permission error's detail ("<path>: Permission denied").
QString devicePathOf(const CommError& e)
{
    const QString d = e.detail();
    // The last ": " is taken, so a path that contains one itself stays whole: "/dev/ttyS0:
    // Permission denied" gives "/dev/ttyS0". Without a separator the whole detail is returned.
    const int colon = d.lastIndexOf(QStringLiteral(": "));
    return colon > 0 ? d.left(colon) : d;
}

}  // namespace

// Compares with the exact names, so "com1" and "COM01" give 0 just like an empty text.
int portNumberForText(const QString& text)
{
    for (int n = 1; n <= kLastPort; ++n)
        if (text == QStringLiteral("COM%1").arg(n)) return n;
    return 0;
}

// The unit is part of the match: "9600位/秒" gives "9600", but a bare "9600" gives an empty string,
// which the caller treats as invalid.
QString speedForText(const QString& text)
{
    for (const SpeedChoice& s : kSpeeds)
        if (text == QString::fromUtf8(s.text)) return QLatin1String(s.speed);
    return {};
}

Comportset::Comportset(ReaderContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Comportset"));
    setWindowTitle(QStringLiteral("串口设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);

    auto* g = new QGridLayout;
    Label3 = named(new QLabel(QStringLiteral("串口"), this), QStringLiteral("Label3"));
    QStringList ports;
    // The list ends at COM15, although portNumberForText takes COM16 as well and the scan can
    // enter it.
    for (int n = 1; n <= 15; ++n) ports << QStringLiteral("COM%1").arg(n);
    PortCombo = typedList(this, QStringLiteral("PortCombo"), ports, QStringLiteral("COM1"));
    Label2 = named(new QLabel(QStringLiteral("波特率"), this), QStringLiteral("Label2"));
    QStringList speeds;
    for (const SpeedChoice& s : kSpeeds)
        if (s.listed) speeds << QString::fromUtf8(s.text);
    BaudCombo = typedList(this, QStringLiteral("BaudCombo"), speeds, QStringLiteral("9600位/秒"));
    g->addWidget(Label3, 0, 0);
    g->addWidget(PortCombo, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(BaudCombo, 1, 1);
    v->addLayout(g);

    auto* buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"));
    // Qt makes buttons in a dialog auto-default, so Enter in a combo box could press one of them.
    // It is turned off for these two and for the scan button.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    v->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { onCommand2Clicked(); });

    AutoLabel = named(new QLabel(QStringLiteral("‘自动扫描’展开-->>"), this), QStringLiteral("AutoLabel"));
    AutoLabel->setTextFormat(Qt::PlainText);
    AutoLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    AutoLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release and calls the
    // handler.
    AutoLabel->installEventFilter(this);
    v->addWidget(AutoLabel);

    ScanPanel = new QWidget(this);
    auto* sv = new QVBoxLayout(ScanPanel);
    sv->setContentsMargins(0, 0, 0, 0);
    Label1 = named(new QLabel(ScanPanel), QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Command3 = named(new QPushButton(QStringLiteral("自动扫描"), ScanPanel), QStringLiteral("Command3"));
    Command3->setAutoDefault(false);
    sv->addWidget(Label1);
    sv->addWidget(Command3);
    v->addWidget(ScanPanel);
    v->addStretch(1);
    connect(Command3, &QPushButton::clicked, this, [this] { onCommand3Clicked(); });

    // Window load: folded, no reader error shown yet.
    AutoPanelExpanded = kFalse;
    ReaderErrorShown = kFalse;
    // Needs ScanPanel to exist, so it comes after the widgets are built.
    setFolded(true);
    // Centring depends on the margins of the window frame, which are known once the window is
    // shown, so it is passed on as a callback.
    placeWhenOpened(*this, [this](QWidget&, const QMargins& frame) { centreOnFullScreen(frame); });
}

bool Comportset::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AutoLabel && event->type() == QEvent::MouseButtonRelease) {
        onAutoLabelClicked();
        // True ends the handling of the release here; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Comportset::setFolded(bool folded)
{
    ScanPanel->setVisible(!folded);
    // Twips become pixels at 15 to one: folded 3165 / 15 = 211, unfolded 4485 / 15 = 299. The size
    // is fixed, so the height must change together with the panel's visibility.
    setFixedSize(kWidthPx, (folded ? kFoldedTwips : kUnfoldedTwips) / kTwipsPerPixel);
}

void Comportset::centreOnFullScreen(const QMargins& frame)
{
    const QScreen* s = screen();
    if (!s) return;
    // The window's size here is its whole frame, as the formula has always meant it.
    const QRect r = s->geometry();
    const QSize size = frameRect(*this, frame).size();
    // r.x() and r.y() keep the window on its own screen when that screen does not start at 0,0. On
    // a 1920 x 1080 screen at the origin a frame of 340 x 240 goes to 790, 420.
    moveFrameTo(*this, QPoint(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2), frame);
}

void Comportset::onAutoLabelClicked()
{
    if (AutoPanelExpanded == kFalse) {
        setFolded(false);
        AutoLabel->setText(QStringLiteral("'自动扫描'折叠<<--"));
        AutoPanelExpanded = kTrue;
    } else {
        setFolded(true);
        AutoLabel->setText(QStringLiteral("'自动扫描'展开-->>"));
        AutoPanelExpanded = kFalse;
    }
    // The height has just changed, so the window is centred again from its new size.
    centreOnFullScreen(frameMargins(*this));
}

void Comportset::onCommand2Clicked() { reject(); }

// Validates both texts, opens the port, checks the reader and closes the dialog with accept. A
// failure leaves the dialog open for another try.
void Comportset::onCommand1Clicked()
{
    // Cleared first, so that each early return below leaves the port marked as not ready.
    PortReady = kFalse;
    Ui& ui = ctx_.ui();
    const int port = portNumberForText(PortCombo->currentText());
    if (port == 0) {
        ui.msgBox(QStringLiteral("无效的串口！"), MsgIcon::Warning, QStringLiteral("警告"));
        PortCombo->setFocus();
        return;
    }
    const QString speed = speedForText(BaudCombo->currentText());
    if (speed.isEmpty()) {
        ui.msgBox(QStringLiteral("无效的波特率设置！"), MsgIcon::Warning, QStringLiteral("警告"));
        BaudCombo->setFocus();
        return;
    }

    CommPort& com = ctx_.port();
    try {
        // The port is closed before its number and settings change, then opened afresh with 8 data
        // bits, no parity and one stop bit.
        if (com.PortOpen()) com.setPortOpen(false);
        if (com.CommPortNumber() != port) com.setCommPort(port);
        com.setSettings(speed + QStringLiteral("n81"));
        com.setPortOpen(true);
        // "ERROR" alone stops here; an empty result, meaning an intact reply without a known
        // status character, is accepted as well.
        if (IRUnitIfOk() == QLatin1String("ERROR")) {
            // When the reader reported an error of its own, IRUnitIfOk has already shown a box,
            // and this general one would be a second.
            if (ReaderErrorShown == kFalse) showCommunicationBox(ui);
            // Has its own try so that a failure to close does not reach the outer catch and bring
            // up a box about the port.
            try {
                if (com.PortOpen()) com.setPortOpen(false);
            } catch (const CommError&) {
            }
            return;
        }
    } catch (const CommError& e) {
        switch (e.code()) {
        case CommError::InvalidPort:
            ui.msgBox(QStringLiteral("无效的串口选择,请选取有效串口！"), MsgIcon::Warning, QStringLiteral("警告"));
            break;
        case CommError::PortAlreadyOpen:
            ui.msgBox(QStringLiteral("该串口己被其它设备占用,请选择其它串口！"), MsgIcon::Warning, QStringLiteral("警告"));
            break;
        case CommError::PermissionDenied:
            // The device is there but this user may not open it (on Linux: not in "dialout").
            ui.msgBox(QStringLiteral("没有权限打开串口设备 ") + devicePathOf(e) +
                          QStringLiteral(" (Permission denied)。\r\n请将当前用户加入 dialout 组，或请管理员开放该设备的读写权限。"),
                      MsgIcon::Warning, QStringLiteral("警告"));
            break;
        default: break;
        }
        return;
    }
    PortReady = kTrue;
    accept();
}

// Runs the status exchange step by step and writes the traffic to the monitor as it goes. Each
// step depends on the one before, so the first missing or wrong answer ends it with "ERROR".
// CommError is not caught here; onCommand1Clicked handles it.
QString Comportset::IRUnitIfOk()
{
    CommPort& com = ctx_.port();
    const QString error = QStringLiteral("ERROR");
    if (!ctx_.keepRecord()) ctx_.clearMonitor();
    ReaderErrorShown = kFalse;

    const QByteArray frame = bytesOf(statusFrame());
    com.Output(frame);
    ctx_.appendMonitor(QStringLiteral("SD: ") + hexSpaced(frame) + QStringLiteral("\r\n"));

    if (!com.WaitForInput(1, 5000)) {
        ctx_.appendMonitor(QStringLiteral("\r\n"));
        return error;
    }
    com.setInputLen(0);
    const QByteArray first = com.Input();
    ctx_.appendMonitor(QStringLiteral("RD: ") +
                        monitorBytes(reinterpret_cast<const uint8_t*>(first.constData()), size_t(first.size()), 25, 25, 4) +
                        QStringLiteral("\r\n"));
    if (uint8_t(first.at(0)) != ACK) {
        ctx_.appendMonitor(QStringLiteral("\r\n"));
        return error;
    }

    com.Output(QByteArray(1, char(ENQ)));
    ctx_.appendMonitor(QStringLiteral("SD: 05\r\n"));
    // Limits the next read to the three header bytes, so the body stays in the buffer until its
    // length is known. It is set back to 0 afterwards to take the rest in one read.
    com.setInputLen(3);
    if (!com.WaitForInput(3, 8000)) {
        ctx_.appendMonitor(QStringLiteral("RD: \r\n"));
        return error;
    }
    const QByteArray header = com.Input();
    ctx_.appendMonitor(QStringLiteral("RD: ") + hexSpaced(header));

    com.setInputLen(0);
    // The count is high byte first and leaves out the two closing bytes, ETX and BCC: header 02 00
    // 03 means 3, so 5 more bytes are awaited.
    const int len = 256 * uint8_t(header.at(1)) + uint8_t(header.at(2));
    if (!com.WaitForInput(len + 2, 5000)) {
        ctx_.appendMonitor(QStringLiteral("\r\n"));
        return error;
    }
    const QByteArray body = com.Input();
    // The body goes on the header's line; the breaks count the header bytes too.
    const QByteArray all = header + body;
    const QString line = monitorBytes(reinterpret_cast<const uint8_t*>(all.constData()), size_t(all.size()), 25, 25, 8);
    // The header's text is already in the monitor, so that many characters are cut from the front
    // before the rest is added.
    ctx_.appendMonitor(line.mid(hexSpaced(header).size()) + QStringLiteral("\r\n\r\n"));

    if (!bccMatches(header, body)) {
        ctx_.appendMonitor(QStringLiteral("\r\n"));
        return error;
    }
    // Status and error code stand at body offset 2, inside LEN; a shorter reply has neither.
    const bool hasOffset2 = len >= 3;
    // 'N' at the start marks a refusal by the reader. bccMatches has already turned away an empty
    // body, so at(0) exists.
    if (uint8_t(body.at(0)) == 'N') {
        if (!hasOffset2) return error;
        ShowReaderError(ctx_.ui(), uint8_t(body.at(2)));
        // Tells onCommand1Clicked that the user has seen the reason.
        ReaderErrorShown = kTrue;
        return error;
    }
    return hasOffset2 && isReaderStatus(uint8_t(body.at(2))) ? QStringLiteral("OK") : QString();
}

// Turns CommError into ScanPortOpened = kFalse, so a port that is absent or in use is passed over
// by the scan without a box.
int Comportset::OpenComm(int& port, int& speed)
{
    CommPort& com = ctx_.port();
    try {
        if (com.PortOpen()) com.setPortOpen(false);
        if (com.CommPortNumber() != port) com.setCommPort(port);
        com.setSettings(QString::number(speed) + QStringLiteral("n81"));
        com.setPortOpen(true);
        ScanPortOpened = kTrue;
    } catch (const CommError&) {
        ScanPortOpened = kFalse;
    }
    return 0;
}

// The same exchange as IRUnitIfOk, but without monitor lines or boxes. It sets ScanReaderFound to
// kTrue on success and leaves it alone otherwise, so the caller must clear it before each call.
QString Comportset::CommTest()
{
    CommPort& com = ctx_.port();
    try {
        com.Output(bytesOf(statusFrame()));
        // A silent combination costs this one short wait instead of a long WaitForInput, which
        // counts because the scan may go through 16 ports at 4 speeds, 64 in all.
        ctx_.link().WaitTicks(250);
        if (com.InBufferCount() == 0) return {};
        com.setInputLen(0);
        if (uint8_t(com.Input().at(0)) != ACK) return {};
        com.Output(QByteArray(1, char(ENQ)));
        com.setInputLen(3);
        if (!com.WaitForInput(3, 5000)) return {};
        const QByteArray header = com.Input();
        com.setInputLen(0);
        const int len = 256 * uint8_t(header.at(1)) + uint8_t(header.at(2));
        if (!com.WaitForInput(len + 2, 3000)) return {};
        const QByteArray body = com.Input();
        if (!bccMatches(header, body)) return {};
        if (len >= 3 && isReaderStatus(uint8_t(body.at(2)))) ScanReaderFound = kTrue;
    } catch (const CommError&) {
        // A port that fails in the middle of the check has no reader on it.
    }
    return {};
}

void Comportset::onCommand3Clicked()
{
    ScanPortOpened = kFalse;
    Label1->setText(QStringLiteral("请稍候，正在扫描......"));
    // setText merely schedules a paint; repaint draws the text now, before the long loop begins.
    Label1->repaint();
    // The scan closes and reopens MSComm1: whatever an earlier OK had set up is gone from here on.
    PortReady = kFalse;

    int foundPort = 0, foundSpeed = 0;
    // The break below leaves the inner loop alone; a nonzero foundPort is what ends this one.
    for (int port = 1; port <= kLastPort && !foundPort; ++port) {
        for (int s : kScanSpeeds) {
            int speed = s;
            OpenComm(port, speed);
            if (ScanPortOpened != kTrue) continue;
            ScanReaderFound = kFalse;
            CommTest();
            if (ScanReaderFound == kTrue) {
                foundPort = port;
                foundSpeed = speed;
                break;
            }
            // Cleared after a failed check, so that when the last combination fails too, the test
            // after the loop sees kFalse and reports that no reader was found.
            ScanPortOpened = kFalse;
            // A failure to close is ignored, and the scan goes on with the next speed or port.
            try {
                ctx_.port().setPortOpen(false);
            } catch (const CommError&) {
            }
        }
    }

    if (ScanPortOpened == kFalse) {
        Label1->setText(QStringLiteral("没有找到读卡器"));
        return;
    }
    Label1->setText(QStringLiteral("找到ZAN读卡器在 COM ") + QString::number(foundPort) + QStringLiteral("波特率为： ") +
                    QString::number(foundSpeed));
    // Both texts are built in the form that portNumberForText and speedForText accept, such as
    // "COM3" and "57600位/秒". PortReady is still false, so the user must press OK to use the reader
    // found.
    PortCombo->setCurrentText(QStringLiteral("COM%1").arg(foundPort));
    BaudCombo->setCurrentText(QString::number(foundSpeed) + QStringLiteral("位/秒"));
}
