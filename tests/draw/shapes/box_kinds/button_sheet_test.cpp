// Action buttons drawn through the view's render pass: normal, held down,
// highlighted, selected, highlighted and selected, faded, and printed at
// twice the size, compared with the reference images in tests/draw/reference
// and probed at the pixels that carry the rules. Set
// TRELLION_UPDATE_REFERENCE=1 to write new references after a deliberate
// change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "core/styles/display_metrics.h"
#include "draw/shapes/box_kinds/button_drawing.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/render/view_render.h"
#include "../../draw_test_support.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/selection.h"
#include "../../reference_image.h"
#include "../../sketch_render_fixture.h"

namespace trellion {
namespace {

constexpr ColorRef kStripColor = makeColorRef(30, 150, 60);
const QRgb kWhite = qRgb(255, 255, 255);

enum Look { kNormal, kHeld, kHighlighted, kSelected, kHighlightedAndSelected, kFaded, kLooks };

class ButtonSheetTest : public testing::SketchRenderTest {
  protected:
    explicit ButtonSheetTest(Rect16 area = Rect16{0, 0, 120, 200})
        : SketchRenderTest(area), area(area) {}
    void SetUp() override {
        SketchRenderTest::SetUp();
        sketch->prefs.textTypeStyles[kTextButtons] = style();
    }
    void TearDown() override {
        drawingState().print = PrintState{};
        SketchRenderTest::TearDown();
    }

    GObj* makeButton(std::int16_t x, std::int16_t y) {
        GObj* button = createActionButton(button_type::Hide, 0, 0, nullptr, false);
        EXPECT_NE(button, nullptr);
        button->color = kStripColor;
        setUserLabel(button, u"Go", false);
        ButtonKindData& data = buttonData(button);
        data.x = x;
        data.y = y;
        layoutButtonFrame(button);
        return button;
    }

    // One button per look, one above the other.
    void makeSheet() {
        for (int look = 0; look < kLooks; ++look) {
            buttons[look] = makeButton(20, static_cast<std::int16_t>(10 + 30 * look));
        }
        buttonData(buttons[kHeld]).runCount = 1;
        setGObjDrawFlags(buttons[kHighlighted], kDrawHighlighted);
        selectGObj(buttons[kSelected]);
        setGObjDrawFlags(buttons[kHighlightedAndSelected], kDrawHighlighted);
        selectGObj(buttons[kHighlightedAndSelected]);
        setGObjDrawFlags(buttons[kFaded], kDrawProvisional);
    }

    QImage render() {
        testing::FakeView view(area.right, area.bottom, nullptr);
        view.renderSketch(sketch->window);
        return view.buffer.convertToFormat(QImage::Format_ARGB32);
    }

    static int middle(const Rect16& box) { return (box.top + box.bottom) / 2; }

    // The label's leftmost column and lowest row darker than `level`, inside
    // the bevel.
    static QPoint labelExtent(const QImage& image, const Rect16& box, int level) {
        QPoint extent(box.right, box.top);
        for (int y = box.top + 4; y < box.bottom - 3; ++y) {
            for (int x = box.left + 10; x < box.right - 3; ++x) {
                if (qGray(image.pixel(x, y)) < level) {
                    extent.setX(std::min(extent.x(), x));
                    extent.setY(std::max(extent.y(), y));
                }
            }
        }
        return extent;
    }

    static int darkestLabelPixel(const QImage& image, const Rect16& box) {
        int darkest = 255;
        for (int y = box.top + 3; y < box.bottom - 3; ++y) {
            for (int x = box.left + 10; x < box.right - 3; ++x) {
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
            }
        }
        return darkest;
    }

    const Rect16 area;
    GObj* buttons[kLooks] = {};
};

TEST_F(ButtonSheetTest, EachLookMatchesTheReferenceAndItsRules) {
    makeSheet();
    const QImage picture = render();
    const ButtonFaceMetrics m = buttonFaceMetrics();
    ASSERT_EQ(m.bevel, 1);
    const QRgb strip = qRgb(30, 150, 60);
    const QRgb emphasis = qRgb(250, 5, 5);
    const QRgb selectionOutline = qRgb(255, 0, 255);
    struct Probe {
        Look look;
        QRgb face;
        QRgb strip;
        // One and three pixels left of the bounds: the emphasis frame is 3
        // pixels wide at a margin of 2, the selection frame 2 wide at 3.
        QRgb frameAt1;
        QRgb frameAt3;
    };
    const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
    const Probe probes[] = {
        {kNormal, grey, strip, kWhite, kWhite},
        {kHeld, qRgb(0x80, 0x80, 0x80), strip, kWhite, kWhite},
        {kHighlighted, grey, emphasis, emphasis, emphasis},
        {kSelected, grey, strip, kWhite, selectionOutline},
        // The emphasis frame, not the selection frame.
        {kHighlightedAndSelected, grey, emphasis, emphasis, emphasis},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.look);
        const Rect16& box = buttons[probe.look]->screenBox;
        const int y = middle(box);
        EXPECT_EQ(picture.pixel(box.left + m.strip + 2 * m.bevel + 2, y), probe.face);
        EXPECT_EQ(picture.pixel(box.left + 3, y), probe.strip);
        EXPECT_EQ(picture.pixel(box.left - 1, y), probe.frameAt1);
        EXPECT_EQ(picture.pixel(box.left - 3, y), probe.frameAt3);
    }

