#include "ContactFixture.h"

#include "platform/ScrollingPage.h"
#include "reader/contactless/MifarePage.h"
#include "support/FitCheck.h"
#include "support/WindowSystemInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// Opens c's context menu.
QMenu* openContextMenu(HexByteCell* c)
{
    clickThroughTheWindowSystem(c, Qt::RightButton);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The grid's cell rules on a shown, active console, keys going wherever the focus is.
class HexByteCellGrid : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        bringForward(main->contactPage);
        ASSERT_TRUE(activate(main.get()));
    }
    // Each fails its test where the focus is not where the step needs it.
    [[nodiscard]] ::testing::AssertionResult focusCell(int i)
    {
        cell(i)->setFocus();
        if (QApplication::focusWidget() == cell(i)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell " << i << " did not take the focus";
    }
    [[nodiscard]] ::testing::AssertionResult key(Qt::Key k)
    {
        QWidget* f = focused();
        if (!f) return ::testing::AssertionFailure() << "nothing has the focus to take the key";
        QTest::keyClick(f, k);
        return ::testing::AssertionSuccess();
    }
    [[nodiscard]] ::testing::AssertionResult type(const QString& text)
    {
        for (QChar c : text) {
            QWidget* f = focused();
            if (!f) return ::testing::AssertionFailure() << "nothing has the focus to take '" << QString(c).toStdString() << "'";
            QTest::keyClicks(f, QString(c));
        }
        return ::testing::AssertionSuccess();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

TEST_F(HexByteCellGrid, TypedDigitsFillConsecutiveCellsAndWrapFrom127To0)
{
    ASSERT_TRUE(focusCell(0));
    ASSERT_TRUE(type(QStringLiteral("a")));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(focused(), cell(0));
    ASSERT_TRUE(type(QStringLiteral("b1")));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("AB"));
    EXPECT_EQ(cell(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), cell(1));

    cell(0)->setText(QStringLiteral("77"));  // code moves the focus on as well
    cell(127)->setText(QStringLiteral("33"));
    ASSERT_TRUE(focusCell(127));
    EXPECT_EQ(cell(127)->selectedText(), QStringLiteral("33"));
    ASSERT_TRUE(type(QStringLiteral("f0")));  // the selected text is replaced
    EXPECT_EQ(cell(127)->text(), QStringLiteral("F0"));
    EXPECT_EQ(focused(), cell(0));
    EXPECT_EQ(cell(0)->selectedText(), QStringLiteral("77"));
    ASSERT_TRUE(type(QStringLiteral("9")));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("9"));
}

TEST_F(HexByteCellGrid, APastedTextIsHeldToTwoCharacters)
{
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    ASSERT_TRUE(focusCell(20));
    QTest::keyClick(cell(20), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(20)->text(), QStringLiteral("12"));
    EXPECT_EQ(focused(), cell(21));
}

TEST_F(HexByteCellGrid, KeysOtherThanHexDigitsAreDiscarded)
{
    ASSERT_TRUE(focusCell(5));
    ASSERT_TRUE(type(QStringLiteral("g z-")));
    EXPECT_EQ(cell(5)->text(), QString());
    ASSERT_TRUE(type(QStringLiteral("c")));
    ASSERT_TRUE(key(Qt::Key_Backspace));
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
        ASSERT_TRUE(focusCell(c.from));
        ASSERT_TRUE(type(QStringLiteral("7")));
        ASSERT_TRUE(key(c.key));
        EXPECT_EQ(cell(c.from)->text(), QStringLiteral("07"));
        EXPECT_EQ(focused(), cell(c.to));
        // An empty cell stays empty and is passed all the same.
        ASSERT_TRUE(focusCell(c.from + (c.from == 127 ? -1 : 1)));
        cell(c.from)->clear();
        ASSERT_TRUE(focusCell(c.from));
        ASSERT_TRUE(key(c.key));
        EXPECT_EQ(cell(c.from)->text(), QString());
        EXPECT_EQ(focused(), cell(c.to));
    }
}

TEST_F(HexByteCellGrid, LeavingPadsAndEscEmptiesKeepingTheFocus)
{
    ASSERT_TRUE(focusCell(20));
    ASSERT_TRUE(type(QStringLiteral("7")));
    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(cell(20)->text(), QStringLiteral("07"));
    EXPECT_NE(focused(), cell(20));

    ASSERT_TRUE(focusCell(30));
    ASSERT_TRUE(type(QStringLiteral("c")));
    main->contactPage->PowerOnBtn->setFocus();  // a click elsewhere
    EXPECT_EQ(cell(30)->text(), QStringLiteral("0C"));

    cell(40)->setText(QStringLiteral("AB"));
    ASSERT_TRUE(focusCell(40));
    ASSERT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(cell(40)->text(), QString());
    EXPECT_EQ(focused(), cell(40));
}

