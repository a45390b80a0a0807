// A picture shown as its icon in formatted text: the image drawn one and a
// half lines of the font high (20 pixels at least), as wide as its shape
// asks, across the baseline; in plain text it stands for the picture's
// name.
#include <gtest/gtest.h>

// Before the painting library, whose keyword macros clash with their names.
#include "actions/pictures/picture_icon_node.h"
#include "actions/pictures/picture_part_ops.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_tree.h"
#include "support/picture_building.h"

#include <string>

#include "sketch_render_fixture.h"

namespace trellion {
namespace {

std::string plainText(const MfsNode* tree) {
    std::string text(writeMfsPlainText(tree, nullptr, nullptr), '\0');
    writeMfsPlainText(tree, text.data(), nullptr);
    return text;
}

class PictureIconNodeTest : public testing::SketchRenderTest {
  protected:
    PictureIconNodeTest() : SketchRenderTest(Rect16{0, 0, 300, 120}) {}
};

TEST_F(PictureIconNodeTest, TheIconIsTheImageOneAndAHalfLinesHighAcrossTheBaseline) {
    // Three times as wide as high, blue.
    GObj* picture = testing::pictureInSketch(constraint::Free, {}, 60, 20, 0, 0, 0xFF0000FF);
    ASSERT_NE(picture, nullptr);
    const KindPartOps* ops = objectPartOps(picture);
    for (const int size : {6, 30}) {
        MfsNode* icon = ops->text(picture, kPictureIconForm);
        ASSERT_TRUE(isPictureIconNode(icon));
        EXPECT_EQ(pictureOfIconNode(icon), picture);
        testing::TestCanvas canvas(300, 120);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {-1000, -1000, 1000, 1000};
        port.backgroundColor = makeColorRef(255, 255, 255);
        DrawContext context;
        context.port = &port;
        context.style = style();
        context.style.size = static_cast<std::int16_t>(size);
        context.originX = 10;
        context.originY = 70;
        drawMfsTree(context, icon, nullptr);
        closePortGraphics(&port);
        canvas.surface->finish();

        const int height = icon->ascent + icon->descent;
        if (size == 6) {
            EXPECT_EQ(height, 20) << "the least height";
        } else {
            EXPECT_GT(height, 30 * 1.5);
        }
        EXPECT_EQ(icon->width, height * 3) << size;
        EXPECT_GT(icon->ascent, height / 2) << "raised toward the middle of the text";
        const int top = 70 - icon->ascent;
        const int bottom = 70 + icon->descent;
        EXPECT_EQ(canvas.pixel(10 + icon->width / 2, (top + bottom) / 2), 0xFF0000FFu) << size;
        for (const auto& [x, y] : {std::pair{8, 70},
                                   {12 + icon->width, 70},
                                   {10 + icon->width / 2, top - 2},
                                   {10 + icon->width / 2, bottom + 2}}) {
            EXPECT_EQ(canvas.pixel(x, y), 0xFFFFFFFFu) << size << " at " << x << ", " << y;
        }
        MfsNode* name = ops->text(picture, kPictureNameForm);
        EXPECT_FALSE(plainText(name).empty());
        EXPECT_EQ(plainText(icon), plainText(name));
        freeMfsTree(name);
        freeMfsTree(icon);
    }
}

}  // namespace
}  // namespace trellion