    // Held down, the label moves right and down by the bevel width. Label
    // pixels are those at least two thirds covered, on either face.
    const QPoint up = labelExtent(picture, buttons[kNormal]->screenBox, 0xC0 / 3);
    const QPoint down = labelExtent(picture, buttons[kHeld]->screenBox, 0x80 / 3);
    const int rowStep = buttons[kHeld]->screenBox.top - buttons[kNormal]->screenBox.top;
    EXPECT_EQ(down - QPoint(0, rowStep), up + QPoint(m.bevel, m.bevel));

    // Faded: half the opacity, and the label's black moved 15/20 of the way
    // to the white background before that (as light as the faded face).
    EXPECT_LT(darkestLabelPixel(picture, buttons[kNormal]->screenBox), 60);
    EXPECT_GE(darkestLabelPixel(picture, buttons[kFaded]->screenBox), 215);
    const QRgb fadedStrip =
        picture.pixel(buttons[kFaded]->screenBox.left + 3, middle(buttons[kFaded]->screenBox));
    EXPECT_NEAR(qGreen(fadedStrip), (150 + 255) / 2, 2);
    EXPECT_NEAR(qRed(fadedStrip), (30 + 255) / 2, 2);

    testing::expectMatchesReference(picture, "button_sheet");
}

// A wider sheet, for long captions printed at twice the size.
class ButtonCaptionTest : public ButtonSheetTest {
  protected:
    ButtonCaptionTest() : ButtonSheetTest(Rect16{0, 0, 400, 300}) {}

    // The room between the bevel and the caption on each side, with `box`
    // as drawn: the columns of plain face, over the rows inside the bevel,
    // that the caption's first (last) column is clear of.
    static std::pair<int, int> captionRoom(const QImage& picture, const Rect16& box) {
        const ButtonFaceMetrics m = buttonFaceMetrics();
        const int top = box.top + 2 * m.bevel + 1;
        const int bottom = box.bottom - m.frameLine - 1;
        auto plain = [&](int x) {
            for (int y = top; y < bottom; ++y) {
                if (std::abs(qGray(picture.pixel(x, y)) - 0xC0) > 12) {
                    return false;
                }
            }
            return true;
        };
        int left = box.left + m.strip;
        while (left < box.right && !plain(left)) {
            ++left;
        }
        int leftRoom = 0;
        while (left + leftRoom < box.right && plain(left + leftRoom)) {
            ++leftRoom;
        }
        int right = box.right;
        while (right > box.left && !plain(right)) {
            --right;
        }
        int rightRoom = 0;
        while (right - rightRoom > box.left && plain(right - rightRoom)) {
            ++rightRoom;
        }
        EXPECT_LT(left + leftRoom, right - rightRoom);
        return {leftRoom, rightRoom};
    }
};

// The caption has room on both sides, on screen and printed at twice the
// size, whatever its last letter.
TEST_F(ButtonCaptionTest, TheCaptionKeepsClearOfTheBevelOnBothSides) {
    const char16_t* captions[] = {u"Link to Newton", u"Move C \u2192 D", u"Go", u"MW"};
    std::vector<GObj*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(makeButton(10, static_cast<std::int16_t>(10 + 30 * i)));
        setUserLabel(made.back(), captions[i], false);
        layoutButtonFrame(made.back());
    }
    for (const int scale : {1, 2}) {
        if (scale == 2) {
            setDisplayServices(DisplayServices{.printScale = [] { return 2.0; }});
            scaleDisplayMetrics(2 * screenPixelsPerInch());
            drawingState().print = PrintState{true, false, 2.0, Point16{0, 0}};
        }
        const QImage picture = render();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(::testing::Message()
                         << "scale " << scale << ", caption "
                         << QString::fromStdU16String(captions[i]).toStdString());
            const Rect16& b = made[i]->screenBox;
            const Rect16 drawn{static_cast<std::int16_t>(scale * b.left),
                               static_cast<std::int16_t>(scale * b.top),
                               static_cast<std::int16_t>(scale * b.right),
                               static_cast<std::int16_t>(scale * b.bottom)};
            const auto [leftRoom, rightRoom] = captionRoom(picture, drawn);
            // At least as much room on the right as on the left, and not
            // much more.
            EXPECT_GE(leftRoom, 2 * scale);
            EXPECT_GE(rightRoom, leftRoom) << leftRoom << " and " << rightRoom;
            EXPECT_LE(rightRoom, leftRoom + 2 * scale) << leftRoom << " and " << rightRoom;
        }
    }
}

TEST_F(ButtonSheetTest, APrintedButtonIsScaledAndKeepsItsBounds) {
    GObj* button = makeButton(10, 10);
    render();  // the label is measured on screen first
    const Rect16 screenBox = button->screenBox;

    setDisplayServices(DisplayServices{.printScale = [] { return 2.0; }});
    scaleDisplayMetrics(2 * screenPixelsPerInch());
    drawingState().print = PrintState{true, false, 2.0, Point16{0, 0}};
    const QImage picture = render();

    EXPECT_EQ(button->screenBox, screenBox);
    const ButtonFaceMetrics m = buttonFaceMetrics();
    ASSERT_EQ(m.bevel, 2);
    const Rect16 printed{static_cast<std::int16_t>(2 * screenBox.left),
                         static_cast<std::int16_t>(2 * screenBox.top),
                         static_cast<std::int16_t>(2 * screenBox.right),
                         static_cast<std::int16_t>(2 * screenBox.bottom)};
    const int y = middle(printed);
    EXPECT_EQ(picture.pixel(printed.left + m.strip / 2, y), qRgb(30, 150, 60));
    EXPECT_EQ(picture.pixel(printed.left + m.strip + 2 * m.bevel + 2, y), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(picture.pixel(printed.right + 2, y), kWhite);
    testing::expectMatchesReference(picture, "button_printed");
}

}  // namespace
}  // namespace trellion
