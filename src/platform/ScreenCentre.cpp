#include "platform/ScreenCentre.h"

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

// The frame margins: as the window manager reports them where it does (Qt's own figure can be
// a guess from a frame still being built, or lag behind the report), otherwise as Qt has them.
QMargins frameMargins(const QWidget& window)
{
    if (const std::optional<QMargins> reported = reportedFrame(window)) return *reported;
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Maximised, full screen or minimised: the window manager's to size and place.
bool sizedByWindowManager(const QWidget& window)
{
    return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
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
// Under X11 a window manager frames a window only after it is mapped, so the opening lasts
// until the frame is known: the window is placed once more when the window manager reports the
// frame (or, where it reports none, when the mapped window shows in its frame). Nobody can have
// dragged a window by a frame it did not have yet, so that placement is still the opening's.
// The opening is over then, or at once where no window manager frames windows, or when the
// window is hidden, maximised, minimised or made full screen; from then on the window is the
// operator's and the window manager's.
class OpeningPlacement : public QObject, public QAbstractNativeEventFilter {
public:
    OpeningPlacement(QWidget& window, std::function<void(QWidget&)> place)
        : QObject(&window), window_(window), place_(std::move(place))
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
        if (eventType == "xcb_generic_event_t" && isFrameReport(message, window_)) placeSoon();
        return false;
    }

private:
    void open()
    {
        opened_ = true;
        if (sizedByWindowManager(window_)) return finish();
        place_(window_);
        news_ = frameNewsOf(window_);
        switch (news_) {
        case FrameNews::Known:
            return finish();
        case FrameNews::Reported:
            if (frameReported(window_)) return finish();
            QCoreApplication::instance()->installNativeEventFilter(this);
            return;
        case FrameNews::OnlyByTree:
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
            if (news_ == FrameNews::Reported && !frameReported(window_)) return;
            if (!sizedByWindowManager(window_)) place_(window_);
            finish();
        }, Qt::QueuedConnection);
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
    std::function<void(QWidget&)> place_;
    bool opened_ = false, done_ = false;
    FrameNews news_ = FrameNews::Known;  // how the frame comes, as the opening found it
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
    new OpeningPlacement(window, std::move(place));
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