// A cell sees only the moves of the focus within the console, wherever the console has such
// cells: the contact grid, the MIFARE data cells and the key boxes. Each way starts with "7"
// typed into the cell. The focus moving on to another control completes the cell, however the
// window system orders the events of a return to the console; the window losing the focus to
// another program, or to the cell's own context menu, and coming back leaves the cell as it was,
// so the next digit joins the first, unless code wrote the cell meanwhile.
TEST_F(HexByteCellGrid, OnlyAMoveOfTheFocusWithinTheConsoleCompletesACell)
{
    QWidget otherProgram;
    otherProgram.resize(200, 100);
    const auto away = [&] { return activate(&otherProgram); };
    const auto back = [&] { return activate(main.get()); };
    const auto inView = [](QWidget* w) {
        if (QScrollArea* page = scrollAreaHolding(w)) page->ensureWidgetVisible(w);
    };
    struct Way {
        const char* name;
        std::function<void(HexByteCell*)> leave;
        bool completes;
        const char* afterSix;  // the cell's text once "6" is typed after a return to it
        const char* onReturn = "7";  // its text as the focus comes back to it
    };
    const Way ways[] = {
        {"Tab", [](HexByteCell* c) { QTest::keyClick(c, Qt::Key_Tab); }, true, nullptr},
        {"Shift+Tab", [](HexByteCell* c) { QTest::keyClick(c, Qt::Key_Backtab, Qt::ShiftModifier); }, true, nullptr},
        {"a click on another control",
         [&](HexByteCell* c) {
             inView(c->next());
             QTest::mouseClick(c->next(), Qt::LeftButton, Qt::NoModifier, c->next()->rect().center());
             EXPECT_EQ(QApplication::focusWidget(), c->next());
         },
         true, nullptr},
        {"another program, then back",
         [&](HexByteCell*) {
             ASSERT_TRUE(away());
             ASSERT_TRUE(back());
         },
         false, "76"},
        {"another program, then back, the cursor left before the digit",
         [&](HexByteCell* c) {
             QTest::keyClick(c, Qt::Key_Home);
             ASSERT_TRUE(away());
             ASSERT_TRUE(back());
         },
         false, "67"},
        // The window system may take a line edit's selection as the windows pass the focus.
        {"another program, then back, the digit selected",
         [&](HexByteCell* c) {
             c->selectAll();
             ASSERT_TRUE(away());
             ASSERT_TRUE(back());
         },
         false, "6"},
        // As a fill or a read that lands while the console is away: the cell written, the focus
        // moved on by the write and brought back round the ring. Its cursor means nothing there,
        // and the whole text is selected, so that "6" replaces it.
        {"another program, the cell written meanwhile, then back",
         [&](HexByteCell* c) {
             ASSERT_TRUE(away());
             c->setText(QStringLiteral("5E"));
             c->setFocus(Qt::OtherFocusReason);
             ASSERT_TRUE(back());
         },
         false, "6", "5E"},
        {"another program, back, then a click on another control",
         [&](HexByteCell* c) {
             inView(c->next());
             ASSERT_TRUE(away());
             ASSERT_TRUE(back());
             EXPECT_EQ(c->text(), QStringLiteral("7")) << "back in the window";
             clickThroughTheWindowSystem(c->next(), Qt::LeftButton);
             EXPECT_EQ(QApplication::focusWidget(), c->next());
         },
         true, nullptr},
        {"another program, then a click on another control before the window is active",
         [&](HexByteCell* c) {
             inView(c->next());
             ASSERT_TRUE(away());
             clickThroughTheWindowSystem(c->next(), Qt::LeftButton);
             EXPECT_EQ(c->text(), QStringLiteral("07")) << "as soon as the click has moved the focus";
             ASSERT_TRUE(back());
             EXPECT_EQ(QApplication::focusWidget(), c->next());
         },
         true, nullptr},
        {"another program, the focus moved meanwhile, then back",
         [&](HexByteCell* c) {
             ASSERT_TRUE(away());
             c->next()->setFocus(Qt::OtherFocusReason);
             EXPECT_EQ(c->text(), QStringLiteral("7")) << "while the window is inactive";
             ASSERT_TRUE(back());
             EXPECT_EQ(QApplication::focusWidget(), c->next());
         },
         true, nullptr},
        {"the context menu, closed by Esc held and let go",
         [](HexByteCell* c) {
             QMenu* menu = openContextMenu(c);
             ASSERT_NE(menu, nullptr) << "no context menu";
             EXPECT_EQ(c->text(), QStringLiteral("7")) << "while the menu is open";
             ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Escape));
             ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
             ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Escape));  // the key's end, in the cell
         },
         false, "76"},
        {"the context menu, its select-all item chosen by Enter",
         [](HexByteCell* c) {
             QMenu* menu = openContextMenu(c);
             ASSERT_NE(menu, nullptr) << "no context menu";
             menu->setActiveAction(menu->actions().constLast());  // a line edit's menu ends with select-all
             ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Return));
             ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
             ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Return));
             EXPECT_EQ(c->selectedText(), QStringLiteral("7"));
         },
         false, "6"},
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
            ASSERT_TRUE(type(QStringLiteral("7")));
            ASSERT_NO_FATAL_FAILURE(way.leave(c));
            if (way.completes) {
                EXPECT_EQ(c->text(), QStringLiteral("07"));
                EXPECT_NE(focused(), c);
                continue;
            }
            EXPECT_EQ(c->text(), QString::fromLatin1(way.onReturn));
            ASSERT_EQ(focused(), c) << "the focus came back to the cell";
            ASSERT_TRUE(type(QStringLiteral("6")));
            EXPECT_EQ(c->text(), QString::fromLatin1(way.afterSix));
            if (focused() == c) {
                ASSERT_TRUE(key(Qt::Key_Tab));
            }
            EXPECT_EQ(c->text().size(), 2) << "once the operator moves on";
            c->clear();
        }
    }
}

