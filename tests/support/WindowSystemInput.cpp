#include "support/WindowSystemInput.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// The X11 connection where the tests run under a window manager on an X server, else null.
xcb_connection_t* xUnderAWindowManager()
{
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
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom) return true;
    const xcb_atom_t active = atom->atom;
    free(atom);
    if (active == XCB_ATOM_NONE) return true;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootOf(c), active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!p) return true;
    const bool named = p->type == XCB_ATOM_NONE ||
                       (xcb_get_property_value_length(p) >= int(sizeof(xcb_window_t)) &&
                        *static_cast<xcb_window_t*>(xcb_get_property_value(p)) == window);
    free(p);
    return named;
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
    for (int tries = 0; tries < 3; ++tries) {
        if (active()) return true;
        window->activateWindow();
        if (QTest::qWaitFor(active, 2000)) return true;
    }
    return false;
}

bool clickThroughTheXServer(QWidget* w, Qt::MouseButton button)
{
    xcb_connection_t* c = xUnderAWindowManager();
    if (!c) return false;
    const qreal scale = w->devicePixelRatioF();
    const QPoint at = w->mapToGlobal(w->rect().center());
    const xcb_window_t root = rootOf(c);
    const uint8_t detail = button == Qt::RightButton ? 3 : 1;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x() * scale), int16_t(at.y() * scale), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}
