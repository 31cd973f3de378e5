/*
 * Connects a simulated dispenser to the HUV page and moves the page's time by hand. Tests open the
 * port with setPort, let time pass with run, and read the outcome from the page's labels and list
 * or from the commands the simulator received. No real timer events are needed, because run calls
 * the page's tick handlers itself.
 */
#pragma once
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/HuvPage.h"
#include "sim/dispenser/HuvSim.h"
#include "support/DispenserFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <map>

// The dispenser console with a simulated ZAN-HUV/JEX dispenser on COM2.
class HuvFixture : public DispenserFixture {
protected:
    void SetUp() override
    {
        DispenserFixture::SetUp();
        device = &ports.attach(2, sim);
        page = main->huvPage;
    }

    // "串口设置" with the port box set to port and OK clicked.
    void setPort(const QString& port = QStringLiteral("COM2"))
    {
        // Queued before the click, because the click opens the dialog that carries out the step.
        ui.dialogSteps.push_back([port](QDialog& d) {
            auto& dlg = static_cast<DispenserPortDialog&>(d);
            dlg.PortCombo->setCurrentText(port);
            dlg.Command1->click();
            return QDialog::Rejected;
        });
        page->ComSetHUV->click();
    }

    // Time passes in 100 ms steps; each timer that is running ticks when its interval is up.
    void run(int64_t ms)
    {
        for (int64_t end = clock.ticks() + ms; clock.ticks() < end;) {
            clock.advance(100);
            const std::pair<QTimer*, void (HuvPage::*)()> timers[] = {
                {page->TimerHUV, &HuvPage::onTimerHUVTick},
                {page->fakatimeHUV1, &HuvPage::onfakatimeHUV1Tick},
                {page->fakatimeHUV2, &HuvPage::onfakatimeHUV2Tick},
                {page->shoukatimeHUV, &HuvPage::onshoukatimeHUVTick},
            };
            for (const auto& [t, tick] : timers) {
                int64_t& since = running_[t];
                if (!t->isActive()) {
                    since = -1;
                    continue;
                }
                // A timer first seen active, or seen with a new interval, starts counting from the
                // current step. One of 1000 ms started just before run therefore ticks after 1100
                // ms.
                if (since < 0 || armedInterval_[t] != t->interval()) since = clock.ticks();
                armedInterval_[t] = t->interval();
                if (clock.ticks() - since >= t->interval()) {
                    // Set before the handler runs, so a handler that changes its own interval is
                    // noticed as rearmed in the next step.
                    since = clock.ticks();
                    (page->*tick)();
                }
            }
        }
    }

    QStringList listed() const { return listTexts(page->ListHUV1); }
    QString label(int n) const { return page->LabelHUV[size_t(n)]->text(); }
    QStringList sent() const
    {
        QStringList out;
        for (const QByteArray& c : sim.received()) out << QString::fromLatin1(c);
        return out;
    }

    HuvSim sim;
    SimSerialDevice* device = nullptr;
    HuvPage* page = nullptr;

private:
    std::map<QTimer*, int64_t> running_;
    std::map<QTimer*, int> armedInterval_;
};
