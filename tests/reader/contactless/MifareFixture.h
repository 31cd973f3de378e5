#pragma once
#include "platform/ClickBehaviour.h"
#include "reader/contactless/MifarePage.h"
#include "reader/link/ReaderFrame.h"
#include "sim/reader/ContactlessSim.h"
#include "support/ReaderFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The reader console with a port set, its MIFARE page and the simulated contactless cards.
class MifareFixture : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        connect();
    }

public:  // for the set-up steps of case tables
    MifarePage& page() { return *main->mifarePage; }
    ContactlessState& cards() { return sim->state<ContactlessState>(); }

    // Card type 0 S50, 1 S70, 2 UltraLight, then a sector (page) and, when given, a block.
    void choose(int type, int sector, int block = -1)
    {
        page().RFCARDTYPEOption[size_t(type)]->click();
        page().Option1[size_t(sector)]->click();
        if (block >= 0) page().lockNumberCmd[size_t(block)]->click();
    }
    void presetRow(int row) { chooseRow(page().RFPasswordList, row); }
    void typeKey(const QString& hex)
    {
        for (int i = 0; i < 6; ++i) page().p[size_t(i)]->setText(hex.mid(2 * i, 2));
    }
    // Cells from the first one on, two digits each.
    void fillCells(const QString& hex, int first = 0)
    {
        for (int i = 0; i < hex.size() / 2; ++i) page().RFTextLIST[size_t(first + i)]->setText(hex.mid(2 * i, 2));
    }
    QString cellsText(int first = 0, int count = 16)
    {
        QString s;
        for (int i = first; i < first + count; ++i) s += page().RFTextLIST[size_t(i)]->text();
        return s;
    }
    void start()
    {
        sim->clearReceived();
        ui.clear();
    }
    static std::vector<uint8_t> frame(uint8_t param, const std::vector<uint8_t>& data = {}) { return ReaderFrame(0x35, param, data); }
    static std::vector<uint8_t> bytes(const QString& hex)
    {
        const QByteArray b = QByteArray::fromHex(hex.toLatin1());
        return std::vector<uint8_t>(b.begin(), b.end());
    }
};
