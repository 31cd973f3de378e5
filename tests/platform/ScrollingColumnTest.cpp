#include "platform/ScrollingColumn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window as the reader console has it: room that takes what is left, and a column of
// buttons beside it, taller than a short window.
struct ColumnWindow {
    QWidget window;
    ScrollingColumn* area = new ScrollingColumn(&window);
    QVBoxLayout* rows = new QVBoxLayout(area->column());

    ColumnWindow()
    {
        auto* root = new QHBoxLayout(&window);
        root->addWidget(new QWidget(&window), 1);
        root->addWidget(area);
        for (int i = 0; i < 12; ++i) rows->addWidget(new QPushButton(QStringLiteral("读卡器状态 %1").arg(i), area->column()));
        // A note that wraps asks for more width than it must have, as the console's notes do.
        auto* note = new QLabel(QStringLiteral(" 注意：插入卡片到位后请停留一秒钟再拔出卡片"), area->column());
        note->setWordWrap(true);
        rows->addWidget(note);
    }
    void resizeTo(QSize size)
    {
        window.resize(size);
        // Until the queued turns are through: the bar's showing, then the column's widening.
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    bool barShows() const { return area->verticalScrollBar()->isVisible(); }
    // The column is seen whole across, beside the bar where it shows, at the width it asks for.
    void expectWholeAcross(int wanted) const
    {
        EXPECT_GE(area->column()->width(), wanted);
        EXPECT_GE(area->viewport()->width(), area->column()->width());
        // Scrolled rather than squeezed: each row as tall as it asks to be.
        for (QWidget* row : area->column()->findChildren<QWidget*>())
            EXPECT_GE(row->height(), row->heightForWidth(row->width()) > 0 ? row->heightForWidth(row->width()) : row->sizeHint().height())
                << qPrintable(row->metaObject()->className());
    }
};

}  // namespace

TEST(ScrollingColumn, WidensByItsBarWhileTheBarShows)
{
    ColumnWindow w;
    w.resizeTo(QSize(700, 900));
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const int wanted = w.area->column()->sizeHint().width();
    ASSERT_FALSE(w.barShows());
    EXPECT_EQ(w.area->width(), wanted);

    struct Step {
        const char* what;
        std::function<void()> make;
        bool bar;
        bool leastWidth = false;
    };
    const Step steps[] = {
        {"the window made short", [&] { w.resizeTo(QSize(700, 150)); }, true},
        {"the window tall again", [&] { w.resizeTo(QSize(700, 900)); }, false},
        // Taller content, the window unchanged: the column's own growth brings the bar.
        {"the column grown", [&] { for (int i = 0; i < 30; ++i) w.rows->addWidget(new QLabel(QStringLiteral("行"), w.area->column()));
                                   w.resizeTo(QSize(700, 900)); }, true},
        // As narrow as the window may be, the bar showing: the column still is not squeezed.
        {"the window at its least width", [&] { w.resizeTo(QSize(w.window.minimumSizeHint().width(), 150)); }, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.make();
        ASSERT_EQ(w.barShows(), s.bar);
        w.expectWholeAcross(s.leastWidth ? w.area->column()->minimumSizeHint().width() : wanted);
        if (!s.bar) {
            EXPECT_EQ(w.area->width(), wanted);
        }
    }
}
