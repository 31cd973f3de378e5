#include "platform/ScreenCentre.h"

#include "platform/ScrollingPage.h"
#include "platform/X11Frame.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// The smallest working area a console is made for.
constexpr QSize kSmallestArea(1024, 560);

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The frame margins by what the server said: as the window manager reports them where it does
// (Qt's own figure can be a guess from a frame still being built, or lag behind the report), and
// none before its report; otherwise as Qt has them.
QMargins marginsBy(const FrameState& frame, const QWidget& window)
{
    if (frame.extents) return *frame.extents;
    if (frame.wait == FrameWait::ExtentsReport) return QMargins();
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The width and height a frame adds round a window.
QSize framingOf(const QMargins& m) { return QSize(m.left() + m.right(), m.top() + m.bottom()); }

// A console's usual size: the one it has when it opens, before any fit, widened where a page
// needs more room at the fonts it is given (a desktop's larger font).
QSize usualSizeOf(const QWidget& window) { return window.size() + QSize(widthThePagesLack(window), 0); }

// On Wayland no program learns its window's frame or place, nor the panels, before the window
// shows; under an X11 window manager that reports no frame, the frame comes when it comes. There,
// where the window manager maximises windows (a Wayland compositor does), a window too big for the
// screen is better maximised, for the window system to size it to the room it leaves, panels and
// title bar counted.
bool fitsByMaximising(const FrameState& frame)
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           (frame.wait == FrameWait::FirstExpose && frame.maximises);
}

// The frame a window is counted with there: as tall as the tallest the consoles are made for,
// with thin borders, or as large as the frame known so far where that is larger.
QSize unknownFraming(const QMargins& known)
{
    constexpr QSize kTallestFraming(10, 50);
    return kTallestFraming.expandedTo(framingOf(known));
}

// A window's size in a working area with the frame round it: its usual size where that fits,
// the area's less the frame where it does not, but never below the smallest working area a
// console is made for (nor above its usual size).
QSize fittedSize(QSize usual, QSize framing, QSize area)
{
    const QSize least = (kSmallestArea - framing).boundedTo(usual);
    return usual.boundedTo(area - framing).expandedTo(least);
}

// Maximised, full screen or minimised: the window manager's to size and place.
bool sizedByWindowManager(const QWidget& window)
{
    return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

void fitToScreen(QWidget& window, QSize usual, const QMargins& frame)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QSize size = fittedSize(usual, framingOf(frame), area.size());
    if (size != window.size()) window.resize(size);
    // A window that fits the working area stands inside it, its title bar on the screen.
    const QRect r = frameRect(window, frame);
    const QPoint inside(std::clamp(r.x(), area.left(), std::max(area.left(), area.right() + 1 - r.width())),
                        std::clamp(r.y(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height())));
    if (inside != r.topLeft()) moveFrameTo(window, inside, frame);
}

// Sees the opening show before the window does: a window moved by then is not placed over its
// parent. A spontaneous show (the window system restoring the window) is no opening.
// Under X11 a window manager frames a window only after it is mapped, so the opening lasts
// until the frame is known: the window is placed once more when the window manager reports the
// frame (or, where it reports none, when the mapped window shows in its frame). Nobody can have
// dragged a window by a frame it did not have yet, so that placement is still the opening's.
// The opening is over then, or at once where no window manager frames windows, or when the
// window is hidden, maximised, minimised or made full screen; from then on the window is the
// operator's and the window manager's.
class OpeningPlacement : public QObject, public QAbstractNativeEventFilter {
public:
    // A console is fitted to its screen first, at the usual size it has when it opens, and
    // then placed, if there is a placement.
    OpeningPlacement(QWidget& window, Placement place, bool fits)
        : QObject(&window), window_(window), place_(std::move(place)), fits_(fits)
    {
        setObjectName(QStringLiteral("openingPlacement"));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &window_) {
            if (!opened_) {
                if (type == QEvent::Show && !event->spontaneous()) open();
            } else if (type == QEvent::Hide || (type == QEvent::WindowStateChange && sizedByWindowManager(window_))) {
                finish();
            }
        } else if (type == QEvent::Expose && watched == window_.windowHandle() && window_.windowHandle()->isExposed()) {
            placeSoon();
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "xcb_generic_event_t" && isExtentsChange(message, window_)) placeSoon();
        return false;
    }

