#pragma once
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/HexByteCell.h"
#include "sim/reader/ContactCardSim.h"
#include "support/ReaderFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

// The contact-card page of a console with a simulated reader holding an SLE4442 card.
class ContactFixture : public ReaderFixture {
protected:
    ContactCardPage& page() { return *main->contactPage; }
    ICGrid& grid() { return *page().grid; }
    HexByteCell* cell(int i) { return grid().ICText[size_t(i)]; }
    ContactCardState& card() { return sim->state<ContactCardState>(); }

    void click(const QString& button) { find<QPushButton>(button)->click(); }
    void setBox(const QString& box, const QString& text) { find<QLineEdit>(box)->setText(text); }
    // Clicks; a failure unless exactly one box with this text came up. Its title is expected too,
    // and the information icon unless the title is "警告".
    [[nodiscard]] testing::AssertionResult oneBoxAfter(const QString& button, const QString& text, const QString& title)
    {
        ui.clear();
        click(button);
        if (ui.onlyBoxText() != text)
            return testing::AssertionFailure() << button.toStdString() << " showed " << ui.onlyBoxText().toStdString() << ", not "
                                               << text.toStdString();
        EXPECT_EQ(ui.boxes[0].title, title) << button.toStdString();
        EXPECT_EQ(ui.boxes[0].icon, title == QStringLiteral("警告") ? MsgIcon::Warning : MsgIcon::Information) << button.toStdString();
        return testing::AssertionSuccess();
    }
    // Cells from..to-1 joined by spaces.
    QString cells(int from, int to)
    {
        QStringList t;
        for (int i = from; i < to; ++i) t << cell(i)->text();
        return t.join(QLatin1Char(' '));
    }
    void fillCells(int n, const QString& text = QStringLiteral("5A"))
    {
        for (int i = 0; i < n; ++i) cell(i)->setText(text);
    }
    // The reader answers every command of this class with this body.
    void script(uint8_t cls, std::vector<uint8_t> body)
    {
        sim->on(cls, [body](const ReaderSim::Command&) { return body; });
    }
    // A frame given without its check byte, with the check byte appended.
    static std::vector<uint8_t> withBcc(std::vector<uint8_t> f)
    {
        uint8_t x = 0;
        for (uint8_t b : f) x ^= b;
        f.push_back(x);
        return f;
    }
};
