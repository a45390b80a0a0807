/*
 * Hands a picture to the X server as a window's background pixmap, so the server can paint it
 * without the program handling an event. The checks come first and return false before anything is
 * created on the server. After them the picture is converted to the window's depth, uploaded in
 * bands to a pixmap, set as the background and flushed. In a build without xcb the function just
 * returns false.
 */
#include "shell/app/startup/window_background.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace trellion {

bool setWindowSystemBackground(QWidget& window, const QImage& picture) {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || picture.isNull())
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    // Asking for the id creates the native window if there is none yet, so the server has
    // something to describe and to attach the background to.
    const auto native = static_cast<xcb_window_t>(window.winId());
    // xcb replies are allocated with malloc and belong to the caller, hence free as the deleter; a
    // failed request gives a null reply, tested below.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, native), nullptr),
        &std::free);
    // A translucent window has 32 bits of depth, an opaque one 24; the
    // picture's pixels are 32 bits, in the server's order where it is the
    // machine's.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!geometry || (geometry->depth != 32 && geometry->depth != 24) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    const QImage pixels = picture.convertToFormat(
        geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The protocol carries sizes in 16 bits, so anything beyond 65535 is cut off rather than
    // wrapped.
    const int width = std::min<int>(pixels.width(), UINT16_MAX);
    const int height = std::min<int>(pixels.height(), UINT16_MAX);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // The pixmap takes the window's own depth, because the server refuses a background pixmap of
    // another depth.
    xcb_create_pixmap(connection, geometry->depth, pixmap, native,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // In bands of rows that each fit one request.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t requestBytes =
        static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
    // The maximum length counts 4-byte units, and the 64 bytes leave room for the request's
    // header. With 65535 units and a 400 pixel wide picture, (262140 - 64) / 1600 gives bands of
    // 163 rows.
    const int band = static_cast<int>(std::max<std::size_t>((requestBytes - 64) / rowBytes, 1));
    for (int top = 0; top < height; top += band) {
        const int rows = std::min(band, height - top);
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(rowBytes) * rows);
        for (int y = top; y < top + rows; ++y)
            bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                         static_cast<qsizetype>(rowBytes));
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(top), 0, geometry->depth,
                      static_cast<std::uint32_t>(bytes.size()),
                      reinterpret_cast<const std::uint8_t*>(bytes.constData()));
    }
    xcb_change_window_attributes(connection, native, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds the pixmap as long as it needs it.
    xcb_free_gc(connection, gc);
    xcb_free_pixmap(connection, pixmap);
    // Without the flush the requests could sit in xcb's buffer while the program is busy, which is
    // just when the background is needed.
    xcb_flush(connection);
    return true;
#else
    (void)window;
    (void)picture;
    return false;
#endif
}

}  // namespace trellion
