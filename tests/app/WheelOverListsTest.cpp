#include "app/BothConsolesFixture.h"
#include "platform/ScrollingPage.h"
#include "support/FitCheck.h"
#include "support/Wheel.h"
#include "support/WindowFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

// The operator turns the wheel to move a page that scrolls, the pointer passing over lists on
// the way: a list without the focus keeps its row, and what it fills keeps its text, while the
// page moves on; a list the operator gave the focus turns, as Qt's lists do.
class WheelOverLists : public BothConsolesFixture {
protected:
    static QStringList textsOf(const QComboBox* list, const QList<QLineEdit*>& boxes)
    {
        QStringList texts{list->currentText()};
        for (const QLineEdit* b : boxes) texts << b->text();
        return texts;
    }
};

TEST_F(WheelOverLists, AListTurnsOnlyWithTheFocusAndTheWheelMovesThePageOtherwise)
{
    const struct {
        const char* page;
        QWidget* window;
        const char* list;
        QStringList fills;  // the boxes the list's row fills
        // Where the focus is once the list turns: the MIFARE key boxes pass it along their ring
        // as the row fills them, and leave it on p1; then the second notch moves the page.
        const char* focusAfter;
    } lists[] = {
        {"射频卡(MIFARE)", main.get(), "RFPasswordList", {"p1", "p2", "p3", "p4", "p5", "p6"}, "p1"},
        {"AT88SC1604", main.get(), "ATC1604PassModel1", {"ATC1604pass1", "ATC1604pass2"}, nullptr},
        {"AT88SC1604", main.get(), "ATC1604AreaModel1", {}, nullptr},
        {"AT88SC1608", main.get(), "ATC1608PassModel1", {}, nullptr},
        {"AT88SC1608", main.get(), "ATC1608AreaModel1", {}, nullptr},
        {"ZAN-HUV/JEX", dispensers.get(), "ZANHUVFcAdd", {}, nullptr},
        {"ZAN-HUV/JEX", dispensers.get(), "cmbBautHUV", {}, nullptr},
    };
    for (const auto& l : lists) {
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(std::string(l.page) + " " + l.list + (focused ? ", with the focus" : ", without the focus"));
            QWidget* window = l.window;
            auto* list = window->findChild<QComboBox*>(QLatin1String(l.list));
            ASSERT_NE(list, nullptr);
            QList<QLineEdit*> boxes;
            for (const QString& name : l.fills) boxes << window->findChild<QLineEdit*>(name);
            ASSERT_FALSE(boxes.contains(nullptr));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            // Short enough for every one of these pages to scroll.
            window->resize(1024, 300);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() <= 300; }, 2000));
            bringForward(list);
            ASSERT_TRUE(settled(*window));
            // The operator's focus is elsewhere on the page, or on the list itself.
            QWidget* elsewhere = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar();
            (focused ? static_cast<QWidget*>(list) : elsewhere)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QScrollArea* page = scrollAreaHolding(list);
            ASSERT_NE(page, nullptr);
            QScrollBar* bar = page->verticalScrollBar();
            // The page scrolled so that the list stands in the middle of the view, or as near
            // as the page goes while it can still move both ways.
            ASSERT_GT(bar->maximum(), bar->minimum() + 1) << "the page does not scroll";
            const int middle = list->mapTo(page->widget(), list->rect().center()).y() - page->viewport()->height() / 2;
            bar->setValue(std::clamp(middle, bar->minimum() + 1, bar->maximum() - 1));
            ASSERT_TRUE(page->viewport()->rect().contains(QRect(list->mapTo(page->viewport(), QPoint(0, 0)), list->size())))
                << "the list is out of view";
            const int before = bar->value();
            const QStringList texts = textsOf(list, boxes);

            turnTheWheel(list, list->rect().center(), 2);

            if (focused && l.focusAfter) {
                EXPECT_NE(list->currentText(), texts.front()) << "the list with the focus did not turn";
                EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>(QLatin1String(l.focusAfter)));
                EXPECT_GT(bar->value(), before) << "the second notch did not move the page";
            } else if (focused) {
                EXPECT_NE(list->currentText(), texts.front()) << "the list with the focus did not turn";
                EXPECT_EQ(bar->value(), before);
                EXPECT_EQ(QApplication::focusWidget(), list);
            } else {
                EXPECT_EQ(textsOf(list, boxes), texts);
                EXPECT_GT(bar->value(), before) << "the page did not move";
                EXPECT_EQ(QApplication::focusWidget(), elsewhere) << "the wheel moved the focus";
            }
        }
    }
}
