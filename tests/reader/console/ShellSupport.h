#pragma once
#include "reader/console/Comportset.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QPushButton>
#include <functional>

// Port-dialog script steps: the operator types the choices and presses OK, or does something
// else first (scan, fold) and then presses a button.
inline RecordingUi::DialogStep portDialogOk(const QString& port = QStringLiteral("COM1"),
                                            const QString& baud = QStringLiteral("9600位/秒"))
{
    return [port, baud](QDialog& d) {
        auto& c = dynamic_cast<Comportset&>(d);
        c.PortCombo->setCurrentText(port);
        c.BaudCombo->setCurrentText(baud);
        c.Command1->click();
        return c.result();
    };
}

inline RecordingUi::DialogStep portDialogDo(std::function<void(Comportset&)> act)
{
    return [act](QDialog& d) {
        auto& c = dynamic_cast<Comportset&>(d);
        act(c);
        return c.result();
    };
}
