// Mode switching, GDI scopes and the sharing of one surface between the
// two drawing layers.
#include <gtest/gtest.h>

#include "draw/port/color_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

// The tests follow which layer holds the shared surface. In GDI mode the graphics lends its device
// context to the port; in GDI+ mode the loan ends and port.deviceContext is null. setPortMode
// returns the mode it replaced, and passing that value back undoes the switch, so nested switches
// are undone innermost first. Scopes do the same, and also remove a graphics that they had to
// create. Where drawing matters, the marked canvas pixels are the evidence.
class PortModesTest : public DrawTest {
  protected:
    TestCanvas canvas;
    DrawPort port;
};

TEST_F(PortModesTest, OpeningBorrowsTheDeviceContextAndSetsTheSystemColours) {
    // Set before the port is opened, because opening copies the system colours into it.
    setSystemColors({makeColorRef(200, 210, 220), makeColorRef(0, 120, 215)});
    openPortOnDC(&port, canvas.dc.get());
    EXPECT_EQ(port.mode, kPortModeGdi);
    EXPECT_EQ(port.deviceContext, canvas.dc.get());
    EXPECT_TRUE(port.graphics->graphics->hdcBorrowed());
    EXPECT_EQ(port.backgroundColor, makeColorRef(200, 210, 220));
    // The blend is with white and not with the window colour: (0 + 255) / 2 gives 127, (120 + 255)
    // / 2 gives 187 and (215 + 255) / 2 gives 235.
    EXPECT_EQ(port.highlightColor, makeColorRef(127, 187, 235));
    setSystemColors({makeColorRef(20, 26, 255), 0});
    // Each component drops by 25 but not below 1: 255 becomes 230, 26 becomes 1, and 20 is held at
    // 1.
    EXPECT_EQ(dimmedWindowColor(), makeColorRef(1, 1, 230));
    closePortGraphics(&port);
    EXPECT_EQ(port.mode, kPortModeNone);
    EXPECT_EQ(port.graphics, nullptr);
    EXPECT_EQ(port.deviceContext, nullptr);
}

TEST_F(PortModesTest, SwitchingToTheSameModeChangesNothingAndNestedSwitchesRestore) {
    openPortOnDC(&port, canvas.dc.get());
    EXPECT_EQ(setPortMode(&port, kPortModeGdi), kPortModeGdi);
    EXPECT_EQ(port.deviceContext, canvas.dc.get());

    // outer receives GDI and inner, below, receives GDI+. Restoring them in the wrong order would
    // leave the port in the wrong mode.
    const int outer = setPortMode(&port, kPortModeGdiplus);
    EXPECT_EQ(port.deviceContext, nullptr);
    EXPECT_FALSE(port.graphics->graphics->hdcBorrowed());
    const int inner = setPortMode(&port, kPortModeGdi);
    GdiModeScope scope;
    // The port is already in GDI mode, so leaving this scope must not switch it away.
    enterGdiMode(&scope, &port);
    leaveGdiMode(&scope);
    EXPECT_EQ(port.mode, kPortModeGdi);
    setPortMode(&port, inner);
    EXPECT_EQ(port.mode, kPortModeGdiplus);
    setPortMode(&port, outer);
    EXPECT_EQ(port.mode, kPortModeGdi);
    EXPECT_EQ(port.deviceContext, canvas.dc.get());
    closePortGraphics(&port);
}

TEST_F(PortModesTest, AntiAliasedDrawingFailsWhileTheDeviceContextIsBorrowed) {
    openPortOnDC(&port, canvas.dc.get());
    Graphics* graphics = port.graphics->graphics.get();
    // The device context is on loan to the port, so the call draws nothing and reports the reason
    // only through lastStatus.
    graphics->drawLine(QPen(Qt::black, 3), QPointF(0, 0), QPointF(60, 60));
    EXPECT_EQ(graphics->lastStatus(), kStatusObjectBusy);
    EXPECT_EQ(canvas.markedCount(), 0);
    closePortGraphics(&port);
}

