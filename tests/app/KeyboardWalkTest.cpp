#include "app/BothConsolesFixture.h"
#include "support/EveryPage.h"
#include "support/Typing.h"
#include "support/WindowFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

// Both consoles worked from the keyboard alone, on the small screens they are made for.
class KeyboardWalk : public BothConsolesFixture {
protected:
    static QString nameOf(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    // Shows the console with the keyboard, as the window system places it.
    static testing::AssertionResult shown(QWidget& console)
    {
        console.show();
        if (!QTest::qWaitForWindowActive(&console)) return testing::AssertionFailure() << "never active";
        return settled(console);
    }
    // What the operator sees of a control. Qt leaves a widget's opaque children (a text box's
    // viewport) out of its visible region: they count as the control's own.
    static QRegion seenOf(QWidget* w)
    {
        QRegion seen = w->visibleRegion();
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisible()) seen += c->visibleRegion().translated(c->mapTo(w, QPoint(0, 0)));
        return seen;
    }
};

// Round the whole focus chain from a page's tab, forward and back, each past the wrap: every
// press moves the focus, and lands it on a control the operator sees whole.
TEST_F(KeyboardWalk, EveryPressShowsTheFocusWholeOnEveryPage)
{
    const std::pair<const char*, QWidget*> consoles[] = {{"reader", main.get()}, {"dispensers", dispensers.get()}};
    const QSize sizes[] = {{1024, 510}, {1024, 560}};
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } directions[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier}, {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
    for (const auto& [console, window] : consoles) {
        ASSERT_TRUE(shown(*window)) << console;
        for (QSize size : sizes) {
            window->resize(size);
            // A window manager may hold it inside its working area: the walk goes on at the size it got.
            static_cast<void>(QTest::qWaitFor([&] { return window->size() == size; }, 2000));
            QStringList faults;
            forEveryPage(window, [&](const QString& page, QWidget* tab) {
                for (const auto& d : directions) {
                    const QString where = QStringLiteral("%1 %2x%3 %4, %5: ")
                                              .arg(QLatin1String(console))
                                              .arg(window->width())
                                              .arg(window->height())
                                              .arg(page, QLatin1String(d.name));
                    settle();
                    tab->setFocus(Qt::MouseFocusReason);
                    if (QApplication::focusWidget() != tab) {
                        faults << where + QStringLiteral("the tab takes no focus");
                        continue;
                    }
                    bool back = false;
                    for (int press = 1;; ++press) {
                        QWidget* from = QApplication::focusWidget();
                        if (press > 1000) {
                            faults << where + QStringLiteral("never back at the tab");
                            break;
                        }
                        QTest::keyClick(from, d.key, d.modifiers);
                        QWidget* to = QApplication::focusWidget();
                        if (!to || to == from) {
                            faults << where + QStringLiteral("press %1: stuck in %2").arg(press).arg(nameOf(from));
                            break;
                        }
                        // A page's or the column's scroll area is no control: a stop there shows no focus.
                        if (qobject_cast<QScrollArea*>(to))
                            faults << where + QStringLiteral("press %1: the focus rests on the scroll area of %2")
                                                  .arg(press)
                                                  .arg(nameOf(static_cast<QScrollArea*>(to)->widget()));
                        if (const QRegion seen = seenOf(to); seen != QRegion(to->rect()))
                            faults << where + QStringLiteral("press %1: %2 %3x%4 shows only %5")
                                                  .arg(press)
                                                  .arg(nameOf(to))
                                                  .arg(to->width())
                                                  .arg(to->height())
                                                  .arg(QString::fromStdString(rectText(seen.boundingRect())));
                        if (back) break;  // one press past where the walk began
                        back = to == tab;
                    }
                }
            });
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        window->hide();
    }
}

// The multi-line boxes take what the operator types, pastes and breaks into lines, but Tab and
// Shift+Tab move on to the next and previous control, and back.
TEST_F(KeyboardWalk, TabAndShiftTabLeaveTheMultiLineBoxes)
{
    const std::pair<QWidget*, const char*> boxes[] = {
        {main.get(), "SDTDText"},    {dispensers.get(), "SDTDText"}, {main.get(), "Track1Text1"},
        {main.get(), "Track2Text1"}, {main.get(), "Track3Text1"},
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } tab{Qt::Key_Tab, Qt::NoModifier}, backTab{Qt::Key_Backtab, Qt::ShiftModifier};
    const auto press = [](const auto& k) { QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers); };
    for (const auto& [window, name] : boxes) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(window->objectName(), QLatin1String(name)).toStdString());
        auto* box = window->findChild<QPlainTextEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(showForTyping(box));
        box->clear();
        box->setFocus(Qt::MouseFocusReason);
        typeKeys(box, QStringLiteral("30 31"));
        QTest::keyClick(box, Qt::Key_Return);
        QGuiApplication::clipboard()->setText(QStringLiteral("A\tB"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        const QString typed = QStringLiteral("30 31\nA\tB");
        EXPECT_EQ(box->toPlainText(), typed);
        for (const auto& [out, back] : {std::pair(tab, backTab), std::pair(backTab, tab)}) {
            press(out);
            EXPECT_NE(QApplication::focusWidget(), box);
            press(back);
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        EXPECT_EQ(box->toPlainText(), typed);
    }
}