// The mouse on the cell that the inactive console holds, the gesture also bringing the console
// back, acts on the cell as on the active console, whichever the window system gives first: the
// press or the window's activation; and where the window goes away again for a moment in the
// middle of the gesture, as fluxbox's focus does. Each gesture starts with "7" typed into the cell
// and one more key, and ends with "a" typed wherever the focus is.
TEST_F(HexByteCellGrid, TheMouseOnTheHeldCellActsAsOnTheActiveConsole)
{
    enum Where { BeforeTheDigit, AfterTheDigit };
    struct Gesture {
        const char* name;
        QKeyCombination last;  // the key typed after "7": End leaves the cursor after the digit
        Qt::KeyboardModifiers modifiers;  // held through the gesture
        Qt::MouseButton button;
        std::vector<std::pair<QEvent::Type, Where>> steps;
        const char* gives;
        const char* givesInTheGrid;  // whose cells admit two characters, so that a paste is cut first
    };
    constexpr auto press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease, move = QEvent::MouseMove;
    const std::vector<std::pair<QEvent::Type, Where>> clickBefore = {{press, BeforeTheDigit}, {release, BeforeTheDigit}};
    std::vector<Gesture> gestures = {
        {"a click before the digit", Qt::Key_End, {}, Qt::LeftButton, clickBefore, "A7", "A7"},
        {"Home, then a click after the digit", Qt::Key_Home, {}, Qt::LeftButton,
         {{press, AfterTheDigit}, {release, AfterTheDigit}}, "7A", "7A"},
        {"a drag across the cell", Qt::Key_End, {}, Qt::LeftButton,
         {{press, BeforeTheDigit}, {move, AfterTheDigit}, {release, AfterTheDigit}}, "A", "A"},
        {"Shift held and a click before the digit", Qt::Key_End, Qt::ShiftModifier, Qt::LeftButton, clickBefore, "A", "A"},
        // From the selection the cell was left with, though the window system took it meanwhile,
        // either way round; the pointer passing over the cell on its way is no gesture.
        {"the digit selected, then Shift held and a click before it", Qt::CTRL | Qt::Key_A, Qt::ShiftModifier,
         Qt::LeftButton, clickBefore, "A7", "A7"},
        {"the digit selected from its end back, then Shift held and a click after it", Qt::SHIFT | Qt::Key_Home,
         Qt::ShiftModifier, Qt::LeftButton, {{press, AfterTheDigit}, {release, AfterTheDigit}}, "7A", "7A"},
        {"the digit selected, the pointer brought over it, then Shift held and a click before it", Qt::CTRL | Qt::Key_A,
         Qt::ShiftModifier, Qt::LeftButton, {{move, AfterTheDigit}, {press, BeforeTheDigit}, {release, BeforeTheDigit}},
         "A7", "A7"},
        {"a double-click", Qt::Key_End, {}, Qt::LeftButton,
         {{press, BeforeTheDigit}, {release, BeforeTheDigit}, {press, BeforeTheDigit}, {release, BeforeTheDigit}}, "A", "A"},
    };
    // A paste where the window system has a selection to paste from (X11 does, offscreen has none).
    if (QGuiApplication::clipboard()->supportsSelection())
        gestures.push_back({"a middle-click before the digit, \"zz9\" in the selection", Qt::Key_End, {}, Qt::MiddleButton,
                            clickBefore, "97", "z7"});
    // How the window comes back: the gesture's steps up to backAfter, then the window activated,
    // then the rest of them.
    struct Order {
        const char* name;
        bool away;
        size_t backAfter = 0;
        bool awayAMoment = false;
    };
    const bool throughTheXServer = underAnXWindowManager();
    std::vector<Order> orders = {{"on the active console", false}};
    if (throughTheXServer) {
        orders.push_back({"on the inactive console, in the window manager's order", true});
    } else {
        orders.push_back({"the window activated, then the gesture", true, 0});
        orders.push_back({"the press, then the window activated", true, 1});
        orders.push_back({"the whole gesture, then the window activated", true, size_t(-1)});
        orders.push_back({"the press, the window back, away a moment, then the rest", true, 1, true});
    }
    QWidget otherProgram;
    MifarePage* mifare = main->mifarePage;
    for (HexByteCell* c : {cell(70), mifare->RFTextLIST[3], mifare->p[3]}) {
        bringForward(c);
        if (QScrollArea* page = scrollAreaHolding(c)) page->ensureWidgetVisible(c);
        placeInTheFarCorner(&otherProgram, c);
        const bool inTheGrid = c == cell(70);
        for (const Gesture& g : gestures) {
            std::vector<MouseStep> steps;
            for (const auto& [type, where] : g.steps)
                steps.push_back({type, g.button, QPoint(where == BeforeTheDigit ? 3 : c->width() - 4, c->height() / 2)});
            const bool doubleClick =
                std::count_if(steps.begin(), steps.end(), [](const MouseStep& s) { return s.type == QEvent::MouseButtonPress; }) > 1;
            for (const Order& o : orders) {
                SCOPED_TRACE(c->objectName().toStdString() + ", " + g.name + ", " + o.name);
                // A line edit's one timer of its own ends the time in which a press at a
                // double-click's place is a triple-click.
                const EventCount tripleClickTime(c, QEvent::Timer);
                ASSERT_TRUE(activate(main.get()));
                c->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(focused(), c);
                ASSERT_TRUE(type(QStringLiteral("7")));
                QTest::keyClick(c, g.last.key(), g.last.keyboardModifiers());
                if (g.button == Qt::MiddleButton) QGuiApplication::clipboard()->setText(QStringLiteral("zz9"), QClipboard::Selection);
                if (o.away) {
                    ASSERT_TRUE(activate(&otherProgram));
                    if (!throughTheXServer) c->deselect();  // as an X server may, as the windows pass the focus
                }
                if (throughTheXServer) {
                    ASSERT_TRUE(gestureThroughTheXServer(c, steps, g.modifiers));
                } else {
                    const size_t back = o.away ? std::min(o.backAfter, steps.size()) : steps.size();
                    gestureThroughTheWindowSystem(c, steps, g.modifiers, 0, back);
                    if (o.away) {
                        ASSERT_TRUE(activate(main.get()));
                    }
                    if (o.awayAMoment) {
                        ASSERT_TRUE(activate(&otherProgram));
                    }
                    gestureThroughTheWindowSystem(c, steps, g.modifiers, back);
                }
                ASSERT_TRUE(activate(main.get()));
                ASSERT_TRUE(type(QStringLiteral("a")));
                EXPECT_EQ(c->text().toStdString(), inTheGrid ? g.givesInTheGrid : g.gives);
                c->clear();
                static_cast<HexByteCell*>(c->next())->clear();  // where a paste moved the focus on
                // The next gesture at the same place must not be taken for a triple-click.
                if (doubleClick) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return tripleClickTime.count > 0; }, 2000)) << "the triple-click time never ended";
                }
            }
        }
    }
}

