#include "platform/WheelOnThePage.h"

#include "platform/AppWatcher.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A control whose value or row a wheel turn changes. A scroll bar moves the page: it is the
// page's own.
bool turnsByTheWheel(const QObject* o)
{
    if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o)) return true;
    return qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o);
}

// Such a control takes the focus from a click or the keyboard, never from a wheel turn: Qt
// gives the focus before any filter sees the turn, so it is the control's policy that decides.
void noFocusByTheWheel(QWidget* w)
{
    if (turnsByTheWheel(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

class Watcher : public QObject {
public:
    explicit Watcher(QObject* app) : QObject(app)
    {
        // Those polished before the watcher came.
        for (QWidget* w : QApplication::allWidgets()) noFocusByTheWheel(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* w = qobject_cast<QWidget*>(watched)) noFocusByTheWheel(w);
        } else if (event->type() == QEvent::Wheel && turnsByTheWheel(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Refused, not taken: Qt hands a refused turn on to the widgets that hold this one.
            event->ignore();
            return true;
        }
        return false;
    }
};

}  // namespace

void keepTheWheelOnThePage() { watchTheApplication<Watcher>("wheelOnThePage"); }
