/*
 * Builds option dialogs from a specification and gives derived dialogs the means to read them.
 * Option buttons are numbered in one run across the frames, and the first number of each frame is
 * kept so that chosenIn() can search one frame alone. Button clicks go to virtual handlers, where
 * a derived dialog stores its result. Dialogs with time boxes call readTimes() first and close
 * only when it succeeds.
 */
#include "reader/commands/OptionForm.h"

#include "platform/ClickBehaviour.h"
#include "platform/ScreenCentre.h"
#include "platform/TextRoom.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/HexKeyFilter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The time boxes take digits only; Backspace is discarded as well, so only a selection and
// Delete can empty a box.
class NoBackspace : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the box sees it; other events pass through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace;
    }
};

QLineEdit* timeBox(QWidget* parent, const char* name)
{
    auto* box = named(new QLineEdit(QStringLiteral("001"), parent), QLatin1String(name));
    box->setMaxLength(3);
    HexKeyFilter::install(box, HexKeyFilter::Digits);
    fitToText(box, HexKeyFilter::alphabet(HexKeyFilter::Digits), 3, 48);
    box->installEventFilter(new NoBackspace(box));  // installed last, so it sees keys first
    return box;
}

// The card path from the front slot to the rear: where each option leaves the card.
QPixmap cardPathPicture()
{
    QPixmap pm(180, 120);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRect(30, 40, 120, 40);
    p.setPen(QPen(Qt::blue, 1));
    for (int i = 0; i < 6; ++i) p.drawLine(20 + i * 28, 30, 20 + i * 28, 90);
    p.setBrush(QColor(255, 200, 0));
    p.drawRect(60, 52, 50, 16);
    return pm;
}

}  // namespace

OptionForm::OptionForm(const OptionFormSpec& spec, QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(spec.name));
    setWindowTitle(QString::fromUtf8(spec.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    centreOnScreenWhenShown(*this);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);

    for (const OptionFrameSpec& f : spec.frames) {
        auto* box = new QGroupBox(QString::fromUtf8(f.caption), this);
        auto* row = new QHBoxLayout(box);
        auto* column = new QVBoxLayout;
        row->addLayout(column);
        // Recorded before this frame's buttons are appended: after a first frame of four options,
        // the second starts at 5.
        firstOption_.push_back(int(options_.size()) + 1);
        for (size_t i = 0; i < f.options.size(); ++i) {
            const int n = int(options_.size()) + 1;
            auto* o = named(new QRadioButton(QString::fromUtf8(f.options[i]), box), QStringLiteral("Option%1").arg(n));
            // Ticked before the click behaviour is attached, so building the dialog does not
            // report a click; during this constructor a virtual call would reach only the base
            // version anyway.
            o->setChecked(int(i) + 1 == f.start);
            // The number is captured by value, so each button keeps reporting its own.
            onClickBehaviour(o, this, [this, n] { onOptionClicked(n); });
            column->addWidget(o);
            options_.push_back(o);
        }
        // The frame list is still empty only during the first pass, because the frame is added
        // further down; this keeps the picture to the first frame.
        if (spec.picture && frames_.empty()) {
            Picture1 = named(new QLabel(box), QStringLiteral("Picture1"));
            Picture1->setPixmap(cardPathPicture());
            row->addWidget(Picture1);
        }
        frames_.push_back(box);
        v->addWidget(box);
    }

    if (spec.timeFrame) {
        auto* box = new QGroupBox(QString::fromUtf8(spec.timeFrame), this);
        auto* grid = new QGridLayout(box);
        p1 = timeBox(box, "p1");
        p2 = timeBox(box, "p2");
        grid->addWidget(new QLabel(QStringLiteral(" 亮指示灯时间值 (0-255)"), box), 0, 0);
        grid->addWidget(p1, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("X 0.25 秒 "), box), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("灭指示灯时间值 ((0-255))"), box), 1, 0);
        grid->addWidget(p2, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("X 0.25 秒 "), box), 1, 2);
        v->addWidget(box);
    }

    auto* buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QString::fromUtf8(spec.cancelCaption), this), QStringLiteral("Command2"));
    // Otherwise Enter in a line edit would press one of these buttons, since push buttons in a
    // dialog are auto-default.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    v->addLayout(buttons);
    // The handler is looked up at click time, when the derived object is complete, so its override
    // runs although the connection is made in the base constructor.
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { onCommand2Clicked(); });

    extra_ = new QVBoxLayout;
    v->addLayout(extra_);
}

// Searches from the frame's first option up to the next frame's first, or through the last option
// for the last frame. With frames of three and two options, frame 1 covers options 4 and 5. The
// result is the dialog-wide number, so callers subtract the options of earlier frames. A frame
// index out of range throws.
int OptionForm::chosenIn(int frameIndex) const
{
    const int first = firstOption_.at(size_t(frameIndex));
    const int end = size_t(frameIndex) + 1 < firstOption_.size() ? firstOption_[size_t(frameIndex) + 1] : optionCount() + 1;
    for (int n = first; n < end; ++n)
        if (Option(n)->isChecked()) return n;
    return 0;
}

void OptionForm::choose(int n)
{
    // Numbers out of range are ignored here, because Option() would throw on them.
    if (n < 1 || n > optionCount()) return;
    // Ticking it runs its click behaviour; one ticked already runs it all the same.
    if (Option(n)->isChecked()) onOptionClicked(n);
    else Option(n)->setChecked(true);
}

// Needs a dialog whose specification has a time frame, since p1 and p2 are null otherwise. The
// outputs are written only on success, so a caller can return on false and keep its old values.
bool OptionForm::readTimes(Ui& ui, int16_t& on, int16_t& off)
{
    // A text that is not a number (pasted past the key filter) is refused like an empty box.
    bool okOn = false, okOff = false;
    const double a = p1->text().trimmed().toDouble(&okOn);
    const double b = p2->text().trimmed().toDouble(&okOff);
    if (!okOn || !okOff) {
        ui.msgBox(QStringLiteral("请输入指示灯时间值"), MsgIcon::Warning, QStringLiteral("警告"));
        return false;
    }
    // Fractions are dropped before the range test: 2.5 counts as 2, while -.5 becomes -1 and is
    // refused.
    const double ia = std::floor(a), ib = std::floor(b);
    if (ia < 0 || ia > 255 || ib < 0 || ib > 255) {
        ui.msgBox(QStringLiteral("输入指示灯时间值不在有效范围内"), MsgIcon::Warning, QStringLiteral("警告"));
        return false;
    }
    on = int16_t(ia);
    off = int16_t(ib);
    return true;
}
