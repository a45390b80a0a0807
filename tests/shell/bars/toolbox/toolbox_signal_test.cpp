/*
 * Installs a ToolboxSignal as the receiver of the engine's palette changes and counts its
 * callbacks. The notices travel through the Qt event queue, so the count stays at zero until
 * events are processed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "interact/toolbox/current_tool.h"
#include "interact/interact_services.h"
#include "interact/toolbox/tool_palette.h"
#include "shell/bars/toolbox/toolbox_signal.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

class ToolboxSignalTest : public testing::ShellTest {};

TEST_F(ToolboxSignalTest, PaletteChangesReachTheToolboxLater) {
    ToolboxSignal signal;
    int notices = 0;
    signal.paletteChanged = [&] { ++notices; };
    installToolboxSignal(&signal);
    ASSERT_EQ(setToolPalette(newDefaultToolPalette()).code, 0);
    PalettePosition point;
    ASSERT_TRUE(findPaletteTool(4, 0, &point));
    selectPaletteTool(point.group, point.member, false);
    EXPECT_EQ(notices, 0) << "queued, not called from inside the engine";
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2) << "the default tool at installation, then the Point tool";
    // Removal clears the service hook, so the palette reset below cannot post to the signal, a
    // local about to leave scope.
    removeToolboxSignal();
    EXPECT_EQ(interactServices().postToolboxUpdate, nullptr);
    setToolPalette(nullptr);
}

}  // namespace
}  // namespace trellion
