#include "platform/FocusInView.h"
#include "reader/link/HexByteCell.h"
#include "support/Wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>

namespace {

// A 200x200 view on a 1000x1000 page, with a button at its top left that the focus leaves from.
QScrollArea* area(QWidget* parent)
{
    auto* a = new QScrollArea(parent);
    a->setFrameShape(QFrame::NoFrame);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setFixedSize(1000, 1000);
    a->setWidget(page);
    return a;
}

QPoint scrolled(const QScrollArea* a) { return {a->horizontalScrollBar()->value(), a->verticalScrollBar()->value()}; }

}  // namespace

// The focus arrives by Tab or from the program; the view scrolls the least that shows the
// box whole, or its start where it does not fit, and a view inside a view scrolls first.
TEST(FocusInView, TheViewsScrollTheLeastThatShowsTheFocusedBoxWhole)
{
    keepFocusInView();
    const struct {
        const char* name;
        QRect box;           // on the page that holds it
        int lines;           // typed into it, the cursor after the last
        bool inInnerView;    // a 200x100 view at 0,600 on the outer page holds the box
        QPoint scrolledFrom; // the outer view, before the focus moves
        bool byTab;
        QPoint inner, outer;  // the views afterwards
    } cases[] = {
        {"below", {50, 500, 100, 30}, 1, false, {0, 0}, true, {}, {0, 330}},
        {"above", {50, 100, 100, 30}, 1, false, {0, 400}, false, {}, {0, 100}},
        {"to the right", {400, 50, 100, 30}, 1, false, {0, 0}, true, {}, {300, 0}},
        {"to the left", {100, 50, 100, 30}, 1, false, {300, 0}, true, {}, {100, 0}},
        {"in view", {50, 50, 100, 30}, 1, false, {0, 20}, true, {}, {0, 20}},
        {"wider than the view", {600, 20, 300, 30}, 1, false, {0, 0}, false, {}, {600, 0}},
        {"taller than the view, its cursor at the end", {0, 300, 150, 400}, 50, false, {0, 0}, true, {}, {0, 300}},
        {"inside an inner view", {0, 300, 100, 30}, 1, true, {0, 0}, true, {0, 230}, {0, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea* outer = area(nullptr);
        outer->resize(200, 200);
        auto* start = new QPushButton(QStringLiteral("start"), outer->widget());
        QWidget* holder = outer->widget();
        QScrollArea* inner = nullptr;
        if (c.inInnerView) {
            inner = area(outer->widget());
            inner->setGeometry(0, 600, 200, 100);
            inner->setFocusPolicy(Qt::NoFocus);  // Tab goes from start to the box
            holder = inner->widget();
        }
        auto* box = new QPlainTextEdit(holder);
        box->setGeometry(c.box);
        for (int i = 1; i < c.lines; ++i) box->appendPlainText(QString::number(i));
        box->moveCursor(QTextCursor::End);
        outer->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(outer));
        start->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        outer->horizontalScrollBar()->setValue(c.scrolledFrom.x());
        outer->verticalScrollBar()->setValue(c.scrolledFrom.y());

        if (c.byTab) QTest::keyClick(start, Qt::Key_Tab);
        else box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(scrolled(outer), c.outer);
        if (inner) {
            EXPECT_EQ(scrolled(inner), c.inner);
        }
        delete outer;
    }
}

namespace {

// A window with a button above and below a 200x200 view onto a 1000x1000 page. The page holds,
// in the order of the focus chain: a button and a label with its shortcut at the top, a hex cell
// below them that moves on to the line edit after two digits, the line edit, a list and a
// button at the bottom. Tab and Shift+Tab from the buttons outside reach the page's ends from a
// widget that the view does not hold, so only the focus rule can bring them into view.
struct Page {
    Page()
    {
        window = new QWidget;
        window->resize(200, 260);
        above = new QPushButton(QStringLiteral("above"), window);
        above->setGeometry(0, 0, 200, 30);
        view = area(window);
        view->setGeometry(0, 30, 200, 200);
        QWidget* page = view->widget();
        first = new QPushButton(QStringLiteral("first"), page);
        first->setGeometry(0, 0, 100, 30);
        auto* label = new QLabel(QStringLiteral("&Box"), page);
        label->setGeometry(100, 0, 100, 30);
        cell = new HexByteCell(page);
        cell->setGeometry(0, 40, 40, 30);
        box = new QLineEdit(QStringLiteral("0123456789"), page);
        box->setGeometry(50, 500, 100, 30);
        label->setBuddy(box);
        cell->setNeighbours(box, nullptr);
        list = new QComboBox(page);
        list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        list->setGeometry(50, 700, 100, 30);
        last = new QPushButton(QStringLiteral("last"), page);
        last->setGeometry(0, 960, 100, 30);
        below = new QPushButton(QStringLiteral("below"), window);
        below->setGeometry(0, 230, 200, 30);
        QWidget* chain[] = {above, first, cell, box, list, last, below};
        for (size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    ~Page() { delete window; }

    QWidget* window;
    QScrollArea* view;
    QPushButton *above, *first, *last, *below;
    HexByteCell* cell;
    QLineEdit* box;
    QComboBox* list;
};

// Whether the whole of w shows in the view.
bool wholeInView(const QScrollArea* view, const QWidget* w)
{
    const QRect r(w->mapTo(view->widget(), QPoint(0, 0)), w->size());
    return QRect(scrolled(view), view->viewport()->size()).contains(r);
}

// Where the page stands when only the top 8 px of w show, at the view's bottom edge.
int topEdgeAtTheBottom(Page& p, const QWidget* w)
{
    return w->mapTo(p.view->widget(), QPoint(0, 0)).y() + 8 - p.view->viewport()->height();
}

// Shows the page and waits until its window has the keyboard and the focus has settled where
// the window's activation put it.
testing::AssertionResult shown(Page& p)
{
    p.window->show();
    if (!QTest::qWaitForWindowActive(p.window)) return testing::AssertionFailure() << "never active";
    QApplication::processEvents();
    return testing::AssertionSuccess();
}

}  // namespace

// The view follows the focus where the keyboard or the program moved it, and only there: where
// the pointer gave the focus, or the focus came back to where it was, the operator put the page
// where it is.
TEST(FocusInView, OnlyTheKeyboardAndTheProgramsOwnMovesScrollTheView)
{
    keepFocusInView();
    const struct {
        const char* how;
        bool follows;
        std::function<std::pair<QWidget*, int>(Page&)> before;  // the control with the focus first, and where the page stands
        std::function<QWidget*(Page&)> arrive;                  // moves the focus; returns the control it reaches
    } cases[] = {
        {"Tab from outside the view", true, [](Page& p) { return std::pair<QWidget*, int>(p.above, 800); },
         [](Page& p) {
             QTest::keyClick(p.above, Qt::Key_Tab);
             return p.first;
         }},
        {"Shift+Tab from outside the view", true, [](Page& p) { return std::pair<QWidget*, int>(p.below, 0); },
         [](Page& p) {
             QTest::keyClick(p.below, Qt::Key_Backtab, Qt::ShiftModifier);
             return p.last;
         }},
        {"the shortcut of its label", true, [](Page& p) { return std::pair<QWidget*, int>(p.first, 0); },
         [](Page& p) {
             QTest::keyClick(p.first, Qt::Key_B, Qt::AltModifier);
             return p.box;
         }},
        {"the program's own move: two digits in a cell", true, [](Page& p) { return std::pair<QWidget*, int>(p.cell, 0); },
         [](Page& p) {
             QTest::keyClicks(p.cell, QStringLiteral("3F"));
             return p.box;
         }},
        {"a click on a box partly in view", false, [](Page& p) { return std::pair(p.first, topEdgeAtTheBottom(p, p.box)); },
         [](Page& p) {
             QTest::mouseClick(p.box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 4));
             return p.box;
         }},
        // Qt's own boxes that the wheel gives the focus to; the consoles' lists take none from it.
        {"the wheel over a box partly in view that takes the focus from it", false,
         [](Page& p) {
             p.box->setFocusPolicy(Qt::WheelFocus);
             p.view->verticalScrollBar()->setEnabled(false);  // the page does not move by the turn itself
             return std::pair(static_cast<QWidget*>(p.first), topEdgeAtTheBottom(p, p.box));
         },
         [](Page& p) {
             turnTheWheel(p.box, QPoint(10, 4), 1);
             return p.box;
         }},
        {"the window activated again", false, [](Page& p) { return std::pair<QWidget*, int>(p.box, 0); },
         [](Page& p) {
             QWidget other;
             other.resize(100, 100);
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
             p.window->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(p.window));
             return p.box;
         }},
        {"a list's popup closed", false, [](Page& p) { return std::pair(static_cast<QWidget*>(p.list), topEdgeAtTheBottom(p, p.list)); },
         [](Page& p) {
             p.list->showPopup();
             QWidget* popup = QApplication::activePopupWidget();
             // Offscreen, the window system takes in the popup's activation later: wait for it.
             EXPECT_TRUE(popup && QTest::qWaitFor([popup] { return QGuiApplication::focusWindow() == popup->windowHandle(); }));
             if (popup) QTest::keyClick(popup, Qt::Key_Escape);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
             EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == p.window->windowHandle(); }));
             return p.list;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Page p;
        ASSERT_TRUE(shown(p));
        const auto [focus, y] = c.before(p);
        focus->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        p.view->verticalScrollBar()->setValue(y);
        ASSERT_EQ(scrolled(p.view).y(), y);
        QWidget* reached = c.arrive(p);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), reached);
        if (c.follows) {
            EXPECT_TRUE(wholeInView(p.view, reached)) << "page at " << scrolled(p.view).y();
        } else {
            EXPECT_EQ(scrolled(p.view).y(), y);
        }
    }
}

