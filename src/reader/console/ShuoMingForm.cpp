/*
 * Builds the help window for the raw command line from one real frame, so that the explained bytes
 * match what ReaderFrame produces. The constructor cuts the frame from exampleFrame into the whole
 * text, the part the operator types and the bytes added around it, then puts these into the
 * labels. Nothing is sent to the reader from here.
 */
#include "reader/console/ShuoMingForm.h"

#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Takes a half-open range and puts blanks only between bytes, so 35, 32, 05 becomes "35 32 05"; an
// empty range gives an empty text.
QString spaced(std::vector<uint8_t>::const_iterator from, std::vector<uint8_t>::const_iterator to)
{
    QStringList parts;
    for (auto it = from; it != to; ++it) parts << hexByte(*it);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

std::vector<uint8_t> ShuoMingForm::exampleFrame()
{
    return ReaderFrame(0x35, 0x32, {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

// With these window flags the title bar gets a caption but no close button.
ShuoMingForm::ShuoMingForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ShuoMingForm"));
    setWindowTitle(QStringLiteral("命令行说明"));
    centreOnScreenWhenShown(*this);

    const std::vector<uint8_t> f = exampleFrame();
    const QString whole = spaced(f.begin(), f.end());
    // Skips STX, LH and LL in front and ETX and BCC behind. Of the example's 14 bytes the nine
    // from 35 to the last FF remain: command, parameter and seven data bytes.
    const QString typed = spaced(f.begin() + 3, f.end() - 2);
    const QString bcc = hexByte(f.back());

    auto label = [this](const char* name, const QString& text) {
        auto* l = named(new QLabel(text, this), QLatin1String(name));
        // Plain text keeps QLabel from guessing whether a text is rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("命令行中不用输入STX(02)，长度(LH，LL)，ETX(03)及BCC，只输入命令和参数及数据包(若有)"));
    Label2 = label("Label2", QStringLiteral("例如：射频卡校验密码 ") + whole);
    Label4 = label("Label4", QStringLiteral("其中 02 为STX，%1 %2 为长度(LH，LL)，03 为ETX，%3 为BCC，这些都不用输入")
                                 .arg(hexByte(f[1]), hexByte(f[2]), bcc));
    Label3 = label("Label3", QStringLiteral("只要在命令行中输入") + typed);
    Label5 = label("Label5", QStringLiteral("注意各字节之间要用一个空格隔开"));
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });

    auto* v = new QVBoxLayout(this);
    // Ties the window to the layout's size hint, so the operator cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    // The order here is the reading order on screen: Label4 explains the frame bytes before Label3
    // shows what to type.
    for (QLabel* l : {Label1, Label2, Label4, Label3, Label5}) {
        l->setMinimumWidth(420);
        v->addWidget(l);
    }
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Command1);
    h->addStretch(1);
    v->addLayout(h);
}

void ShuoMingForm::onCommand1Clicked() { accept(); }
