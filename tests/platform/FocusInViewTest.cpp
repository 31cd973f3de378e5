#include "platform/FocusInView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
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
