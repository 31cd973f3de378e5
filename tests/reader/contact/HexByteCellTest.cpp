#include "ContactFixture.h"

#include "platform/ScrollingPage.h"
#include "reader/contactless/MifarePage.h"
#include "support/FitCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

namespace {

// A right-click in the middle of w as the window system delivers it, which opens its context
// menu.
void rightClick(QWidget* w)
{
    QWindow* window = w->window()->windowHandle();
    const QPoint at = w->rect().center();
    const QPointF local = w->mapTo(w->window(), at), global = w->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::RightButton, Qt::RightButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton, Qt::RightButton, QEvent::MouseButtonRelease);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// The grid's cell rules on a shown, active console, keys going wherever the focus is.
class HexByteCellGrid : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        bringForward(main->contactPage);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void focusCell(int i)
    {
        cell(i)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), cell(i));
    }
    void key(Qt::Key k)
    {
        QWidget* f = focused();
        ASSERT_NE(f, nullptr) << "nothing has the focus to take the key";
        QTest::keyClick(f, k);
    }
    void type(const QString& text)
    {
        for (QChar c : text) {
            QWidget* f = focused();
            ASSERT_NE(f, nullptr) << "nothing has the focus to take '" << QString(c).toStdString() << "'";
            QTest::keyClicks(f, QString(c));
        }
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

TEST_F(HexByteCellGrid, TypedDigitsFillConsecutiveCellsAndWrapFrom127To0)
{
    focusCell(0);
    type(QStringLiteral("a"));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(focused(), cell(0));
    type(QStringLiteral("b1"));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("AB"));
    EXPECT_EQ(cell(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), cell(1));

    cell(0)->setText(QStringLiteral("77"));  // code moves the focus on as well
    cell(127)->setText(QStringLiteral("33"));
    focusCell(127);
    EXPECT_EQ(cell(127)->selectedText(), QStringLiteral("33"));
    type(QStringLiteral("f0"));  // the selected text is replaced
    EXPECT_EQ(cell(127)->text(), QStringLiteral("F0"));
    EXPECT_EQ(focused(), cell(0));
    EXPECT_EQ(cell(0)->selectedText(), QStringLiteral("77"));
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("9"));
}

TEST_F(HexByteCellGrid, APastedTextIsHeldToTwoCharacters)
{
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    focusCell(20);
    QTest::keyClick(cell(20), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(20)->text(), QStringLiteral("12"));
    EXPECT_EQ(focused(), cell(21));
}

TEST_F(HexByteCellGrid, KeysOtherThanHexDigitsAreDiscarded)
{
    focusCell(5);
    type(QStringLiteral("g z-"));
    EXPECT_EQ(cell(5)->text(), QString());
    type(QStringLiteral("c"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(5)->text(), QString());
    EXPECT_EQ(focused(), cell(5));
}

TEST_F(HexByteCellGrid, MovesPadASingleDigitAndWrapAtTheEnds)
{
    struct Case {
        const char* name;
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {"Right", 10, Qt::Key_Right, 11}, {"Left", 10, Qt::Key_Left, 9},   {"Enter", 10, Qt::Key_Return, 11},
        {"Right wraps", 127, Qt::Key_Right, 0}, {"Enter wraps", 127, Qt::Key_Return, 0},
        {"Left wraps", 0, Qt::Key_Left, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid().clear();
        focusCell(c.from);
        type(QStringLiteral("7"));
        key(c.key);
        EXPECT_EQ(cell(c.from)->text(), QStringLiteral("07"));
        EXPECT_EQ(focused(), cell(c.to));
        // An empty cell stays empty and is passed all the same.
        focusCell(c.from + (c.from == 127 ? -1 : 1));
        cell(c.from)->clear();
        focusCell(c.from);
        key(c.key);
        EXPECT_EQ(cell(c.from)->text(), QString());
        EXPECT_EQ(focused(), cell(c.to));
    }
}

TEST_F(HexByteCellGrid, LeavingPadsAndEscEmptiesKeepingTheFocus)
{
    focusCell(20);
    type(QStringLiteral("7"));
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(20)->text(), QStringLiteral("07"));
    EXPECT_NE(focused(), cell(20));

    focusCell(30);
    type(QStringLiteral("c"));
    main->contactPage->PowerOnBtn->setFocus();  // a click elsewhere
    EXPECT_EQ(cell(30)->text(), QStringLiteral("0C"));

    cell(40)->setText(QStringLiteral("AB"));
    focusCell(40);
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(40)->text(), QString());
    EXPECT_EQ(focused(), cell(40));
}

