/*
 * Gives the calculator editor its platform services, with token sizes measured on a 14 point font.
 * Installing them outright and opening a scope both set the same freshly built services; the scope
 * also puts back the ones it found when it ends.
 */
#include "dialogs/value_dialogs/calc_line_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include "compute/calculator/calc_editor.h"
#include "dialogs/dialogs_state.h"
#include "shell/app/subscript_text.h"

namespace trellion {

QFont calcLineFont() {
    QFont font = QApplication::font();
    font.setPointSize(14);
    return font;
}

namespace {

CalcEditorServices lineServices() {
    CalcEditorServices services;
    services.beep = dialogBeep;
    services.doubleClickMs = [] { return QApplication::doubleClickInterval(); };
    services.dialogColor = [] {
        const QColor base = QApplication::palette().color(QPalette::Base);
        // Red goes in the low byte, then green, then blue: red 255, green 128, blue 0 gives
        // 0x0080FF, the reverse of Qt's own QRgb order.
        return static_cast<std::uint32_t>(base.red()) | static_cast<std::uint32_t>(base.green()) << 8 |
               static_cast<std::uint32_t>(base.blue()) << 16;
    };
    services.measureToken = [](std::u16string_view text, bool italic) {
        QFont font = calcLineFont();
        font.setItalic(italic);
        const QFontMetrics metrics(font);
        // A value's name shows its subscript as the sketch does.
        const std::vector<SubscriptRun> runs =
            subscriptRuns(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        return CalcTokenMetrics{subscriptRunsWidth(runs, font), metrics.ascent(), subscriptRunsDescent(runs, font)};
    };
    return services;
}

}  // namespace

void installCalcEditorServices() {
    setCalcEditorServices(lineServices());
}

// The initializer must copy the current services before the body replaces them. Nested scopes have
// to end in reverse order, or an older set comes back last.
CalcLineServicesScope::CalcLineServicesScope() : previous_(calcEditorServices()) {
    setCalcEditorServices(lineServices());
}

CalcLineServicesScope::~CalcLineServicesScope() {
    setCalcEditorServices(previous_);
}

}  // namespace trellion
