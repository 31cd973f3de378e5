#include "platform/WheelOnThePage.h"

#include "platform/AppWatcher.h"

#include <QComboBox>
#include <QWheelEvent>

namespace {

class Watcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QComboBox*>(watched);
        if (!list) return false;
        // A list takes the focus from a click or the keyboard, never from a wheel turn: Qt gives
        // the focus before any filter sees the turn, so it is the list's policy that decides.
        if (event->type() == QEvent::Polish && list->focusPolicy() == Qt::WheelFocus) list->setFocusPolicy(Qt::StrongFocus);
        if (event->type() == QEvent::Wheel && !list->hasFocus()) {
            // Refused, not taken: Qt hands a refused turn on to the widgets that hold this one.
            event->ignore();
            return true;
        }
        return false;
    }
};

}  // namespace

void keepTheWheelOnThePage() { watchTheApplication<Watcher>("wheelOnThePage"); }
