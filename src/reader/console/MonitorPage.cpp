/*
 * Builds the page that shows the traffic with the reader and lets the operator send a raw command
 * in hex. The window appends program output through appendToMonitor(), and the hidden CheckRecord
 * serves as a flag that the window sets and reads. Executing a command tests the port, parses the
 * typed text, writes the parsed text back and sends a frame only when the verdict is Ok. The hint
 * is a plain QLabel; the page's event filter makes it clickable and turns it red under the mouse.
 */
#include "reader/console/MonitorPage.h"

#include "platform/BoxColours.h"
#include "platform/ModuleState.h"
#include "platform/MonitorBox.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/console/CommandLine.h"
#include "reader/link/ReaderContext.h"
#include "reader/console/ShuoMingForm.h"
#include "reader/link/HexKeyFilter.h"
#include "reader/link/ReaderBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

namespace {

// The hint label's own pointer: an arrow with a question mark beside it.
QCursor helpPointer()
{
    QPixmap pm(32, 32);
    // A new QPixmap has undefined contents, so it is cleared to transparent before anything is
    // drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0, 90, 200));
    p.drawEllipse(QRectF(15, 14, 16, 16));
    QFont f;
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRectF(15, 14, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    // Painting ends before the pixmap is handed to the cursor. The hot spot (1, 1) is the arrow's
    // tip, where its path starts.
    p.end();
    return QCursor(pm, 1, 1);
}

}  // namespace

MonitorPage::MonitorPage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("MonitorPage"));
    auto* v = new QVBoxLayout(this);
    SDTDText = named(new QPlainTextEdit(this), QStringLiteral("SDTDText"));
    SDTDText->setFont(QFont(QStringLiteral("Arial")));
    SDTDText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SDTDText->setTabChangesFocus(true);  // nobody types a tab into the monitor: Tab moves on, as from every box
    // The only item of this column with a stretch factor, so the monitor takes the spare height.
    v->addWidget(SDTDText, 1);
    // Hidden and in no layout: the window ticks it around the model detection that follows the
    // port dialog, and keepRecord() reads it.
    CheckRecord = named(new QCheckBox(QStringLiteral("保留记录"), this), QStringLiteral("CheckRecord"));
    CheckRecord->setVisible(false);
    ClearSDTDText = named(new QPushButton(QStringLiteral("清除记录框"), this), QStringLiteral("ClearSDTDText"));
    auto* clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(ClearSDTDText);
    v->addLayout(clearRow);

    CommandLineFrame = named(new QGroupBox(QStringLiteral("命令行"), this), QStringLiteral("CommandLineFrame"));
    auto* fv = new QVBoxLayout(CommandLineFrame);
    auto* h = new QHBoxLayout;
    // The preset 30 30 holds the same two bytes that DetectReaderModel() sends.
    CommandStr = named(new QLineEdit(QStringLiteral("30 30"), CommandLineFrame), QStringLiteral("CommandStr"));
    // QLineEdit stops at 32767 characters by default, which would cut a longer pasted command
    // short.
    CommandStr->setMaxLength(std::numeric_limits<int>::max());
    HexKeyFilter::install(CommandStr, HexKeyFilter::HexAndSpace);
    ExuteCommandBtn = named(new QPushButton(QStringLiteral("执行"), CommandLineFrame), QStringLiteral("ExuteCommandBtn"));
    h->addWidget(CommandStr, 1);
    h->addWidget(ExuteCommandBtn);
    fv->addLayout(h);
    OpenshuomingFormLabel1 = named(
        new QLabel(QStringLiteral("命令行中不用输入STX(02)，长度(LH，LL)，ETX(03)及BCC，只输入命令和参数及数据包的16进制字符串(详细请单击此处见说明)"),
                   CommandLineFrame),
        QStringLiteral("OpenshuomingFormLabel1"));
    OpenshuomingFormLabel1->setTextFormat(Qt::PlainText);
    OpenshuomingFormLabel1->setWordWrap(true);
    OpenshuomingFormLabel1->setCursor(helpPointer());
    fv->addWidget(OpenshuomingFormLabel1);
    v->addWidget(CommandLineFrame);

    RichTextBox1 = named(new QTextEdit(this), QStringLiteral("RichTextBox1"));
    RichTextBox1->setVisible(false);
    MCLABEL110_27 = named(new QLabel(QStringLiteral("磁卡连续自动测试记录不在通讯监视中记录，而是单独生成记录文件"), this),
                          QStringLiteral("MCLABEL110(27)"));
    v->addWidget(MCLABEL110_27);

    // Hover colours follow mouse moves, as in the original, so tracking must be on.
    for (QWidget* w : {static_cast<QWidget*>(CommandLineFrame), static_cast<QWidget*>(OpenshuomingFormLabel1)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    OpenshuomingFormLabel1->setForegroundRole(QPalette::ButtonText);  // the hint's text has the button-text colour

    connect(ClearSDTDText, &QPushButton::clicked, this, [this] { onClearSDTDTextClicked(); });
    connect(ExuteCommandBtn, &QPushButton::clicked, this, [this] { onExuteCommandBtnClicked(); });
}

// Returning true ends an event here. Everything else goes on to the watched widget, because the
// base filter returns false.
bool MonitorPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OpenshuomingFormLabel1) {
        if (event->type() == QEvent::MouseMove) {
            onOpenshuomingFormLabel1MouseMove();
            return true;  // a label passes moves on to the frame, which would undo the colour
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the label that got the press, even when the mouse has left
            // it, so the position test drops a press that was dragged off before letting go.
            if (m->button() == Qt::LeftButton && OpenshuomingFormLabel1->rect().contains(m->position().toPoint())) {
                onOpenshuomingFormLabel1Click();
                return true;
            }
        }
    } else if (watched == CommandLineFrame && event->type() == QEvent::MouseMove) {
        onCommandLineFrameMouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

void MonitorPage::onOpenshuomingFormLabel1MouseMove() { colourText(OpenshuomingFormLabel1, Qt::red); }

// The invalid QColor takes the red off again.
void MonitorPage::onCommandLineFrameMouseMove() { colourText(OpenshuomingFormLabel1, QColor()); }

void MonitorPage::onOpenshuomingFormLabel1Click()
{
    // While the modal form is open the frame gets no mouse moves, so the red is taken off before
    // the form is shown.
    onCommandLineFrameMouseMove();
    ShuoMingForm form(window());
    ctx_.ui().runModal(form);
}

void MonitorPage::appendToMonitor(const QString& text) { appendProgramText(SDTDText, text); }

void MonitorPage::onClearSDTDTextClicked() { SDTDText->clear(); }

void MonitorPage::onExuteCommandBtnClicked()
{
    Ui& ui = ctx_.ui();
    // The port is tested before the text is looked at, so without a port the box keeps exactly
    // what was typed.
    if (PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    const CommandLine line = parseCommandLine(CommandStr->text());
    // Written back for every verdict, so a message about the command refers to the text now in the
    // box.
    CommandStr->setText(line.text);
    switch (line.verdict) {
    case CommandLine::Verdict::Empty:
        ui.msgBox(QStringLiteral("请输入命令字符串"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    case CommandLine::Verdict::BadPattern:
        ui.msgBox(QStringLiteral("错误：请检查命令串是否正确"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    case CommandLine::Verdict::BadData:
        // The monitor gets a line end so the next exchange's lines start on their own line.
        ShowDataError(ui);
        ctx_.appendMonitor(QStringLiteral("\r\n"));
        return;
    case CommandLine::Verdict::Ok: break;
    }
    // The operator reads the reply on the monitor; any failure box comes from the exchange.
    ReaderReply reply;
    ctx_.link().SendReaderCommand(line.frame, reply);
}
