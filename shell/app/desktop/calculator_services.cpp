/*
 * Supplies the calculator editor with callbacks backed by Qt, and on removal replaces them with an
 * empty set. Each callback asks Qt when called, so later palette or double-click changes need no
 * reinstall.
 */
#include "shell/app/desktop/calculator_services.h"

#include <QApplication>
#include <QPalette>
#include <QStyleHints>

#include "compute/calculator/calc_editor.h"
#include "draw/text/calc_expression_painter.h"

namespace trellion {

void installCalculatorServices() {
    CalcEditorServices services;
    services.beep = [] { QApplication::beep(); };
    services.doubleClickMs = [] { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); };
    services.dialogColor = [] {
        const QColor colour = QApplication::palette().color(QPalette::Window);
        // Red goes in the low byte: red 0x11, green 0x22, blue 0x33 gives 0x332211.
        return static_cast<std::uint32_t>(colour.red()) |
               (static_cast<std::uint32_t>(colour.green()) << 8) |
               (static_cast<std::uint32_t>(colour.blue()) << 16);
    };
    services.measureToken = measureCalcToken;
    setCalcEditorServices(services);
}

void removeCalculatorServices() {
    setCalcEditorServices({});
}

}  // namespace trellion
