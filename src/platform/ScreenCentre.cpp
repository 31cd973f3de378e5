#include "platform/ScreenCentre.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <xcb/xcb.h>

namespace {

// The smallest working area a console is made for.
constexpr QSize kSmallestArea(1024, 560);

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The frame margins as the window system last reported them. QWidget keeps a copy of its own,
// taken at the last move or resize, which misses a frame that arrives without either.
QMargins frameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void fitToScreen(QWidget& window, QSize usual)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QSize frame = frameRect(window).size() - window.size();
    const QSize least = (kSmallestArea - frame).boundedTo(usual);
    const QSize size = usual.boundedTo(area.size() - frame).expandedTo(least);
    if (size != window.size()) window.resize(size);
    // A window that fits the working area stands inside it, its title bar on the screen.
    const QRect r = frameRect(window);
    const QPoint inside(std::clamp(r.x(), area.left(), std::max(area.left(), area.right() + 1 - r.width())),
                        std::clamp(r.y(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height())));
    if (inside != r.topLeft()) moveFrameTo(window, inside);
}

// Sees the opening show before the window does: a window moved by then is not placed over its
// parent. A spontaneous show (the window system restoring the window) is no opening.
// Where the frame is not known yet at the opening (under X11 the window manager reparents the
// window into its frame after it is mapped, and says so in the window's _NET_FRAME_EXTENTS),
// the window is placed once more when the frame arrives. Nobody can have dragged a window by a
// frame it did not have yet, so that placement is still the opening's; once the frame is known,
// the window is the operator's. The frame can come with a geometry change or only as a property
// of the window, so both are watched; the check waits for Qt to have taken in the news.
class PlacedWhenOpened : public QObject, public QAbstractNativeEventFilter {
public:
    PlacedWhenOpened(QWidget& window, std::function<void(QWidget&)> place)
        : QObject(&window), window_(window), place_(std::move(place))
    {
        window.installEventFilter(this);
    }
    // A window's event filters go with the filter; the application's native ones do not.
    ~PlacedWhenOpened() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        const QEvent::Type type = event->type();
        if (!opened_) {
            if (type == QEvent::Show && !event->spontaneous()) {
                opened_ = true;
                place();
                if (!done_) QCoreApplication::instance()->installNativeEventFilter(this);
            }
        } else if ((type == QEvent::Move || type == QEvent::Resize) && event->spontaneous()) {
            checkSoon();
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(e)->window == window_.internalWinId())
            checkSoon();
        return false;
    }

private:
    void place()
    {
        place_(window_);
        placedBy_ = frameMargins(window_);
        if (!placedBy_.isNull()) {
            done_ = true;
            window_.removeEventFilter(this);
            deleteLater();
        }
    }
    void checkSoon()
    {
        if (checking_ || done_) return;
        checking_ = true;
        QMetaObject::invokeMethod(this, [this] {
            checking_ = false;
            if (!done_ && frameMargins(window_) != placedBy_) place();
        }, Qt::QueuedConnection);
    }

    QWidget& window_;
    std::function<void(QWidget&)> place_;
    bool opened_ = false, checking_ = false, done_ = false;
    QMargins placedBy_;
};

}  // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    QRect r = frameRect(window);
    r.moveCenter(s->availableGeometry().center());
    moveFrameTo(window, r.topLeft());
}

QRect frameRect(const QWidget& window) { return window.geometry().marginsAdded(frameMargins(window)); }

void moveFrameTo(QWidget& window, QPoint topLeft)
{
    const QMargins m = frameMargins(window);
    window.setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), window.size()));
}

void placeWhenOpened(QWidget& window, std::function<void(QWidget&)> place)
{
    new PlacedWhenOpened(window, std::move(place));
}

void centreOnScreenWhenShown(QWidget& window) { placeWhenOpened(window, centreOnScreen); }

void fitToScreenWhenShown(QWidget& window, OpenAt where)
{
    // The usual size is the one the window has when it opens, before any fit.
    placeWhenOpened(window, [where, usual = QSize()](QWidget& w) mutable {
        if (!usual.isValid()) usual = w.size();
        fitToScreen(w, usual);
        if (where == OpenAt::ScreenCentre) centreOnScreen(w);
    });
}
