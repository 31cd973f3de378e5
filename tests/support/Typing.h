#pragma once
#include "platform/ScrollingPage.h"
#include "support/WindowSystemInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// The operator's keyboard: text goes in as key presses to the widget that has the focus, so
// completers, validators and key filters see it as they would see a person typing.

// Brings every page that holds w to the front, shows w's window and waits until it has the
// keyboard.
inline bool showForTyping(QWidget* w)
{
    bringForward(w);
    QWidget* window = w->window();
    // Offscreen, a dialog shown once more still holds the platform's focus from its last
    // showing, so it is not activated again: the focus goes through its owner's window first.
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    window->show();
    if (owner && QGuiApplication::focusWindow() == window->windowHandle() && QApplication::activeWindow() != window &&
        !activate(owner))
        return false;
    return activate(window);
}

// Types text key by key into the focus widget. Characters beyond ASCII come as key presses
// carrying their text, as an input method's commit would deliver them.
inline void typeKeys(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(target, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Focuses an editable list, selects what it shows and types text over it; Enter afterwards
// when asked. It fails, and types nothing of text, where the list cannot get the keyboard or
// what it shows is not selected.
[[nodiscard]] inline testing::AssertionResult typeInto(QComboBox* list, const QString& text, bool enter = false)
{
    if (!showForTyping(list)) return testing::AssertionFailure() << list->objectName().toStdString() << " never had the keyboard";
    list->setFocus(Qt::TabFocusReason);
    QWidget* focus = QApplication::focusWidget();
    if (focus != list && focus != list->lineEdit())
        return testing::AssertionFailure()
               << "focus on " << (focus ? focus->objectName().toStdString() : "nothing") << " active "
               << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    if (list->lineEdit()->selectedText() != list->currentText())
        return testing::AssertionFailure() << "selected \"" << list->lineEdit()->selectedText().toStdString() << "\" of \""
                                           << list->currentText().toStdString() << "\"";
    typeKeys(focus, text);
    if (enter) QTest::keyClick(focus, Qt::Key_Return);
    return testing::AssertionSuccess();
}

// Picks a row of a list as the operator does: Tab takes the focus to the list (what had the focus
// is left, as for any other control), F4 opens its popup and a click on the row picks it; then
// waits until the popup has closed and the keyboard is back in the list's window, as an operator
// sees before typing on. A popup that the window system closes as it opens (under fluxbox, while
// the window manager is still giving the window the focus) is opened again, as the operator would.
[[nodiscard]] inline ::testing::AssertionResult pickFromThePopup(QComboBox* list, int row)
{
    QWidget* window = list->window();
    QAbstractItemView* view = list->view();
    for (int tries = 0; tries < 3; ++tries) {
        if (!activate(window)) return ::testing::AssertionFailure() << "the list's window never had the keyboard";
        list->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != list) return ::testing::AssertionFailure() << "the list took no focus";
        int picked = -1, picks = 0;
        const QMetaObject::Connection pick =
            QObject::connect(list, &QComboBox::activated, [&](int index) { picked = index, ++picks; });
        QTest::keyClick(list, Qt::Key_F4);
        QWidget* popup = view->window();
        if (!popup->isVisible()) return ::testing::AssertionFailure() << "F4 on " << list->objectName().toStdString() << " opened no popup";
        if (!QTest::qWaitFor([popup] { return !popup->isVisible() || popup->windowHandle()->isExposed(); }))
            return ::testing::AssertionFailure() << "the popup never showed";
        const QPoint at = view->visualRect(list->model()->index(row, 0)).center();
        if (popup->isVisible()) QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const bool closed = QTest::qWaitFor([popup] { return !popup->isVisible(); });
        QObject::disconnect(pick);
        if (!closed) return ::testing::AssertionFailure() << "the popup stayed open";
        if (picks == 0) continue;  // closed before the click
        if (picks != 1 || picked != row)
            return ::testing::AssertionFailure() << picks << " picks, the last of row " << picked << ", not one of row " << row;
        // Under a window manager the keyboard comes back to the window a moment after the popup.
        if (!QTest::qWaitFor([window] {
                return !QApplication::activePopupWidget() && QApplication::activeWindow() == window &&
                       QGuiApplication::focusWindow() == window->windowHandle() && QApplication::focusWidget();
            }))
            return ::testing::AssertionFailure() << "the keyboard did not come back to the window after the popup";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the popup closed before each of three clicks";
}
