/*
 * Checks the contact-card page as the console builds it. The layout tests look up controls by
 * object name and compare tabs, grid cells, list rows and starting texts. The power tests click
 * the two power buttons and follow the exchange from the click to the frame, the reply letter and
 * the box: first without a port, then with scripted replies, and last with the simulated card
 * giving the answer.
 */
#include "ContactFixture.h"

#include "platform/TwoRowTabs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

using Bytes = std::vector<uint8_t>;

class ContactPage : public ContactFixture {};

TEST_F(ContactPage, TabControlHasTenTabsInTwoRowsOfFive)
{
    TwoRowTabs* tabs = find<TwoRowTabs>(QStringLiteral("SSTab2"));
    ASSERT_EQ(tabs, page().SSTab2);
    const QStringList captions{"CPU", "SAM", "SLE4428", "SLE4442", "24CXX", "AT88SC1604", "AT88SC1608", "AT45D041",
                               "AT88SC102", "  "};
    ASSERT_EQ(tabs->count(), 10);
    // The layout belongs to the parent widget that the tab buttons share, so it is reached through
    // tab 0; the cast gives null if it is not a grid layout.
    auto* rows = tabs->tab(0)->parentWidget()->layout();
    auto* grid = qobject_cast<QGridLayout*>(rows);
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions[i]);
        ASSERT_NE(tabs->page(i), nullptr);
        int row, column, rs, cs;
        grid->getItemPosition(grid->indexOf(tabs->tab(i)), &row, &column, &rs, &cs);
        // Five tabs to a row: tab 7 belongs in row 1, column 2.
        EXPECT_EQ(row, i / 5);
        EXPECT_EQ(column, i % 5);
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->page(3), find<QWidget>(QStringLiteral("Sle4442Page")));
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(tabs->tab(3)->isChecked());

    // Qt passes a disabled state down to child widgets, so a button on a page and the tab itself
    // must both stop responding.
    tabs->setEnabled(false);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("SL4442Pass"))->isEnabled());
    EXPECT_FALSE(tabs->tab(0)->isEnabled());
}

TEST_F(ContactPage, GridIsEightRowsOfSixteenHeadedByRowAndColumn)
{
    auto* layout = qobject_cast<QGridLayout*>(find<QWidget>(QStringLiteral("ICframeComm(9)"))->layout());
    ASSERT_NE(layout, nullptr);
    // The first cell, both sides of the first row break, and the last cell.
    for (int i : {0, 15, 16, 127}) {
        auto* c = find<HexByteCell>(QStringLiteral("ICText(%1)").arg(i));
        ASSERT_EQ(c, cell(i));
        int row, column, rs, cs;
        layout->getItemPosition(layout->indexOf(c), &row, &column, &rs, &cs);
        // Layout row 0 and column 0 hold the headings, so cell 127 sits at layout row 8 and column
        // 16, which gives 7 and 15.
        EXPECT_EQ(row - 1, i / 16);
        EXPECT_EQ(column - 1, i % 16);
        EXPECT_EQ(c->text(), QString());
        EXPECT_EQ(c->maxLength(), 2);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("ICLabel110(22)"))->text(), QStringLiteral("00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("ICLabel110(29)"))->text(), QStringLiteral("07"));
    EXPECT_NE(find<QLabel>(QStringLiteral("ICLabel110(43)")), nullptr);
}

TEST_F(ContactPage, Sle4442BoxesStartWithTheirDesignTexts)
{
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("SL4442Add1"))->text(), QStringLiteral("00"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("SL4442Long"))->text(), QStringLiteral("80"));
    // Two characters are enough for one byte in hexadecimal.
    for (const char* name : {"SL4442Pass1", "SL4442Pass2", "SL4442Pass3", "SL4442Add1", "SL4442Long"})
        EXPECT_EQ(find<QLineEdit>(QLatin1String(name))->maxLength(), 2) << name;
    EXPECT_EQ(find<QPushButton>(QStringLiteral("SL4442ReadAnquan"))->text(), QStringLiteral("读 PSC"));
}

TEST_F(ContactPage, At1608ListsShowTheirFirstRows)
{
    EXPECT_EQ(page().ATC1608PassModel1->currentText(), QStringLiteral("一区读密码"));
    // Eight zones with a read and a write password each make 16 rows, so index 15 is the write
    // password of zone eight.
    EXPECT_EQ(page().ATC1608PassModel1->count(), 16);
    EXPECT_EQ(page().ATC1608PassModel1->itemText(15), QStringLiteral("八区写密码"));
    EXPECT_EQ(page().ATC1608AreaModel1->currentText(), QStringLiteral("一区"));
    EXPECT_EQ(page().ATC1608AreaModel1->itemText(8), QStringLiteral("设置区"));
}

TEST_F(ContactPage, PowerTestsThePortFirst)
{
    for (const char* b : {"PowerOnBtn", "PowerOffBtn"}) {
        ui.clear();
        click(QLatin1String(b));
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口")) << b;
    }
    // Nothing was cleared between the clicks, so this one check covers both buttons.
    EXPECT_TRUE(framesSent().empty());
}

TEST_F(ContactPage, PowerOnAndOff)
{
    connect();
    struct Case {
        const char* button;
        uint8_t op;
        char letter;
        const char* text;  // nullptr: no box
        const char* title;
    };
    const Case cases[] = {
        {"PowerOnBtn", 0x30, 'Y', "上电成功", "上电"},
        {"PowerOnBtn", 0x30, 'W', "卡不在允许操作的位置上", "上电"},
        {"PowerOnBtn", 0x30, 'N', "上电失败", "上电"},
        {"PowerOnBtn", 0x30, 'E', nullptr, nullptr},
        {"PowerOffBtn", 0x31, 'Y', "下电成功", "下电"},
        {"PowerOffBtn", 0x31, 'W', "卡不在允许操作的位置上", "下电"},
        {"PowerOffBtn", 0x31, 'N', "下电失败", "下电"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.letter);
        ui.clear();
        sim->clearReceived();
        // The letter is the third byte here, at offset 2, after the class and the echoed op.
        script(0x33, {0x33, c.op, uint8_t(c.letter)});
        click(QLatin1String(c.button));
        // Comparing the whole list also catches a repeated or an extra frame. The count 2 stands
        // for the class and the op, as these commands have no parameters.
        EXPECT_EQ(framesSent(), std::vector<Bytes>{withBcc({0x02, 0x00, 0x02, 0x33, c.op, 0x03})});
        // Has to leave the round here, because the checks below index the first box.
        if (!c.text) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.text));
        EXPECT_EQ(ui.boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    }
}

TEST_F(ContactPage, PowerAgainstTheCard)
{
    connect();
    // No script is set in this test, so the letter comes from the state of the simulated card.
    click(QStringLiteral("PowerOnBtn"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("上电成功"));
    ui.clear();
    card().present = false;
    click(QStringLiteral("PowerOffBtn"));
    EXPECT_TRUE(ui.boxes.empty());  // the reader's no-card letter has no text here
}

}  // namespace
