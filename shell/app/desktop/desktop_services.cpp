/*
 * Connects the display, system-colour and part-menu hooks to Qt, and clears them again on removal.
 * Display values are fetched through callbacks, while the colours are handed over as values at
 * installation. The part chooser turns each formula into plain text and runs a popup menu.
 */
#include "shell/app/desktop/desktop_services.h"

#include "draw/port/drawing_pass/drawing_state.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <string>

#include "core/styles/display_metrics.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/references/part_menu.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

ColorRef colorRefOf(const QColor& color) {
    return makeColorRef(color.red(), color.green(), color.blue());
}

// Rounds the primary screen's logical resolution to a whole number, or gives 96 when there is no
// screen.
std::int32_t desktopPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<std::int32_t>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

// Writes twice with the same options: the first pass, without a buffer, gives the size to
// allocate, and the second fills it.
QString plainTextOf(const MfsNode* tree) {
    MfsWriteOptions options;
    std::string bytes(writeMfsPlainText(tree, nullptr, &options), '\0');
    writeMfsPlainText(tree, bytes.data(), &options);
    // Qt menus read a single ampersand as a shortcut mark, so "R&D" must become "R&&D" to show as
    // written.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).replace(u'&', QStringLiteral("&&"));
}

}  // namespace

void installDesktopServices() {
    setDisplayServices({
        // Text and strokes follow the print mode's scale while printing.
        .printScale = [] { return drawingState().print.scale; },
        .screenResolution = [] { return globalPreferences().screenResolution; },
        .desktopPixelsPerInch = desktopPixelsPerInch,
        .scaleStyleMetrics = scaleStyleMetrics,
        .initMenuSystem = nullptr,
        .shutdownMenuSystem = nullptr,
        .releaseDrawingPortResources = nullptr,
    });
    // These colours are a snapshot: a later palette change reaches them only through another
    // setSystemColors call.
    const QPalette palette = QGuiApplication::palette();
    setSystemColors({.window = colorRefOf(palette.color(QPalette::Base)),
                     .highlight = colorRefOf(palette.color(QPalette::Highlight))});
    setPartMenuChooser(choosePartFromMenu);
}

void removeDesktopServices() {
    setPartMenuChooser(nullptr);
    setSystemColors({});
    setDisplayServices({});
}

// Returns the index of the chosen item in menu.items, or -1 when the popup is dismissed. The call
// blocks until then.
int choosePartFromMenu(const PartMenu& menu) {
    QMenu popup;
    QAction* fallback = nullptr;
    for (int i = 0; i < menu.count; ++i) {
        QAction* item = popup.addAction(plainTextOf(menu.items[i]));
        // The index travels with the action, so the result does not depend on the item's text,
        // which may repeat.
        item->setData(i);
        if (i == menu.defaultIndex) {
            item->setCheckable(true);
            item->setChecked(true);
            fallback = item;
        }
    }
    // Passing the default item opens the popup with that item at the cursor; with none matched,
    // the menu's corner goes there.
    const QAction* chosen = popup.exec(QCursor::pos(), fallback);
    return chosen != nullptr ? chosen->data().toInt() : -1;
}

}  // namespace trellion
