#include "MifareFixture.h"

#include "platform/ClickBehaviour.h"
#include "platform/ScrollingPage.h"
#include "support/FitCheck.h"
#include "support/Typing.h"
#include "support/WindowSystemInput.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <functional>

class MifarePageTest : public MifareFixture {
protected:
    static bool ownEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }
    int blocksEnabled()
    {
        int n = 0;
        for (int i = 0; i < 16; ++i) n += ownEnabled(page().lockNumberCmd[size_t(i)]) ? 1 : 0;
        return n;
    }
    void showPage()
    {
        bringForward(main->mifarePage);
        ASSERT_TRUE(activate(main.get()));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

TEST_F(MifarePageTest, SectorChoiceOffersItsBlocksAndEmptiesCellsAndKeys)
{
    struct Case {
        int type, sector, blocks;
    };
    const Case cases[] = {{0, 12, 4}, {1, 31, 4}, {1, 35, 16}, {2, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " sector " << c.sector);
        page().RFCARDTYPEOption[size_t(c.type)]->click();
        page().Option1[size_t(c.type == 2 ? 1 : 2)]->click();
        if (c.type != 2) page().lockNumberCmd[2]->click();
        fillCells(QStringLiteral("11223344556677889900AABBCCDDEEFF"));
        typeKey(QStringLiteral("112233445566"));

        page().Option1[size_t(c.sector)]->click();
        EXPECT_EQ(RFSectorNo, c.sector);
        EXPECT_EQ(RFBlockNo, 100);
        EXPECT_EQ(blocksEnabled(), c.blocks);
        for (QRadioButton* b : page().lockNumberCmd) EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(cellsText(), QString());
        for (HexByteCell* k : page().p) {
            EXPECT_TRUE(k->text().isEmpty());
            EXPECT_TRUE(k->isEnabled());
        }
        EXPECT_EQ(page().Labelpass->text(), QStringLiteral("%1 扇区密码").arg(c.sector));
        EXPECT_TRUE(page().Labelpass->alignment() & Qt::AlignRight);
        EXPECT_EQ(page().Text1_0->text(), QStringLiteral("%1 扇区").arg(c.sector));
        if (c.blocks) {
            page().lockNumberCmd[size_t(c.blocks - 1)]->click();
            EXPECT_EQ(RFBlockNo, c.blocks - 1);
        }
    }
    // A type switch forgets the choice but leaves the captions of the last sector.
    page().RFCARDTYPEOption[0]->click();
    EXPECT_EQ(RFSectorNo, 100);
    EXPECT_EQ(page().Labelpass->text(), QStringLiteral("5 扇区密码"));
    EXPECT_EQ(page().Text1_0->text(), QStringLiteral("5 扇区"));
}

TEST_F(MifarePageTest, CellsWrapWithinTheCellsShown)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    struct Case {
        int type, from;
        const char* typed;  // typed text, or empty for the key
        Qt::Key key;
        int to;
        const char* text;   // the cell left behind
    };
    const Case cases[] = {
        {0, 15, "", Qt::Key_Right, 0, ""},
        {0, 0, "", Qt::Key_Left, 15, ""},
        {0, 4, "ab", Qt::Key_unknown, 5, "AB"},
        {0, 15, "7f", Qt::Key_unknown, 0, "7F"},
        {0, 3, "", Qt::Key_Return, 4, ""},
        {0, 3, "5", Qt::Key_Return, 4, "05"},
        {1, 9, "5", Qt::Key_Right, 10, "05"},
        {2, 9, "12", Qt::Key_unknown, 6, "12"},
        {2, 9, "", Qt::Key_Right, 6, ""},
        {2, 6, "c", Qt::Key_Left, 9, "0C"},
        {2, 8, "", Qt::Key_Return, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.from << " '" << c.typed << "'");
        page().RFCARDTYPEOption[size_t(c.type)]->click();
        HexByteCell* from = page().RFTextLIST[size_t(c.from)];
        from->setFocus();
        ASSERT_EQ(focused(), from);
        if (*c.typed) QTest::keyClicks(from, QLatin1String(c.typed));
        if (c.key != Qt::Key_unknown) QTest::keyClick(from, c.key);
        EXPECT_EQ(focused(), page().RFTextLIST[size_t(c.to)]);
        EXPECT_EQ(from->text(), QLatin1String(c.text));
    }
}

