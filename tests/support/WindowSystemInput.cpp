/*
 * Carries out test mouse gestures by two routes: as events put straight into Qt's window-system
 * queue, or as fake input made by the X server's XTEST extension, which the window manager sees
 * too. The X route, and the stricter check in activate, apply only when xUnderAWindowManager
 * yields a connection. Each route keeps gestures apart with a clock of its own: the Qt route moves
 * QTest::lastMouseTimestamp forward without waiting, while the X route waits in real time.
 */
#include "support/WindowSystemInput.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// The X11 connection where the tests run under a window manager on an X server, else null.
xcb_connection_t* xUnderAWindowManager()
{
    // The interface is null on platforms other than X11. The connection belongs to Qt, so callers
    // must not close it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || qEnvironmentVariableIsEmpty("ZAN_TEST_WINDOW_MANAGER")) return nullptr;
    return x11->connection();
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Whether the window manager names window the active one (_NET_ACTIVE_WINDOW on the root); true
// where it names none at all.
bool namedActive(xcb_connection_t* c, xcb_window_t window)
{
    static const char name[] = "_NET_ACTIVE_WINDOW";
    // The 1 means "only if it exists": an atom that nobody has interned comes back as
    // XCB_ATOM_NONE instead of being created. xcb allocates replies with malloc, so each one is
    // freed here.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom) return true;
    const xcb_atom_t active = atom->atom;
    free(atom);
    if (active == XCB_ATOM_NONE) return true;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootOf(c), active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!p) return true;
    // A type of XCB_ATOM_NONE means that the root has no such property. The length is checked
    // before the value is read as a window id.
    const bool named = p->type == XCB_ATOM_NONE ||
                       (xcb_get_property_value_length(p) >= int(sizeof(xcb_window_t)) &&
                        *static_cast<xcb_window_t*>(xcb_get_property_value(p)) == window);
    free(p);
    return named;
}

constexpr xcb_keysym_t shiftKeysym = 0xffe1;  // Shift_L

// The key that gives keysym on this server's keyboard, or 0.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int n = xcb_get_keyboard_mapping_keysyms_length(map);
    xcb_keycode_t code = 0;
    // The table is flat, with keysyms_per_keycode entries for each key in turn. With min_keycode 8
    // and 7 entries a key, index 295 gives 8 + 295 / 7 = 50. The test for a positive width also
    // guards the division.
    for (int i = 0; i < n && map->keysyms_per_keycode > 0; ++i) {
        if (syms[i] != keysym) continue;
        code = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        break;
    }
    free(map);
    return code;
}

}  // namespace

bool activate(QWidget* window)
{
    window->show();
    xcb_connection_t* x = xUnderAWindowManager();
    const auto active = [window, x] {
        // A dialog counts as active while its parent window is: wait for the keyboard itself.
        return QApplication::activeWindow() == window && (!x || namedActive(x, xcb_window_t(window->winId())));
    };
    // Each try checks before it asks, so a window that is already active gets no request. Failure
    // takes up to three waits of 2 seconds.
    for (int tries = 0; tries < 3; ++tries) {
        if (active()) return true;
        window->activateWindow();
        if (QTest::qWaitFor(active, 2000)) return true;
    }
    return false;
}

void gestureThroughTheWindowSystem(QWidget* w, const std::vector<MouseStep>& steps, Qt::KeyboardModifiers modifiers,
                                   size_t from, size_t to)
{
    QWindow* window = w->window()->windowHandle();
    to = std::min(to, steps.size());
    Qt::MouseButtons held;
    // Steps before from are walked but not sent, to rebuild which buttons are down. For press,
    // move, release with from = 1, the move still carries the pressed button.
    for (size_t i = 0; i < to; ++i) {
        const MouseStep& s = steps[i];
        if (s.type == QEvent::MouseButtonPress) held |= s.button;
        if (s.type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(s.button);
        if (i < from) continue;
        const QPointF local = w->mapTo(w->window(), s.at), global = w->mapToGlobal(s.at);
        const Qt::MouseButton button = s.type == QEvent::MouseMove ? Qt::NoButton : s.button;
        // One millisecond a step keeps the presses of one gesture within the double-click
        // interval.
        QWindowSystemInterface::handleMouseEvent(window, ulong(QTest::lastMouseTimestamp += 1), local, global, held, button,
                                                 s.type, modifiers);
    }
    // A gesture cut short by to leaves the clock alone, so a later call can carry it on.
    if (to == steps.size()) QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QWindowSystemInterface::flushWindowSystemEvents();
}

bool underAnXWindowManager() { return xUnderAWindowManager() != nullptr; }

::testing::AssertionResult gestureThroughTheXServer(QWidget* w, const std::vector<MouseStep>& steps,
                                                    Qt::KeyboardModifiers modifiers)
{
    xcb_connection_t* c = xUnderAWindowManager();
    if (!c) return ::testing::AssertionFailure() << "no X server with a window manager";
    const xcb_keycode_t shift = modifiers & Qt::ShiftModifier ? keycodeOf(c, shiftKeysym) : 0;
    if ((modifiers & Qt::ShiftModifier) && !shift) return ::testing::AssertionFailure() << "the keyboard has no Shift key";
    // The server stamps its own times on the events: a gesture right after the last one would be
    // taken as its double-click.
    static QElapsedTimer sinceTheLast;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // With an interval of 400 ms and 150 ms gone, this waits 251 ms. The first gesture finds the
    // timer invalid and doesn't wait.
    if (sinceTheLast.isValid() && sinceTheLast.elapsed() <= interval) QTest::qWait(int(interval + 1 - sinceTheLast.elapsed()));
    // Installed before any input is sent, so that no release is missed.
    EventCount releasesSeen(w, QEvent::MouseButtonRelease);
    const qreal scale = w->devicePixelRatioF();
    const xcb_window_t root = rootOf(c);
    if (shift) xcb_test_fake_input(c, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    int releases = 0;
    for (const MouseStep& s : steps) {
        const QPoint at = w->mapToGlobal(s.at);
        // Button events carry no position of their own, so the pointer is moved before presses and
        // releases too. The scale turns Qt's pixels into the server's: 100 at a ratio of 1.5
        // becomes 150.
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x() * scale), int16_t(at.y() * scale), 0);
        if (s.type == QEvent::MouseMove) continue;
        const uint8_t detail = s.button == Qt::RightButton ? 3 : s.button == Qt::MiddleButton ? 2 : 1;
        xcb_test_fake_input(c, s.type == QEvent::MouseButtonPress ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, detail,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        releases += s.type == QEvent::MouseButtonRelease;
    }
    // Shift comes up before the wait, so it isn't left held if the releases never arrive.
    if (shift) xcb_test_fake_input(c, XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    const bool had = QTest::qWaitFor([&] { return releasesSeen.count >= releases; }, 5000);
    sinceTheLast.start();
    if (had) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << w->objectName().toStdString() << " had " << releasesSeen.count << " of the gesture's "
                                         << releases << " releases";
}
