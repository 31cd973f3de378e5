#pragma once
#include <QAbstractButton>
#include <QButtonGroup>
#include <memory>

// The devices' own console ran a control's click behaviour whenever its value changed: an
// option or a tab when it became the chosen one, a tick box at every tick and untick. So it
// runs here, however the change came: a click, the keyboard, an accessible action (which
// toggles the control without a click) or the program. Unchoosing an option runs nothing; a
// click on the option already chosen runs it again, as it always has.
inline bool oneOfAnExclusiveSet(const QAbstractButton* control)
{
    return control->group() ? control->group()->exclusive() : control->autoExclusive();
}

template <class Behaviour>
void onClickBehaviour(QAbstractButton* control, QObject* context, Behaviour behaviour)
{
    QObject::connect(control, &QAbstractButton::toggled, context, [control, behaviour](bool on) {
        if (on || !oneOfAnExclusiveSet(control)) behaviour();
    });
    if (!control->isCheckable() || !oneOfAnExclusiveSet(control)) return;
    // Every click is pressed first; one that found the option chosen changes nothing, so no
    // toggle runs the behaviour for it.
    auto chosenAtPress = std::make_shared<bool>(false);
    QObject::connect(control, &QAbstractButton::pressed, context, [control, chosenAtPress] { *chosenAtPress = control->isChecked(); });
    QObject::connect(control, &QAbstractButton::clicked, context, [chosenAtPress, behaviour] {
        if (*chosenAtPress) behaviour();
        *chosenAtPress = false;
    });
}
