#pragma once
#include "dispenser/console/ComPortSetGWO.h"
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/console/GwoPage.h"
#include "sim/dispenser/GwoSim.h"
#include "support/DispenserFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

// The dispenser console with a simulated ZAN-GWO/LYF dispenser on COM3, the page's timers
// driven on the manual clock.
class GwoFixture : public DispenserFixture {
protected:
    void SetUp() override
    {
        DispenserFixture::SetUp();
        device = &ports.attach(3, sim);
        page = main->gwoPage;
    }
    // "串口设置" with the port box at portText and OK; true when the dialog closed on success.
    bool setPort(const QString& portText = QStringLiteral("COM3"))
    {
        int result = -1;
        ui.dialogSteps.push_back([&](QDialog& d) {
            auto& dlg = static_cast<ComPortSetGWO&>(d);
            dlg.PortCombo->setCurrentText(portText);
            dlg.Command1->click();
            result = dlg.isVisible() ? -1 : dlg.result();
            return result;
        });
        page->ComSetGWO->click();
        return result == QDialog::Accepted;
    }
    bool shown(int line) const { return page->drawing->lineShown(QStringLiteral("LineGWO%1").arg(line)); }
    // Lets the page's timers fire for ms of the clock, as the event loop would.
    void run(int64_t ms)
    {
        const int64_t end = clock.ticks() + ms;
        int64_t reissueDue = -1;
        for (;;) {
            if (!page->FakaTimeGWO->isActive()) reissueDue = -1;
            else if (reissueDue < 0) reissueDue = clock.ticks() + page->FakaTimeGWO->interval();
            const int64_t pollDue = page->TimerGWO->isActive() ? clock.ticks() + page->TimerGWO->interval() : INT64_MAX;
            const int64_t next = std::min(pollDue, reissueDue < 0 ? INT64_MAX : reissueDue);
            if (next > end) break;
            clock.advanceTo(next);
            if (next == reissueDue) {
                reissueDue = -1;
                page->onFakaTimeGWOTick();
            } else {
                page->onTimerGWOTick();
            }
        }
        clock.advanceTo(end);
    }
    QString label(int n) const { return page->counters[size_t(n - 5)]->text(); }
    QStringList counterTexts() const { return {label(5), label(6), label(7), label(8)}; }
    void startRun(const QString& count)
    {
        page->CheckGWO1->setChecked(true);
        page->AutonumberGWO->setText(count);
        page->AutoFakaGWO->click();
    }

    GwoSim sim;
    SimSerialDevice* device = nullptr;
    GwoPage* page = nullptr;
};

