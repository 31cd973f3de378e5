#include "platform/ScreenCentre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Sees the show before the dialog does: a window moved by then is not placed over its parent.
class CentredWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) centreOnScreen(*static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect r = window.frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    window.move(r.topLeft());
}

void centreOnScreenWhenShown(QWidget& window) { window.installEventFilter(new CentredWhenShown(&window)); }