TEST_F(PortModesTest, GdiScopesLeaveTheModeTheyFound) {
    // Only the target is set, so the scope has to create the graphics itself and must also remove
    // it at the end.
    port.targetDC = canvas.dc.get();
    beginGdiScope(&port);
    EXPECT_EQ(port.mode, kPortModeGdi);
    ASSERT_NE(port.deviceContext, nullptr);
    beginGdiScope(&port);  // nested inside: the outer graphics is reused
    // The inner end must leave the graphics in place, since the outer scope still needs it.
    endGdiScope(&port);
    EXPECT_EQ(port.mode, kPortModeGdi);
    endGdiScope(&port);
    EXPECT_EQ(port.mode, kPortModeNone);
    EXPECT_EQ(port.graphics, nullptr);
    EXPECT_EQ(port.deviceContext, nullptr);

    openPortOnDC(&port, canvas.dc.get());
    setPortMode(&port, kPortModeGdiplus);
    // Here the graphics existed before the scope, so the end must restore the mode and keep this
    // same holder.
    GraphicsHolder* holder = port.graphics;
    beginGdiScope(&port);
    endGdiScope(&port);
    EXPECT_EQ(port.mode, kPortModeGdiplus);
    EXPECT_EQ(port.graphics, holder);
    closePortGraphics(&port);
}

TEST_F(PortModesTest, TheAntiAliasedTransformSurvivesImmediateDrawingInBetween) {
    openPortOnDC(&port, canvas.dc.get());
    setPortMode(&port, kPortModeGdiplus);
    // The shift lasts on this graphics object, and both fills below depend on it: columns 0 and 1
    // appear at 40 and 41.
    port.graphics->graphics->translateTransform(40, 0);
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, &port);
    // Edges at -0.5 and 1.5 enclose exactly the pixels 0 and 1, so no partly covered pixel blurs
    // the result.
    fillRectangleF(&scope, QBrush(Qt::black), -0.5, -0.5, 1.5, 1.5);
    closeGdiplusModeScope(&scope);
    // An immediate-mode line, drawn without any transform, in between.
    const int previous = setPortMode(&port, kPortModeGdi);
    port.deviceContext->moveTo(0, 10);
    // GDI leaves out the end point of a line, so columns 0 to 2 are marked. They are not moved by
    // 40, as the shift belongs to the other layer.
    port.deviceContext->lineTo(3, 10);
    setPortMode(&port, previous);
    // The second fill sets no transform of its own; marks at 40 and 41 in row 20 mean that the
    // shift outlived the change of mode.
    openGdiplusModeScope(&scope, &port);
    fillRectangleF(&scope, QBrush(Qt::black), -0.5, 19.5, 1.5, 21.5);
    closeGdiplusModeScope(&scope);
    closePortGraphics(&port);

    EXPECT_EQ(canvas.markedInRow(0), (std::vector<int>{40, 41}));
    EXPECT_EQ(canvas.markedInRow(10), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(canvas.markedInRow(20), (std::vector<int>{40, 41}));
}

TEST_F(PortModesTest, AGraphicsOnADeviceContextKeepsWithinItsClip) {
    TestCanvas clipped(40, 20);
    // The right edge is exclusive: columns 10 to 19 remain of a line that runs from 0 to 39.
    const DeviceRect clip{10, 0, 20, 20};
    clipped.dc->selectClipRect(&clip);
    GraphicsHolder* holder = openGraphicsOnDC(clipped.dc.get());
    ASSERT_NE(holder, nullptr);
    holder->graphics->drawLine(QPen(Qt::black, 1), QPointF(0, 10), QPointF(39, 10));
    deleteGraphicsHolder(holder);
    EXPECT_EQ(clipped.markedInRow(10), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(PortModesTest, TheThrottleLetsEveryPeriodPlusOneStepThrough) {
    // With a period of 2, two calls are held back after each one let through, which gives 1, 4 and
    // 7.
    port.drawThrottle.period = 2;
    std::vector<int> drawn;
    for (int call = 1; call <= 7; ++call) {
        if (stepPortDrawThrottle(&port)) {
            drawn.push_back(call);
        }
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(port.drawThrottle.counter, 3);
}

TEST_F(PortModesTest, TheEngineBelowReachesThePortThroughTheInstalledTable) {
    DrawPortServices* services = drawPortServices();
    ASSERT_NE(services, nullptr);
    port.targetDC = canvas.dc.get();
    // The port was never opened, so the mode changes seen through the table show that its entries
    // act on the port itself.
    services->beginGdiScope(&port);
    EXPECT_EQ(services->portMode(&port), kPortModeGdi);
    services->endGdiScope(&port);
    EXPECT_EQ(services->portMode(&port), kPortModeNone);
    MfsTextStyle style;
    style.red = 256;
    style.green = 129;
    style.blue = 1;
    ColorRef color = 0;
    EXPECT_EQ(services->colorToColorRef(style, &color), 1);
    EXPECT_EQ(color, makeColorRef(255, 128, 0));
}

}  // namespace
}  // namespace trellion
