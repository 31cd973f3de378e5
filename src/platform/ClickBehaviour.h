#pragma once
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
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

// Whether the control is an option or a tick box is settled as it is bound, once it stands in
// its set: code that lifts an option's exclusivity for a moment to unchoose it leaves it an option.
template <class Behaviour>
void onClickBehaviour(QAbstractButton* control, QObject* context, Behaviour behaviour)
{
    const bool option = control->isCheckable() && oneOfAnExclusiveSet(control);
    QObject::connect(control, &QAbstractButton::toggled, context, [option, behaviour](bool on) {
        if (on || !option) behaviour();
    });
    if (!option) return;
    // Every click is pressed first; one that found the option chosen changes nothing, so no
    // toggle runs the behaviour for it.
    auto chosenAtPress = std::make_shared<bool>(false);
    QObject::connect(control, &QAbstractButton::pressed, context, [control, chosenAtPress] { *chosenAtPress = control->isChecked(); });
    QObject::connect(control, &QAbstractButton::clicked, context, [chosenAtPress, behaviour] {
        if (*chosenAtPress) behaviour();
        *chosenAtPress = false;
    });
}

// A list's behaviour is bound to its activation, which Qt gives every pick of the operator's (from
// the popup, the keyboard or the wheel, the row already shown included) and never a change the
// program makes. So the program chooses a row through here, and the behaviour runs once either way.
inline void chooseRow(QComboBox* list, int row)
{
    list->setCurrentIndex(row);
    emit list->activated(list->currentIndex());
}
