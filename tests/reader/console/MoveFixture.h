#pragma once
#include "reader/commands/CardPosition.h"
#include "reader/commands/EntryControl.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QDialog>
#include <QLabel>
#include <functional>

// A console on a simulated reader of one model, with the card path state of the simulator and
// the module state the console starts with.
class CardPathFixture : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // As the console's load leaves them.
        ParkPosition = 3;
        FrontEntryState = 0;
        RearEntryState = 0;
    }

    // The simulator answers as this model ("TOQ", "RIJ", ...) and the console shows it.
    void useModel(const QString& model)
    {
        installMoveCommandsSim(*sim, model);
        const QString caption = model.isEmpty() ? QString() : QStringLiteral("ZAN-") + model;
        if (main->MSComm1.PortOpen())
            main->TypeLabel->setText(caption);
        else
            connect(caption);
    }
    CardPathSim& path() { return cardPath(*sim); }

    // The frame with its check byte: bytes from STX through ETX, BCC appended.
    static std::vector<uint8_t> frame(std::vector<uint8_t> bytes)
    {
        uint8_t x = 0;
        for (uint8_t b : bytes) x ^= b;
        bytes.push_back(x);
        return bytes;
    }

    // Queues a dialog step that works on the dialog as its own class.
    template <class D>
    void onDialog(std::function<void(D&)> step)
    {
        ui.dialogSteps.push_back([step](QDialog& d) {
            step(dynamic_cast<D&>(d));
            return int(QDialog::Rejected);
        });
    }

    QString boxText() const { return ui.onlyBoxText(); }
};