// Enter and Esc act as they come up, and only when the cell took them going down: the end of a
// key pressed elsewhere does nothing to the cell.
TEST_F(HexByteCellGrid, EnterAndEscActOnlyOnTheEndOfAKeyTheCellTook)
{
    ASSERT_TRUE(focusCell(50));
    ASSERT_TRUE(type(QStringLiteral("7")));
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, k));
        EXPECT_EQ(cell(50)->text(), QStringLiteral("7"));
        EXPECT_EQ(focused(), cell(50));
    }
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Return));
    EXPECT_EQ(focused(), cell(50)) << "not yet, as the key goes down";
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Return));
    EXPECT_EQ(cell(50)->text(), QStringLiteral("07"));
    EXPECT_EQ(focused(), cell(51));
    // Enter going down in one cell and coming up in the next moves no further.
    ASSERT_TRUE(focusCell(60));
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Return));
    cell(61)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Return));
    EXPECT_EQ(focused(), cell(61));
    // A press the cell took is forgotten once the focus leaves it: the key's end after the focus
    // came back does nothing.
    ASSERT_TRUE(type(QStringLiteral("5")));
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Escape));
    cell(62)->setFocus(Qt::OtherFocusReason);
    cell(61)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Escape));
    EXPECT_EQ(cell(61)->text(), QStringLiteral("05"));
}