private:
    void open()
    {
        opened_ = true;
        if (sizedByWindowManager(window_)) return finish();
        // One question to the server: whether a window manager runs, whether it reports frames,
        // and the frame, should it be there already.
        const FrameState frame = frameStateOf(window_);
        wait_ = frame.wait;
        fitsByMaximising_ = fitsByMaximising(frame);
        if (fits_) usual_ = usualSizeOf(window_);
        const QMargins margins = marginsBy(frame, window_);
        // An X11 window manager is asked once it has the window mapped: weston's, asked before,
        // may leave a window maximised where its frame first stood.
        if (wait_ != FrameWait::FirstExpose && tooBig(margins)) return maximise(margins);
        put(margins);
        switch (wait_) {
        case FrameWait::Nothing:
            return finish();
        case FrameWait::ExtentsReport:
            if (frame.extents) return finish();
            return QCoreApplication::instance()->installNativeEventFilter(this);
        case FrameWait::FirstExpose:
            if (QWindow* handle = window_.windowHandle()) return handle->installEventFilter(this);
            return finish();
        }
    }
    // Waits for Qt to take in the rest of the news first: a window maximised as it was framed
    // is left alone.
    void placeSoon()
    {
        QMetaObject::invokeMethod(this, [this] {
            if (done_ || !window_.isVisible()) return;
            if (sizedByWindowManager(window_)) return finish();
            if (wait_ == FrameWait::FirstExpose) {
                // Qt can still hold the margins it found before the window was framed.
                const QMargins margins = frameWindowMargins(window_).value_or(window_.windowHandle()->frameMargins());
                if (tooBig(margins)) return maximise(margins);
                put(margins);
                return finish();
            }
            const FrameState frame{wait_, reportedExtents(window_)};
            if (!frame.extents) return;  // a report that took them away: the next brings them
            put(*frame.extents);
            finish();
        }, Qt::QueuedConnection);
    }
    void put(const QMargins& frame)
    {
        if (fits_) fitToScreen(window_, usual_, frame);
        if (place_) place_(window_, frame);
    }
    // A console too big for the screen at its usual size, with the frame it is counted with,
    // where the window system fits a window by maximising it: for it to fit.
    bool tooBig(const QMargins& known) const
    {
        const QScreen* s = screenOf(window_);
        if (!fits_ || !fitsByMaximising_ || !s) return false;
        const QSize whole = usual_ + unknownFraming(known);
        return whole != whole.boundedTo(s->availableGeometry().size());
    }
    // Made normal again, a window goes back to the size it had when it was maximised: one that
    // fits the screen with the frame it was counted with.
    void maximise(const QMargins& known)
    {
        if (const QScreen* s = screenOf(window_)) {
            const QSize normal = fittedSize(usual_, unknownFraming(known), s->availableGeometry().size());
            if (normal != window_.size()) window_.resize(normal);
        }
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
        finish();
    }
    void finish()
    {
        if (done_) return;
        done_ = true;
        window_.removeEventFilter(this);
        if (QWindow* handle = window_.windowHandle()) handle->removeEventFilter(this);
        QCoreApplication::instance()->removeNativeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    Placement place_;
    const bool fits_;
    bool fitsByMaximising_ = false;
    QSize usual_;
    bool opened_ = false, done_ = false;
    FrameWait wait_ = FrameWait::Nothing;  // as the opening found it: the window manager stays the same meanwhile
};

}  // namespace

QMargins frameMargins(const QWidget& window) { return marginsBy(frameStateOf(window), window); }

QRect frameRect(const QWidget& window, const QMargins& frame) { return window.geometry().marginsAdded(frame); }

void moveFrameTo(QWidget& window, QPoint topLeft, const QMargins& frame)
{
    window.setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window.size()));
}

void centreOnScreen(QWidget& window, const QMargins& frame)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    QRect r = frameRect(window, frame);
    r.moveCenter(s->availableGeometry().center());
    moveFrameTo(window, r.topLeft(), frame);
}

void placeWhenOpened(QWidget& window, Placement place)
{
    new OpeningPlacement(window, std::move(place), false);
}

void centreOnScreenWhenShown(QWidget& window) { placeWhenOpened(window, centreOnScreen); }

void fitToScreenWhenShown(QWidget& window, OpenAt where)
{
    new OpeningPlacement(window, where == OpenAt::ScreenCentre ? Placement(centreOnScreen) : Placement(), true);
}