TEST_F(MifarePageTest, KeyBoxesFormARing)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    HexByteCell* p1 = page().p[0];
    HexByteCell* p6 = page().p[5];
    p6->clear();
    p6->setFocus();
    QTest::keyClicks(p6, QStringLiteral("c"));
    EXPECT_EQ(p6->text(), QStringLiteral("C"));
    QTest::keyClicks(p6, QStringLiteral("3"));
    EXPECT_EQ(p6->text(), QStringLiteral("C3"));
    EXPECT_EQ(focused(), p1);
    QTest::keyClick(p1, Qt::Key_Left);
    EXPECT_EQ(focused(), p6);
    QTest::keyClick(p6, Qt::Key_Return);
    EXPECT_EQ(focused(), p1);
    QTest::keyClick(p1, Qt::Key_Escape);
    EXPECT_EQ(p1->text(), QString());
    QTest::keyClicks(p1, QStringLiteral("g a"));
    EXPECT_EQ(p1->text(), QStringLiteral("A"));
    page().p[1]->setFocus();
    EXPECT_EQ(p1->text(), QStringLiteral("0A"));
}

TEST_F(MifarePageTest, CellsAndKeyBoxesKeepTheLastTwoCharacters)
{
    // Whatever comes in (pasted, or a third character typed), a cell or key box keeps its last
    // two characters and passes the focus on.
    ASSERT_NO_FATAL_FAILURE(showPage());
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    struct Case {
        const char* what;
        HexByteCell* box;
        QWidget* next;
        const char* held;  // before the keys, cursor at the end; empty: the box starts empty
        bool paste;        // Ctrl+V, or else "C" typed
        const char* text;
    };
    const Case cases[] = {
        {"cell pasted", page().RFTextLIST[4], page().RFTextLIST[5], "", true, "34"},
        {"cell typed", page().RFTextLIST[15], page().RFTextLIST[0], "AB", false, "BC"},
        {"key box pasted", page().p[2], page().p[3], "", true, "34"},
        {"key box typed", page().p[5], page().p[0], "AB", false, "BC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.box->setText(QLatin1String(c.held));
        c.box->setFocus();
        ASSERT_EQ(focused(), c.box);
        QTest::keyClick(c.box, Qt::Key_End);
        if (c.paste) QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        else QTest::keyClicks(c.box, QStringLiteral("C"));
        EXPECT_EQ(c.box->text().toStdString(), c.text);
        EXPECT_EQ(focused(), c.next);
    }
}

TEST_F(MifarePageTest, ThePresetRowFillsTheBoxesAgainWhenChosenAgain)
{
    EXPECT_EQ(page().RFPasswordList->currentIndex(), 0);  // chosen by the console's load
    EXPECT_EQ(page().p[0]->text(), QStringLiteral("7B"));
    EXPECT_EQ(page().p[5]->text(), QStringLiteral("2A"));
    page().Option1[1]->click();
    EXPECT_TRUE(page().p[0]->text().isEmpty());
    EXPECT_EQ(page().RFPasswordList->currentIndex(), 0);
    presetRow(0);
    QString key;
    for (HexByteCell* k : page().p) key += k->text();
    EXPECT_EQ(key, QStringLiteral("7B3E95C1D02A"));
}

// A pick fills the boxes once, by any road: the fill hands the focus round the ring back to the
// first box with its text selected, so the operator's next keys type the key over it. (A second
// fill behind the first would leave that text unselected, and the keys would join it.)
TEST_F(MifarePageTest, APickFillsTheBoxesOnceReadyToBeTypedOver)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    QComboBox* list = page().RFPasswordList;
    struct Pick {
        const char* how;
        std::function<void()> pick;
        int row;
    };
    const Pick picks[] = {
        {"from the popup, a new row", [list] { ASSERT_TRUE(pickFromThePopup(list, 1)); }, 1},
        {"from the popup, the row shown", [list] { ASSERT_TRUE(pickFromThePopup(list, 1)); }, 1},
        {"by the keyboard", [list] {
             list->setFocus(Qt::TabFocusReason);
             QTest::keyClick(list, Qt::Key_Down);
         }, 2},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.how);
        page().Option1[3]->click();  // empties the boxes
        ASSERT_NO_FATAL_FAILURE(p.pick());
        const QString row = list->itemText(p.row);
        QString key;
        for (HexByteCell* k : page().p) key += k->text();
        EXPECT_EQ(key, row);
        ASSERT_EQ(focused(), page().p[0]);
        EXPECT_EQ(page().p[0]->selectedText(), row.left(2));
        typeKeys(focused(), QStringLiteral("1"));
        typeKeys(focused(), QStringLiteral("2"));
        EXPECT_EQ(page().p[0]->text(), QStringLiteral("12"));
        EXPECT_EQ(focused(), page().p[1]);
    }
}

