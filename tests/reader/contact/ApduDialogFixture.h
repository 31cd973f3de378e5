#pragma once
#include "reader/contact/CPUCARD.h"
#include "reader/contact/SimCard.h"
#include "sim/reader/CpuSamSim.h"
#include "support/ReaderFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

// A connected console whose simulated reader holds the CPU card and the SAMs; a dialog is
// opened through its button on the contact-card page and worked by its controls' names.
class ApduDialogFixture : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        CPUTFlag = 0;
        SAMTFlag = 0;
        installCpuCardPowerSim(*sim);
        cards = &sim->state<CpuSamState>();
        connect();
    }
    void TearDown() override
    {
        CPUTFlag = 0;
        SAMTFlag = 0;
        ReaderFixture::TearDown();
    }

    // Clicks the page button and runs body on the dialog it opens.
    void open(const QString& button, std::function<void(QDialog&)> body)
    {
        ui.dialogSteps.push_back([body](QDialog& d) {
            body(d);
            return int(QDialog::Rejected);
        });
        find<QPushButton>(button)->click();
    }
    void openCpu(std::function<void(QDialog&)> body) { open(QStringLiteral("CPURUN"), std::move(body)); }
    void openSam(std::function<void(QDialog&)> body) { open(QStringLiteral("SIMRUN"), std::move(body)); }

    static void click(QDialog& d, const QString& name) { d.findChild<QPushButton*>(name)->click(); }
    static void choose(QDialog& d, const QString& name) { d.findChild<QRadioButton*>(name)->click(); }
    static QString field(QDialog& d, const QString& name) { return d.findChild<QLineEdit*>(name)->text(); }
    static void setField(QDialog& d, const QString& name, const QString& text) { d.findChild<QLineEdit*>(name)->setText(text); }

    // Presses "下电" in the dialog behind button with both text boxes filled: both are emptied
    // and the one box (none when box is empty) comes under the title "下电".
    void expectPowerDown(const QString& button, const QString& resetField, const QString& box)
    {
        QString atr = QStringLiteral("x"), back = QStringLiteral("x");
        open(button, [&](QDialog& d) {
            setField(d, resetField, QStringLiteral("OLD"));
            setField(d, QStringLiteral("BackText"), QStringLiteral("OLD"));
            click(d, QStringLiteral("Down"));
            atr = field(d, resetField);
            back = field(d, QStringLiteral("BackText"));
        });
        EXPECT_TRUE(atr.isEmpty());
        EXPECT_TRUE(back.isEmpty());
        if (box.isEmpty()) {
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            EXPECT_EQ(ui.onlyBoxText(), box);
            EXPECT_EQ(ui.boxes[0].title, QStringLiteral("下电"));
        }
    }
    static void setCombo(QDialog& d, const QString& name, const QString& text)
    {
        d.findChild<QComboBox*>(name)->setEditText(text);
    }

    // Starts a fresh count of frames and boxes.
    void clearTrace()
    {
        sim->clearReceived();
        ui.clear();
    }
    static std::vector<uint8_t> bytes(std::initializer_list<int> list)
    {
        std::vector<uint8_t> out;
        for (int b : list) out.push_back(uint8_t(b));
        return out;
    }

    CpuSamState* cards = nullptr;
};