// Leaving a cell for another control of the console completes it, wherever the console has
// such cells: the contact grid, the MIFARE data cells and the key boxes. The window losing the
// focus to another program, or to the cell's own context menu, leaves the cell where it was: the
// single digit stays as typed, and is completed once the operator, back in the cell, moves on.
TEST_F(HexByteCellGrid, OnlyAnotherControlTakingTheFocusCompletesACell)
{
    struct Way {
        const char* name;
        std::function<void(HexByteCell*)> leave;
        bool completes;
    };
    const Way ways[] = {
        {"Tab", [](HexByteCell* c) { QTest::keyClick(c, Qt::Key_Tab); }, true},
        {"Shift+Tab", [](HexByteCell* c) { QTest::keyClick(c, Qt::Key_Backtab, Qt::ShiftModifier); }, true},
        {"a click on another control",
         [](HexByteCell* c) {
             QWidget* other = c->next();
             if (QScrollArea* page = scrollAreaHolding(other)) page->ensureWidgetVisible(other);
             QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, other->rect().center());
             EXPECT_EQ(QApplication::focusWidget(), other);
         },
         true},
        {"another program's window",
         [this](HexByteCell*) {
             QWidget other;
             other.resize(200, 100);
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             main->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
         },
         false},
        {"the cell's context menu",
         [](HexByteCell* c) {
             rightClick(c);
             QWidget* menu = QApplication::activePopupWidget();
             ASSERT_NE(menu, nullptr) << "no context menu";
             ASSERT_TRUE(QTest::qWaitFor([menu] { return QGuiApplication::focusWindow() == menu->windowHandle(); }));
             EXPECT_EQ(c->text(), QStringLiteral("7")) << "while the menu is open";
             QTest::keyClick(menu, Qt::Key_Escape);
             ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
         },
         false},
    };
    const QList<HexByteCell*> cells = main->findChildren<HexByteCell*>();
    // The 128 grid cells, the 16 MIFARE data cells and the 6 key boxes.
    ASSERT_EQ(cells.size(), 128 + 16 + 6);
    for (const Way& way : ways) {
        for (HexByteCell* c : cells) {
            SCOPED_TRACE(way.name + std::string(" from ") + c->objectName().toStdString());
            bringForward(c);
            ASSERT_TRUE(c->isVisible() && c->isEnabled());
            c->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(focused(), c);
            type(QStringLiteral("7"));
            way.leave(c);
            if (way.completes) {
                EXPECT_EQ(c->text(), QStringLiteral("07"));
                EXPECT_NE(focused(), c);
                continue;
            }
            EXPECT_EQ(c->text(), QStringLiteral("7"));
            EXPECT_EQ(focused(), c) << "the focus came back to the cell";
            key(Qt::Key_Tab);
            EXPECT_EQ(c->text(), QStringLiteral("07")) << "once the operator moves on";
        }
    }
}

TEST_F(HexByteCellGrid, AReadLeavesTheFocusAfterTheLastCellFilled)
{
    connect();
    card().mainMemory[0x10] = 0x0B;
    focusCell(100);
    setBox(QStringLiteral("SL4442Add1"), QStringLiteral("10"));
    setBox(QStringLiteral("SL4442Long"), QStringLiteral("10"));
    click(QStringLiteral("SL4442ReadCenChu"));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("0B"));
    EXPECT_EQ(cell(15)->text(), QStringLiteral("FF"));
    EXPECT_EQ(cell(16)->text(), QString());
    EXPECT_EQ(focused(), cell(16));
}

}  // namespace