// A pick of the row shown after a box was typed over writes the other boxes their own texts:
// the focus stops after the last box that changed, with its text selected, so the next two
// digits the operator types replace it and the focus moves on.
TEST_F(MifarePageTest, ARepickOfTheRowShownIsTypedOverCleanly)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    QComboBox* list = page().RFPasswordList;
    const auto typeAtTheFocus = [this](const QString& text) {
        for (QChar c : text) typeKeys(focused(), QString(c));
    };
    for (int typedOver : {0, 3}) {
        SCOPED_TRACE("p" + std::to_string(typedOver + 1) + " typed over");
        page().Option1[3]->click();  // empties the boxes
        ASSERT_TRUE(pickFromThePopup(list, 1));
        const QString row = list->itemText(1);
        page().p[size_t(typedOver)]->setFocus(Qt::TabFocusReason);
        typeAtTheFocus(QStringLiteral("99"));
        ASSERT_EQ(page().p[size_t(typedOver)]->text(), QStringLiteral("99"));
        ASSERT_TRUE(pickFromThePopup(list, 1));
        QString key;
        for (HexByteCell* k : page().p) key += k->text();
        ASSERT_EQ(key, row);
        auto* box = qobject_cast<HexByteCell*>(focused());
        ASSERT_NE(box, nullptr) << "the focus left the key boxes for " << focused()->objectName().toStdString();
        EXPECT_EQ(box, page().p[size_t(typedOver + 1)]) << "the box after the one that changed";
        EXPECT_EQ(box->selectedText(), box->text());
        typeAtTheFocus(QStringLiteral("12"));
        EXPECT_EQ(box->text(), QStringLiteral("12"));
        EXPECT_EQ(focused(), box->next());
    }
}

// A click that brings the console back from another program and presses a command completes
// the cell the operator left, before the command reads it, in either order of the window
// system's events: the window activated and then the click, or the click first (as fluxbox
// delivers it, and as a display with no window manager does). Under a window manager the click
// goes through the X server, for the window manager to activate the window in its own order.
TEST_F(MifarePageTest, AClickThatBringsTheConsoleBackSendsTheCompletedCell)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    QPushButton* write = page().CmdRwrite;
    if (QScrollArea* view = scrollAreaHolding(write)) view->ensureWidgetVisible(write);
    QWidget otherProgram;
    placeInTheFarCorner(&otherProgram, write);
    std::vector<uint8_t> block{0x01, 0x01};
    block.insert(block.end(), 15, 0x11);
    block.push_back(0x0A);
    for (bool activatedFirst : {true, false}) {
        SCOPED_TRACE(activatedFirst ? "window activated, then the click" : "the click on the inactive window");
        choose(0, 1, 1);
        fillCells(QStringLiteral("11").repeated(15));
        page().RFTextLIST[15]->setFocus(Qt::TabFocusReason);
        typeKeys(focused(), QStringLiteral("a"));
        ASSERT_EQ(page().RFTextLIST[15]->text(), QStringLiteral("A"));
        ASSERT_TRUE(activate(&otherProgram));
        start();
        if (activatedFirst) {
            ASSERT_TRUE(activate(main.get()));
        }
        if (QScrollArea* view = scrollAreaHolding(write)) view->ensureWidgetVisible(write);
        if (underAnXWindowManager()) {
            ASSERT_TRUE(gestureThroughTheXServer(write, clickAt(write->rect().center())));
            ASSERT_TRUE(QTest::qWaitFor([this] { return !framesSent().empty(); })) << "the click pressed nothing";
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        } else {
            clickThroughTheWindowSystem(write);
        }
        EXPECT_EQ(page().RFTextLIST[15]->text(), QStringLiteral("0A"));
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{frame(0x34, block)});
        ASSERT_TRUE(activate(main.get()));
    }
}

TEST_F(MifarePageTest, AReadPutsTheFocusOnItsFirstCell)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    struct Case {
        int type, sector, block, first;
    };
    for (const Case& c : {Case{0, 1, 1, 0}, Case{2, 4, -1, 6}}) {
        SCOPED_TRACE(c.type);
        choose(c.type, c.sector, c.block);
        cards().classic.authSector = c.sector;
        page().p[2]->setFocus();
        start();
        page().CmdRread->click();
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读数据成功"));
        EXPECT_EQ(focused(), page().RFTextLIST[size_t(c.first)]);
    }
}

TEST_F(MifarePageTest, ChoosingARowFromCodeFillsTheBoxes)
{
    chooseRow(page().RFPasswordList, 2);
    QString key;
    for (HexByteCell* k : page().p) key += k->text();
    EXPECT_EQ(key, QStringLiteral("C6194E0A73D8"));
}

TEST_F(MifarePageTest, PresetKeysComeFromTheSettingsFile)
{
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZAN"), QStringLiteral("zan-console"));
        s.setValue(QStringLiteral("MifarePresetKeys/Key2"), QStringLiteral("A0A1A2A3A4A5"));
    }
    ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("ZAN/zan-console.ini"))));
    main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
    QStringList rows;
    for (int i = 0; i < page().RFPasswordList->count(); ++i) rows << page().RFPasswordList->itemText(i);
    EXPECT_EQ(rows, (QStringList{"7B3E95C1D02A", "A0A1A2A3A4A5", "C6194E0A73D8"}));
}
