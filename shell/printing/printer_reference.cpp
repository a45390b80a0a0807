/*
 * Describes the system's default printer for the picture export, which reaches it through a
 * function pointer in the export hooks. Installing only stores the pointer; the printer is looked
 * up when the hook is called, so a default changed in between is the one described.
 */
#include "shell/printing/printer_reference.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "document/printing/picture_export.h"

namespace trellion {

namespace {

std::optional<ReferenceDevice> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return std::nullopt;
    }
    // The full rectangles are the whole sheet, margins included, with the pixels counted at this
    // printer's own resolution.
    QPrinter printer(info, QPrinter::HighResolution);
    const QPageLayout layout = printer.pageLayout();
    const QRect pixels = layout.fullRectPixels(printer.resolution());
    const QRectF millimetres = layout.fullRect(QPageLayout::Millimeter);
    // Adding 0.5 before the cast rounds to the nearest millimetre: 215.9 becomes 216 and 279.4
    // becomes 279.
    return ReferenceDevice{.dpiX = printer.logicalDpiX(),
                           .dpiY = printer.logicalDpiY(),
                           .widthMm = static_cast<int>(millimetres.width() + 0.5),
                           .heightMm = static_cast<int>(millimetres.height() + 0.5),
                           .widthPixels = pixels.width(),
                           .heightPixels = pixels.height()};
}

}  // namespace

void installPrinterReference() {
    pictureExportHooks().printer = defaultPrinter;
}

void removePrinterReference() {
    pictureExportHooks().printer = nullptr;
}

}  // namespace trellion
