#pragma once
#include "sim/reader/CommonCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

// A console on a simulated reader of a chosen model, answering the common commands from the
// card state a test sets.
class CommonCommandsFixture : public ReaderFixture {
protected:
    // "TOQ", "RIJ", ...; an empty model leaves the caption empty (no model detected).
    void useModel(const QString& m)
    {
        const QString profile = m.isEmpty() ? QStringLiteral("TOQ") : m;
        installCommonCommandsSim(*sim, profile);
        connect(m.isEmpty() ? QString() : QStringLiteral("ZAN-") + m);
        sim->clearReceived();
    }
    CommonCardState& card() { return sim->state<CommonCardState>(); }

    // Dialog scripts: choose an option and press OK, or press Cancel.
    static RecordingUi::DialogStep choose(const QString& option)
    {
        return [option](QDialog& d) {
            if (!option.isEmpty()) d.findChild<QRadioButton*>(option)->click();
            d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return int(QDialog::Accepted);
        };
    }
    static RecordingUi::DialogStep cancel()
    {
        return [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return int(QDialog::Rejected);
        };
    }
    std::vector<uint8_t> frame(uint8_t cmd, uint8_t param) const { return ReaderFrame(cmd, param); }
};
