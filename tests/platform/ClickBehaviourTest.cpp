#include "platform/ClickBehaviour.h"
#include "support/Typing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

// How three options stand exclusive: radio buttons among their siblings, or checkable buttons
// that only their group makes exclusive, as the tab row's tabs.
enum class Exclusive { AmongSiblings, ThroughTheirGroup };

// Three options, each counting the runs of its behaviour.
struct Options {
    explicit Options(Exclusive how)
    {
        auto* v = new QVBoxLayout(&frame);
        if (how == Exclusive::ThroughTheirGroup) group = new QButtonGroup(&frame);
        for (size_t i = 0; i < o.size(); ++i) {
            const QString caption = QStringLiteral("option %1").arg(i);
            if (group) {
                auto* b = new QToolButton(&frame);
                b->setText(caption);
                b->setCheckable(true);
                group->addButton(b);
                o[i] = b;
            } else {
                o[i] = new QRadioButton(caption, &frame);
            }
            v->addWidget(o[i]);
        }
        o[0]->setChecked(true);
        for (size_t i = 0; i < o.size(); ++i) onClickBehaviour(o[i], &frame, [this, i] { ++runs[i]; });
    }
    QWidget frame;
    QButtonGroup* group = nullptr;
    std::array<QAbstractButton*, 3> o{};
    std::array<int, 3> runs{};
};

}  // namespace

