// Callout balloons: the frame offsets of the four pointer positions as a
// table, and the drawing over a chequered background at full and half
// opacity, compared with the reference sheet and probed where the rules
// show: the fill and its alpha, the pointer, and a shadow that never shows
// through the translucent body.
#include <gtest/gtest.h>

#include "draw/shapes/primitives/callout_balloon.h"
#include "../../draw_test_support.h"
#include "model/update/draw_port_interface.h"
#include "../../reference_image.h"

namespace trellion {
namespace {

struct OffsetCase {
    int type;
    bool pointer;
    int w;
    int h;
    Rect16 frame;
    Point16 origin;
    Rect16 textBox;
};

TEST(CalloutBalloonOffsets, FramesTextOriginsAndBoxes) {
    // c = w + 6 (at least 31 with a pointer), d = h + 20 with a pointer, else h + 10.
    const OffsetCase cases[] = {
        {0, true, 40, 14, {5, -37, 58, -2}, {8, -34}, {5, -37, 51, -17}},
        {1, true, 40, 14, {-57, -37, -4, -2}, {-54, -34}, {-57, -37, -11, -17}},
        {2, true, 40, 14, {5, 3, 58, 38}, {8, 16}, {5, 13, 51, 33}},
        {3, true, 40, 14, {-57, 3, -4, 38}, {-54, 16}, {-57, 13, -11, 33}},
        {0, false, 40, 14, {5, -27, 58, -2}, {8, -24}, {5, -27, 51, -7}},
        {3, false, 40, 14, {-57, 3, -4, 28}, {-54, 6}, {-57, 3, -11, 23}},
        // One character with a pointer: 31 + 7 = 38 wide, so the pointer's base fits.
        {0, true, 5, 14, {5, -37, 43, -2}, {8, -34}, {5, -37, 16, -17}},
        {1, true, 5, 14, {-42, -37, -4, -2}, {-39, -34}, {-42, -37, -31, -17}},
        // Without a pointer nothing is raised.
        {2, false, 5, 14, {5, 3, 23, 28}, {8, 6}, {5, 3, 16, 23}},
    };
    for (const OffsetCase& c : cases) {
        Rect16 frame{};
        Point16 origin{};
        Rect16 box{};
        ASSERT_EQ(balloonFrameOffset(&frame, &origin, c.type, c.w, c.h, c.pointer, &box), 1);
        EXPECT_EQ(frame, c.frame) << "type " << c.type << " w " << c.w;
        EXPECT_EQ(origin, c.origin) << "type " << c.type << " w " << c.w;
        EXPECT_EQ(box, c.textBox) << "type " << c.type << " w " << c.w;
    }
    Rect16 frame{};
    Point16 origin{};
    Rect16 box{};
    EXPECT_EQ(balloonFrameOffset(&frame, &origin, 4, 5, 14, true, &box), 0);
    EXPECT_EQ(balloonFrameOffset(&frame, &origin, -1, 5, 14, true, &box), 0);
}

constexpr int kCell = 80;
constexpr int kTextW = 24;
constexpr int kTextH = 14;
const QRgb kLight = qRgb(230, 200, 120);
const QRgb kDark = qRgb(40, 110, 170);

QRgb patternAt(int x, int y) {
    return ((x / 4 + y / 4) % 2) == 0 ? kLight : kDark;
}

// Channel by channel, the fill at alpha a over the pattern.
QRgb blendedFill(int x, int y, int alpha) {
    const QRgb under = patternAt(x, y);
    auto mix = [alpha](int fill, int back) {
        return (fill * alpha + back * (255 - alpha) + 127) / 255;
    };
    return qRgb(mix(237, qRed(under)), mix(237, qGreen(under)), mix(249, qBlue(under)));
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class CalloutBalloonTest : public testing::PortOnCanvasTest {
  protected:
    CalloutBalloonTest() : PortOnCanvasTest(4 * kCell) {}

    void paintPattern() {
        canvas.surface->finish();
        for (int y = 0; y < canvas.image.height(); ++y) {
            for (int x = 0; x < canvas.image.width(); ++x) {
                canvas.image.setPixel(x, y, patternAt(x, y));
            }
        }
    }

    // The anchor of a type in a cell: the box then lies inside the cell.
    static Point16 anchorIn(int type, int row) {
        const int x = type * kCell + ((type == 0 || type == 2) ? 16 : kCell - 16);
        const int y = row * kCell + ((type == 0 || type == 1) ? kCell - 20 : 20);
        return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    }

    // Draws a balloon of the type at the anchor; answers its frame.
    Rect16 balloon(int type, Point16 anchor, float opacity, bool pointer, bool pointerRoom,
                   bool drawPointer) {
        Rect16 frame{};
        Point16 origin{};
        Rect16 box{};
        balloonFrameOffset(&frame, &origin, type, kTextW, kTextH, pointer, &box);
        frame = {static_cast<std::int16_t>(frame.left + anchor.x),
                 static_cast<std::int16_t>(frame.top + anchor.y),
                 static_cast<std::int16_t>(frame.right + anchor.x),
                 static_cast<std::int16_t>(frame.bottom + anchor.y)};
        DrawContext context;
        context.port = &port;
        context.opacity = opacity;
        drawBalloon(frame, type, &port, nullptr, context, pointerRoom, drawPointer);
        return frame;
    }

    QImage finish() {
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(CalloutBalloonTest, SheetOfPointerTypesOpacitiesAndPointerRoom) {
    paintPattern();
    // Rows: opacity 1; opacity 0.5; room for the pointer but none drawn;
    // no pointer at all.
    Rect16 frames[4][4];
    for (int type = 0; type < 4; ++type) {
        frames[0][type] = balloon(type, anchorIn(type, 0), 1.0f, true, true, true);
        frames[1][type] = balloon(type, anchorIn(type, 1), 0.5f, true, true, true);
        frames[2][type] = balloon(type, anchorIn(type, 2), 1.0f, true, true, false);
        frames[3][type] = balloon(type, anchorIn(type, 3), 1.0f, false, false, false);
    }
    const QImage image = finish();
    testing::expectMatchesReference(image, "callout_balloons");

    for (int type = 0; type < 4; ++type) {
        const bool below = type < 2;
        const bool onLeft = type == 0 || type == 2;
        // Opaque rows: the fill, exactly.
        for (const int row : {0, 2, 3}) {
            const Rect16 f = frames[row][type];
            EXPECT_EQ(image.pixel((f.left + f.right) / 2, (f.top + f.bottom) / 2),
                      qRgb(237, 237, 249))
                << "row " << row << " type " << type;
        }
        // A point well inside the pointer's triangle, which lies 10 pixels
        // past the body on the anchor's side; with room but no pointer that
        // place shows the background.
        auto insidePointer = [&](const Rect16& f) {
            const int right = f.right - 6;
            const int x = below ? (onLeft ? f.left + 8 : right - 8)
                                : (onLeft ? f.left + 15 : right - 15);
            const int y = below ? f.bottom - 4 - 10 + 6 : f.top + 10 - 3;
            return QPoint(x, y);
        };
        const QPoint tip = insidePointer(frames[0][type]);
        EXPECT_TRUE(near(image.pixel(tip), qRgb(237, 237, 249), 2)) << "pointer of type " << type;
        const QPoint room = insidePointer(frames[2][type]);
        EXPECT_EQ(image.pixel(room), patternAt(room.x(), room.y())) << "room of type " << type;

        // Half opacity: every pixel well inside the body is the fill blended
        // at alpha 128 over the pattern, also where the shadow lies under it.
        const Rect16 f = frames[1][type];
        const int top = f.top + (below ? 0 : 10) + 2;
        const int bottom = f.bottom - 4 - (below ? 10 : 0) - 2;
        for (int y = top; y <= bottom; ++y) {
            for (int x = f.left + 2; x <= f.right - 6 - 2; ++x) {
                ASSERT_TRUE(near(image.pixel(x, y), blendedFill(x, y, 128), 2))
                    << "type " << type << " at " << x << "," << y;
            }
        }
        // Right of the body and below it the shadow darkens the pattern.
        const int shadowX = f.right - 3;
        const int shadowY = (top + bottom) / 2;
        EXPECT_LT(qGray(image.pixel(shadowX, shadowY)), qGray(patternAt(shadowX, shadowY)))
            << "shadow of type " << type;
    }
}

TEST_F(CalloutBalloonTest, FillAlphaFollowsTheOpacity) {
    struct Case {
        float opacity;
        int alpha;
    };
    for (const Case c : {Case{1.0f, 255}, Case{0.5f, 128}}) {
        canvas.surface->finish();
        canvas.image.fill(Qt::transparent);
        const Rect16 f = balloon(0, anchorIn(0, 1), c.opacity, true, true, true);
        canvas.surface->finish();
        const QColor inside = QColor::fromRgba(canvas.image.convertToFormat(QImage::Format_ARGB32)
                                                   .pixel(f.left + 10, f.top + 10));
        EXPECT_EQ(inside.alpha(), c.alpha) << c.opacity;
        EXPECT_NEAR(inside.red(), 237, 1);
        EXPECT_NEAR(inside.blue(), 249, 1);
    }
}

}  // namespace
}  // namespace trellion
