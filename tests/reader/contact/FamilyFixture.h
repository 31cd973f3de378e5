#pragma once
#include "ContactFixture.h"
#include "sim/reader/MemoryCardSim.h"

#include <QComboBox>
#include <QRadioButton>
#include <string>

// A memory-card family page under test: controls set by name, one command per table row
// checked against the frame sent and the box shown.
class FamilyFixture : public ContactFixture {
public:
    using Bytes = std::vector<uint8_t>;
    using Settings = std::vector<std::pair<const char*, const char*>>;

    // A box, an editable list (its text) or an option (any text chooses it).
    void set(const char* name, const char* text)
    {
        const QString n = QLatin1String(name);
        const QString t = QString::fromUtf8(text);
        if (auto* list = find<QComboBox>(n)) list->setEditText(t);
        else if (auto* option = find<QRadioButton>(n)) option->setChecked(true);
        else if (auto* box = find<QLineEdit>(n)) box->setText(t);
        else ADD_FAILURE() << "no control " << name;
    }
    void set(const Settings& settings)
    {
        for (const auto& [name, text] : settings) set(name, text);
    }
    void press(const char* button) { click(QLatin1String(button)); }

    struct Case {
        const char* button;
        Settings settings;  // applied on top of the family's defaults
        Bytes frame;        // expected, without its check byte; empty: nothing may be sent
        Bytes reply;        // the body the reader answers with
        const char* text;   // the one box
        const char* title;
        const char* grid;   // cells 0 to 3 afterwards, joined by spaces
    };

    // Every case on a fresh grid of "11" cells, the family's defaults set first.
    void runCases(uint8_t cls, const Settings& defaults, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + " -> " + c.text);
            fillCells(128, QStringLiteral("11"));
            set(defaults);
            set(c.settings);
            script(cls, c.reply);
            sim->clearReceived();
            ASSERT_TRUE(oneBoxAfter(c.button, c.text, c.title));
            if (c.frame.empty()) EXPECT_TRUE(framesSent().empty());
            else EXPECT_EQ(framesSent(), std::vector<Bytes>{withBcc(c.frame)});
            EXPECT_EQ(cells(0, 4), QString::fromUtf8(c.grid));
        }
    }

    static constexpr const char* kKept = "11 11 11 11";
    static constexpr const char* kEmptied = "   ";
    static constexpr const char* kWarning = "警告";
    static constexpr const char* kDataError = "错误：请检查数据是否合法";
    static constexpr const char* kNoData = "请先输入要写的数据";
};
