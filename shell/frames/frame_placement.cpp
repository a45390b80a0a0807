#include "shell/frames/frame_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace trellion {

#if QT_CONFIG(xcb)
namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The window a window-valued property names, or none (also when the window
// holding it is gone).
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1),
                               &error),
        &std::free);
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace
#endif

bool windowManagerRunning(QWidget& window) {
#if QT_CONFIG(xcb)
    // Other platforms (the offscreen one too) place their windows themselves.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return true;
    constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    // The root of the screen the window is on.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())),
                               nullptr),
        &std::free);
    if (!geometry) return true;
    const xcb_window_t check = windowProperty(connection, geometry->root, atom->atom);
    // One that ended without taking its announcement down leaves it naming a
    // window that is gone or no longer names itself.
    return check != XCB_WINDOW_NONE && windowProperty(connection, check, atom->atom) == check;
#else
    (void)window;
    return true;
#endif
}

void showMainWindow(QWidget& window, bool maximized) {
    if (windowManagerRunning(window)) {
        if (maximized)
            window.showMaximized();
        else
            window.show();
        return;
    }
    const QRect available = window.screen()->availableGeometry();
    if (!maximized) {
        window.show();
        if (!available.contains(window.frameGeometry())) window.setGeometry(available);
        return;
    }
    // Sized while the state changes, as a window system that maximises at
    // once does it: the widget then keeps its geometry before as the normal
    // one, which resizing it at any other time would forget.
    const QMetaObject::Connection sizing =
        QObject::connect(window.windowHandle(), &QWindow::windowStateChanged, &window,
                         [&window, available](Qt::WindowState state) {
                             if (state == Qt::WindowMaximized) window.setGeometry(available);
                         });
    window.showMaximized();
    QObject::disconnect(sizing);
}

QSize sizeOnceMaximized(const QWidget& window, QSize inner) {
    if (!window.isMaximized() || window.screen() == nullptr) return inner;
    const QSize growth = window.screen()->availableGeometry().size() - window.frameGeometry().size();
    return inner + growth.expandedTo(QSize(0, 0));
}

}  // namespace trellion
