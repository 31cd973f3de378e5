#pragma once
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/Fakamain.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The texts of a status list, top first.
inline QStringList listTexts(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// A dispenser page's "串口设置" (its button) with the port box at port and OK.
inline void dispenserPortSet(RecordingUi& ui, QPushButton* button, const QString& port)
{
    ui.dialogSteps.push_back([port](QDialog& d) {
        auto& dialog = static_cast<DispenserPortDialog&>(d);
        dialog.PortCombo->setCurrentText(port);
        dialog.Command1->click();
        return d.result();
    });
    button->click();
    ui.dialogSteps.clear();
}

// A dispenser console on a manual clock and a recording Ui; each test attaches the simulated
// dispensers it needs to COM numbers of ports before it opens a page's port.
class DispenserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PortReady = kFalse;
        ui.folder = folder.path();
        main = std::make_unique<Fakamain>(ui, clock, ports.factory());
        main->endProgram = [this] { ++programEnded; };
    }
    void TearDown() override
    {
        main.reset();
        PortReady = kFalse;
    }
    template <class T>
    T* find(const QString& name) const { return main->findChild<T*>(name); }

    ManualClock clock;
    RecordingUi ui;
    QTemporaryDir folder;
    SimPorts ports{clock};
    std::unique_ptr<Fakamain> main;
    int programEnded = 0;
};
