// The walk before a pass in bands: the bands read the buttons' bounds at
// once, so the walk lays out each frame whose label changed, and the rows the
// bands go by hold the frame's new size, whether the walk is made or its
// rows kept from an earlier pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/band_rows.h"
#include "model/update/draw_pass.h"
#include "../../sketch_render_fixture.h"

namespace trellion {
namespace {

class ButtonBandWalkTest : public testing::SketchRenderTest {
  protected:
    ButtonBandWalkTest() : SketchRenderTest(Rect16{0, 0, 400, 300}) {}
    void SetUp() override {
        SketchRenderTest::SetUp();
        sketch->prefs.textTypeStyles[kTextButtons] = style();
    }
    static Rect16 rowsOf(const BandRowIndex& rows, const GObj* obj) {
        for (const auto& layer : rows.layers) {
            for (const BandRowIndex::Entry& entry : layer) {
                if (entry.obj == obj) {
                    return entry.box;
                }
            }
        }
        return kEmptyRect16;
    }
};

TEST_F(ButtonBandWalkTest, TheWalkLaysOutEveryChangedFrameBeforeTheBands) {
    GObj* button = createActionButton(button_type::Hide, 0, 0, nullptr, false);
    ASSERT_NE(button, nullptr);
    setUserLabel(button, u"Go", false);
    buttonData(button).x = 40;
    buttonData(button).y = 60;
    layoutButtonFrame(button);
    const Rect16 view = sketch->window;
    ASSERT_NE(prepareSketchBandRows(view), nullptr);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a new label", [&] { setUserLabel(button, u"A much longer label", false); }},
        // As the preferences lay out every label again: nothing is invalidated
        // for a label that is not shown beside its object, so the rows are kept.
        {"a larger type, not counted",
         [&] {
             button->labelStyle.size = 24;
             buildLabelMfs(button);
             button->labelBox.width = kStaleLabelWidth;
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const Rect16 before = button->screenBox;
        c.change();
        buildLabelMfs(button);
        ASSERT_TRUE(buttonFrameStale(button));
        const std::shared_ptr<const BandRowIndex> rows = prepareSketchBandRows(view);
        ASSERT_NE(rows, nullptr);
        EXPECT_FALSE(buttonFrameStale(button));
        EXPECT_GT(button->screenBox.right, before.right);
        EXPECT_EQ(rowsOf(*rows, button), button->screenBox);
    }
}

}  // namespace
}  // namespace trellion