// A click on a text box that shows only 8 px at an edge of the view, the hand moving 1 px on
// the screen while the button is down: the page stays where it is, so the press and the release
// fall where the operator pointed; nothing is selected and the cursor is where the click landed.
TEST(FocusInView, AClickOnABoxAtTheEdgeOfTheViewSelectsNothing)
{
    keepFocusInView();
    const QString text = QStringLiteral("0123456789abcdefghij\n0123456789\nabcdefghij\n0123456789");
    for (const bool multiLine : {false, true}) {
        for (const bool atTheBottom : {true, false}) {
            SCOPED_TRACE(std::string(multiLine ? "a track box" : "a line edit") + (atTheBottom ? " at the bottom edge" : " at the top edge"));
            Page p;
            QWidget* box = p.box;
            QPlainTextEdit* lines = nullptr;
            if (multiLine) {
                lines = new QPlainTextEdit(text, p.view->widget());
                lines->setGeometry(50, 300, 150, 100);
                box = lines;
            }
            ASSERT_TRUE(shown(p));
            const int y = atTheBottom ? topEdgeAtTheBottom(p, box) : box->mapTo(p.view->widget(), QPoint(0, box->height() - 8)).y();
            p.view->verticalScrollBar()->setValue(y);
            ASSERT_EQ(scrolled(p.view).y(), y);
            // Where the events go: a multi-line box takes them in its viewport.
            QWidget* target = lines ? lines->viewport() : box;
            const QPoint at = target->mapFrom(box, QPoint(60, atTheBottom ? 6 : box->height() - 3));
            const int landed = lines ? lines->cursorForPosition(at).position() : p.box->cursorPositionAt(at);
            const QPoint onScreen = target->mapToGlobal(at);

            QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
            const QPoint moved = target->mapFromGlobal(onScreen + QPoint(1, 0));
            QTest::mouseMove(target, moved);
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, moved);
            QApplication::processEvents();

            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(scrolled(p.view).y(), y);
            if (lines) {
                EXPECT_FALSE(lines->textCursor().hasSelection()) << lines->textCursor().selectedText().toStdString();
                EXPECT_EQ(lines->textCursor().position(), landed) << "of " << text.size();
                EXPECT_EQ(lines->toPlainText(), text);
            } else {
                EXPECT_FALSE(p.box->hasSelectedText()) << p.box->selectedText().toStdString();
                EXPECT_EQ(p.box->cursorPosition(), landed) << "of " << p.box->text().size();
                EXPECT_EQ(p.box->text(), QStringLiteral("0123456789"));
            }
        }
    }
}
