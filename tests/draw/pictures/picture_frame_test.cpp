// Picture frames and the placeholder of a missing image, drawn on a port
// from four corners: the outline's width, which corners carry handles and
// how large, and the placeholder's red outline, diagonals and translucent
// fill, compared with the reference image in tests/draw/reference and probed
// at the pixels that carry the rules.
#include <gtest/gtest.h>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/picture_frame_drawing.h"
#include "../draw_test_support.h"
#include "../reference_image.h"

namespace trellion {
namespace {

constexpr int kCell = 80;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSelectionOutline = qRgb(255, 0, 255);
const QRgb kEmphasis = qRgb(250, 5, 5);

// A square picture in cell (column, row), 20 pixels in from the cell's sides.
PictureFrameShape squareIn(int column, int row, ConstraintId construction,
                           std::uint8_t cornerMask = 0) {
    const double l = column * kCell + 20;
    const double t = row * kCell + 20;
    const double r = l + kCell - 40;
    const double b = t + kCell - 40;
    return {{{l, t}, {r, t}, {r, b}, {l, b}}, construction, cornerMask};
}

GObj pictureObject(bool selected, std::uint8_t drawFlags) {
    GObj obj{};
    obj.genus = genus::ImportedPicture;
    obj.opacity = 1.0f;
    obj.selectable = 1;
    obj.nextSelected = selected ? nullptr : kUnlinked;
    setGObjDrawFlags(&obj, drawFlags);
    return obj;
}

class PictureFrameTest : public testing::PortOnCanvasTest {
  protected:
    PictureFrameTest() : PortOnCanvasTest(3 * kCell) {}

    QImage finish() {
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
};

QRgb at(const QImage& image, PointD p, int dx = 0, int dy = 0) {
    return image.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
}

TEST_F(PictureFrameTest, FramesHandlesAndPlaceholderFollowTheirRules) {
    // Row 0, selected with handles: free (corners 0 and 2 marked), hung on a
    // point, centred on a point.
    const PictureFrameShape freePicture = squareIn(0, 0, constraint::Free, 0x05);
    const PictureFrameShape hung = squareIn(1, 0, constraint::PictureHungOnOnePoint);
    const PictureFrameShape centred = squareIn(2, 0, constraint::PictureCenteredOnOnePoint);
    const GObj selected = pictureObject(true, 0);
    for (const PictureFrameShape* frame : {&freePicture, &hung, &centred}) {
        drawPictureFrame(&port, &selected, *frame, true);
    }
    // Row 1: unselected with handles asked for; highlighted without handles;
    // an ordinary picture without handles has no frame.
    const PictureFrameShape unselected = squareIn(0, 1, constraint::Free);
    const PictureFrameShape highlighted = squareIn(1, 1, constraint::Free);
    const PictureFrameShape plain = squareIn(2, 1, constraint::Free);
    const GObj notSelected = pictureObject(false, 0);
    const GObj emphasised = pictureObject(false, kDrawHighlighted);
    drawPictureFrame(&port, &notSelected, unselected, true);
    drawPictureFrame(&port, &emphasised, highlighted, false);
    drawPictureFrame(&port, &notSelected, plain, false);
    // Row 2: the placeholder, opaque and at half the opacity, on a port
    // whose background is yellowish so that its fill shows.
    const PictureFrameShape missing = squareIn(0, 2, constraint::Free);
    const PictureFrameShape faint = squareIn(1, 2, constraint::Free);
    port.backgroundColor = makeColorRef(255, 255, 0);
    drawMissingPicturePlaceholder(&port, missing.corners, 1.0f);
    drawMissingPicturePlaceholder(&port, faint.corners, 0.5f);
    const QImage sheet = finish();

    // A handle is filled with the background over the corner; a marked
    // corner's handle (3.5 / 2 + 9 across) is wider than the others (7).
    struct Corner {
        const char* name;
        PointD corner;
        bool handle;
        bool large;
    };
    const Corner corners[] = {
        {"free 0", freePicture.corners[0], true, true},
        {"free 1", freePicture.corners[1], true, false},
        {"free 2", freePicture.corners[2], true, true},
        {"free 3", freePicture.corners[3], true, false},
        {"hung 0", hung.corners[0], false, false},
        {"hung 1", hung.corners[1], false, false},
        {"hung 2", hung.corners[2], true, false},
        {"hung 3", hung.corners[3], false, false},
        {"centred 1", centred.corners[1], true, false},
        {"unselected 0", unselected.corners[0], false, false},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(sheet, c.corner), c.handle ? kWhite : kSelectionOutline);
        if (c.handle) {
            // Two pixels out to the left: inside the large handle's fill, on
            // the small handle's outline.
            EXPECT_EQ(at(sheet, c.corner, -2) == kWhite, c.large);
        }
    }
    // Outline widths: 3.5 leaves the second pixel off the edge light, 5.5
    // covers it.
    const PointD topMiddle{(highlighted.corners[0].x + highlighted.corners[1].x) / 2,
                           highlighted.corners[0].y};
    EXPECT_EQ(at(sheet, topMiddle, 0, -2), kEmphasis);
    EXPECT_EQ(at(sheet, topMiddle, 0, 0), kEmphasis);
    const PointD freeTop{(freePicture.corners[0].x + freePicture.corners[1].x) / 2,
                         freePicture.corners[0].y};
    EXPECT_EQ(at(sheet, freeTop), kSelectionOutline);
    EXPECT_NE(at(sheet, freeTop, 0, -2), kSelectionOutline);
    EXPECT_EQ(at(sheet, plain.corners[0]), kWhite);

    // The placeholder's outline and diagonals are red, its fill the
    // background at half the alpha.
    const PointD missingTop{(missing.corners[0].x + missing.corners[1].x) / 2,
                            missing.corners[0].y};
    const PointD missingCentre{(missing.corners[0].x + missing.corners[2].x) / 2,
                               (missing.corners[0].y + missing.corners[2].y) / 2};
    const PointD missingLeft{missing.corners[0].x, missingCentre.y};
    EXPECT_EQ(at(sheet, missingTop), qRgb(255, 0, 0));
    EXPECT_EQ(at(sheet, missingLeft), qRgb(255, 0, 0));
    // Where the diagonals cross.
    const QRgb crossing = at(sheet, missingCentre);
    EXPECT_EQ(qRed(crossing), 255);
    EXPECT_LT(qGreen(crossing), 128);
    EXPECT_LT(qBlue(crossing), 128);
    const QRgb fill = at(sheet, missingCentre, 8, 0);
    EXPECT_EQ(qRed(fill), 255);
    EXPECT_EQ(qGreen(fill), 255);
    EXPECT_NEAR(qBlue(fill), 255 - 127, 2);
    testing::expectMatchesReference(sheet, "picture_frame_sheet");
}

}  // namespace
}  // namespace trellion