// Code that writes a cell the text it holds changes nothing the operator sees.
TEST_F(HexByteCellGrid, WritingACellItsOwnTextKeepsItsSelectionAndCursor)
{
    cell(70)->setText(QStringLiteral("3C"));
    ASSERT_TRUE(focusCell(70));
    ASSERT_EQ(cell(70)->selectedText(), QStringLiteral("3C"));
    cell(70)->setText(QStringLiteral("3C"));
    EXPECT_EQ(cell(70)->selectedText(), QStringLiteral("3C"));
    cell(70)->setCursorPosition(1);
    cell(70)->setText(QStringLiteral("3C"));
    EXPECT_EQ(cell(70)->cursorPosition(), 1);
    EXPECT_EQ(focused(), cell(70));
}

// A click in a cell that has the focus puts the cursor where it falls, selecting nothing, after
// the cell's menu as after a click that gave the cell the focus: the right-click that opened the
// menu has had its release.
TEST_F(HexByteCellGrid, AClickAfterTheMenuPlacesTheCursorAsAnyOtherClickDoes)
{
    // The point of w between its two characters, as w lays its text out now.
    const auto betweenTheDigits = [](HexByteCell* w) {
        int first = -1, last = -1;
        for (int x = 0; x < w->width(); ++x) {
            if (w->cursorPositionAt(QPoint(x, w->height() / 2)) != 1) continue;
            if (first < 0) first = x;
            last = x;
        }
        return QPoint((first + last) / 2, w->height() / 2);
    };
    MifarePage* mifare = main->mifarePage;
    for (HexByteCell* c : {cell(70), mifare->RFTextLIST[3], mifare->p[2]}) {
        for (bool menu : {false, true}) {
            SCOPED_TRACE(c->objectName().toStdString() + (menu ? ", after the menu" : ", after a click"));
            bringForward(c);
            if (QScrollArea* page = scrollAreaHolding(c)) page->ensureWidgetVisible(c);
            c->setText(QStringLiteral("3C"));
            c->next()->setFocus(Qt::TabFocusReason);
            ASSERT_NE(focused(), c);
            if (menu) {
                ASSERT_NE(openContextMenu(c), nullptr) << "no context menu";
                ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyPress, Qt::Key_Escape));
                ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
                ASSERT_TRUE(keyThroughTheWindowSystem(QEvent::KeyRelease, Qt::Key_Escape));
            } else {
                clickThroughTheWindowSystem(c);
                EXPECT_EQ(c->selectedText(), QStringLiteral("3C")) << "a click that gives the focus selects all";
            }
            ASSERT_EQ(focused(), c);
            clickThroughTheWindowSystem(c, Qt::LeftButton, betweenTheDigits(c));
            EXPECT_EQ(c->cursorPosition(), 1);
            EXPECT_EQ(c->selectedText(), QString());
            EXPECT_EQ(c->text(), QStringLiteral("3C"));
        }
    }
}

TEST_F(HexByteCellGrid, AReadLeavesTheFocusAfterTheLastCellFilled)
{
    connect();
    card().mainMemory[0x10] = 0x0B;
    ASSERT_TRUE(focusCell(100));
    setBox(QStringLiteral("SL4442Add1"), QStringLiteral("10"));
    setBox(QStringLiteral("SL4442Long"), QStringLiteral("10"));
    click(QStringLiteral("SL4442ReadCenChu"));
    EXPECT_EQ(cell(0)->text(), QStringLiteral("0B"));
    EXPECT_EQ(cell(15)->text(), QStringLiteral("FF"));
    EXPECT_EQ(cell(16)->text(), QString());
    EXPECT_EQ(focused(), cell(16));
}

}  // namespace
