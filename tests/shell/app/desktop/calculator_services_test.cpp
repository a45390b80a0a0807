// The calculator's desktop entries: the double-click time and the dialog's
// colour as the desktop gives them, tokens measured on the line's font.
#include <QApplication>
#include <QPalette>
#include <QStyleHints>

#include "compute/calculator/calc_editor.h"
#include "shell/app/desktop/calculator_services.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

class CalculatorServicesTest : public testing::ShellTest {};

// Each entry is a function pointer, so it is checked for null with ASSERT before the call: a null
// one ends the test there instead of crashing it.
TEST_F(CalculatorServicesTest, EntriesComeFromTheDesktop) {
    installCalculatorServices();
    const CalcEditorServices& services = calcEditorServices();
    ASSERT_NE(services.doubleClickMs, nullptr);
    EXPECT_EQ(services.doubleClickMs(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const QColor window = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(services.dialogColor, nullptr);
    // Red sits in the low byte, green in the next and blue above it; red 0x11, green 0x22 and blue
    // 0x33 make 0x332211.
    EXPECT_EQ(services.dialogColor(), static_cast<std::uint32_t>(window.red() | window.green() << 8 |
                                                                 window.blue() << 16));
    ASSERT_NE(services.measureToken, nullptr);
    const CalcTokenMetrics one = services.measureToken(u"2", false);
    const CalcTokenMetrics two = services.measureToken(u"22", false);
    EXPECT_GT(one.width, 0);
    // Only order is compared, since exact widths depend on the installed font.
    EXPECT_GT(two.width, one.width);
    EXPECT_GT(one.ascent, one.descent);
    // The table is shared by the process, so the entries are taken out again.
    removeCalculatorServices();
    EXPECT_EQ(calcEditorServices().measureToken, nullptr);
}

}  // namespace
}  // namespace trellion