// Unchoosing an option from code runs nothing, whatever the code does to the option's flags or
// its set on the way; the option is still an option afterwards.
TEST(ClickBehaviour, UnchoosingAnOptionFromCodeRunsNothing)
{
    struct Row {
        const char* how;
        Exclusive set;
        std::function<void(Options&, QAbstractButton*)> unchoose;
    };
    const Row rows[] = {
        {"its own exclusivity lifted for the untick", Exclusive::AmongSiblings,
         [](Options&, QAbstractButton* o) {
             o->setAutoExclusive(false);
             o->setChecked(false);
             o->setAutoExclusive(true);
         }},
        {"its group's exclusivity lifted for the untick", Exclusive::ThroughTheirGroup,
         [](Options& s, QAbstractButton* o) {
             s.group->setExclusive(false);
             o->setChecked(false);
             s.group->setExclusive(true);
         }},
        // No toggle tells the rule of this untick: a click on the option must still find it
        // unchosen, and run it once.
        {"its signals blocked", Exclusive::AmongSiblings,
         [](Options&, QAbstractButton* o) {
             const QSignalBlocker quiet(o);
             o->setAutoExclusive(false);
             o->setChecked(false);
             o->setAutoExclusive(true);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        Options s(r.set);
        s.o[1]->click();
        ASSERT_EQ(s.runs, (std::array<int, 3>{0, 1, 0}));
        r.unchoose(s, s.o[1]);
        EXPECT_EQ(s.runs, (std::array<int, 3>{0, 1, 0}));
        for (QAbstractButton* o : s.o) EXPECT_FALSE(o->isChecked());
        // Still an option: a click chooses it anew and runs it once; choosing another runs that
        // one alone, and a click on it again reruns it.
        s.o[1]->click();
        EXPECT_EQ(s.runs, (std::array<int, 3>{0, 2, 0}));
        s.o[2]->setChecked(true);
        EXPECT_FALSE(s.o[1]->isChecked());
        s.o[0]->click();
        s.o[0]->click();
        EXPECT_EQ(s.runs, (std::array<int, 3>{2, 2, 1}));
    }
}

// An option chosen quietly, as a page presets one before its labels exist, runs nothing; the
// next choice runs the new option's behaviour and not the old one's.
TEST(ClickBehaviour, AQuietPresetRunsNothingAndTheNextChoiceRunsOnce)
{
    Options s(Exclusive::ThroughTheirGroup);
    {
        const QSignalBlocker quiet(s.o[2]);
        s.o[2]->setChecked(true);
    }
    EXPECT_EQ(s.runs, (std::array<int, 3>{0, 0, 0}));
    s.o[1]->setChecked(true);
    EXPECT_EQ(s.runs, (std::array<int, 3>{0, 1, 0}));
}

// A tick box runs its behaviour at every change, an untick from code included.
TEST(ClickBehaviour, ATickBoxRunsAtEveryChange)
{
    QCheckBox box;
    int runs = 0;
    onClickBehaviour(&box, &box, [&runs] { ++runs; });
    box.setChecked(true);
    box.setChecked(false);
    box.click();
    EXPECT_EQ(runs, 3);
}

// Takes the keyboard from the application as a list's popup first shows, as fluxbox can while it
// is still giving the window the focus: Qt closes the popup, with no row picked.
struct KeyboardTakenAsThePopupShows : QObject {
    explicit KeyboardTakenAsThePopupShows(QComboBox* list) : popup(list->view()->window()) { popup->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            popup->removeEventFilter(this);
            taken = true;
            QWindowSystemInterface::handleWindowActivated(nullptr);
        }
        return false;
    }
    QWidget* popup;
    bool taken = false;
};

// Gives the keyboard back to the list's window only a moment after a row is picked from its
// popup, as a window manager can: until then the window is refused the keyboard, and a key typed
// meanwhile would reach no window.
struct KeyboardBackLate : QObject {
    explicit KeyboardBackLate(QComboBox* list) : window(list->window())
    {
        connect(list, &QComboBox::activated, this, [this] {
            refused = true;
            window->installEventFilter(this);
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
            QTimer::singleShot(200, this, [this] {
                refused = false;
                QWindowSystemInterface::handleWindowActivated(window->windowHandle());
            });
        });
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (refused && e->type() == QEvent::WindowActivate)
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
        return false;
    }
    QWidget* window;
    bool refused = false;
};

// A list's behaviour runs once for a row the program chooses, the row shown included, and once
// for each pick of the operator's, however it comes; a popup closed with no pick runs nothing.
TEST(ClickBehaviour, AListRunsOnceForEveryChoice)
{
    QWidget window;
    auto* list = new QComboBox(&window);
    (new QVBoxLayout(&window))->addWidget(list);
    list->addItems({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    list->setCurrentIndex(-1);
    int runs = 0;
    QObject::connect(list, &QComboBox::activated, &window, [&runs] { ++runs; });
    ASSERT_TRUE(activate(&window));

    struct Row {
        const char* how;
        std::function<void()> choose;
        int row;
    };
    const Row rows[] = {
        {"the program, a new row", [list] { chooseRow(list, 0); }, 0},
        {"the program, the row shown", [list] { chooseRow(list, 0); }, 0},
        {"the popup, a new row", [list] { ASSERT_TRUE(pickFromThePopup(list, 2)); }, 2},
        {"the popup, the row shown", [list] { ASSERT_TRUE(pickFromThePopup(list, 2)); }, 2},
        {"the keyboard", [list] { QTest::keyClick(list, Qt::Key_Up); }, 1},
        {"the popup, closed by the window system as it opens, then opened again",
         [list] {
             KeyboardTakenAsThePopupShows taken(list);
             ASSERT_TRUE(pickFromThePopup(list, 0));
             EXPECT_TRUE(taken.taken);
         },
         0},
        {"the popup, the keyboard back to the window a moment after it closes",
         [list] {
             KeyboardBackLate late(list);
             ASSERT_TRUE(pickFromThePopup(list, 1));
             EXPECT_EQ(QApplication::activeWindow(), list->window());
             EXPECT_EQ(QApplication::focusWidget(), list);
         },
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        runs = 0;
        ASSERT_NO_FATAL_FAILURE(r.choose());
        EXPECT_EQ(list->currentIndex(), r.row);
        EXPECT_EQ(runs, 1);
    }
}
