#include "platform/ScreenCentre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The smallest working area a console is made for.
constexpr QSize kSmallestArea(1024, 560);

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void fitToScreen(QWidget& window)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    // The frame is known once the window has its platform window; the size set is inside it.
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize usual = window.size();
    const QSize room = s->availableGeometry().size() - frame;
    const QSize least = (kSmallestArea - frame).boundedTo(usual);
    const QSize size = usual.boundedTo(room).expandedTo(least);
    if (size != usual) window.resize(size);
}

// Sees the opening show before the window does: a window moved by then is not placed over its
// parent. A spontaneous show (the window system restoring the window) is no opening.
class PlacedWhenOpened : public QObject {
public:
    PlacedWhenOpened(QWidget& window, bool fit, bool centre) : QObject(&window), fit_(fit), centre_(centre)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || watched != parent()) return false;
        auto& window = *static_cast<QWidget*>(watched);
        if (fit_) fitToScreen(window);
        if (centre_) centreOnScreen(window);
        window.removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    bool fit_, centre_;
};

}  // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* s = screenOf(window);
    if (!s) return;
    QRect r = window.frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    window.move(r.topLeft());
}

void centreOnScreenWhenShown(QWidget& window) { new PlacedWhenOpened(window, false, true); }

void fitToScreenWhenShown(QWidget& window, bool centred) { new PlacedWhenOpened(window, true, centred); }
