#include "support/WindowSystemInput.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

bool clickThroughTheXServer(QWidget* w, Qt::MouseButton button)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || qEnvironmentVariableIsEmpty("ZAN_TEST_WINDOW_MANAGER")) return false;
    xcb_connection_t* c = x11->connection();
    const qreal scale = w->devicePixelRatioF();
    const QPoint at = w->mapToGlobal(w->rect().center());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint8_t detail = button == Qt::RightButton ? 3 : 1;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x() * scale), int16_t(at.y() * scale), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}
