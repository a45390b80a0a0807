// Text styles applied to objects and the font-size steps.
#include "label_fixture.h"
#include "mathtext/labels/object_text_styles.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

using testing::LabelTest;

// The step goes to the next table size in the given direction, also from a size that is not in the
// table: 11 goes up to 12 and 200 down to 128. At the ends, 8 and 128, the size stays put.
// Direction 0 turns 9 into 8.
TEST(FontSizeStep, StepsThroughTheSizeTable) {
    struct Case {
        int size;
        int direction;
        int expected;
    };
    const Case cases[] = {{11, 1, 12}, {12, -1, 10}, {72, 1, 128}, {200, -1, 128},
                          {6, 1, 8},   {128, 1, 128}, {8, -1, 8},   {9, 0, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(fontSizeStep(c.size, c.direction), c.expected)
            << c.size << " by " << c.direction;
    }
}

TEST_F(LabelTest, BoldOnAPointChangesOnlyItsLabel) {
    GObj* a = freePoint(100, 100);
    showObjectLabel(a, true, nullptr, true);
    // Copies taken before the style is applied, to compare with afterwards.
    const GObjHead before = *a;
    const MfsTextStyle labelBefore = a->labelStyle;
    MfsTextStyle bold;
    bold.bold = 2;
    selectGObj(a);
    applyTextStyleToSelection(bold, 0, true);
    EXPECT_EQ(a->labelStyle.bold, 2);
    // With bold put back, one comparison covers all the other fields of the style.
    MfsTextStyle rest = a->labelStyle;
    rest.bold = labelBefore.bold;
    EXPECT_EQ(rest, labelBefore);
    EXPECT_EQ(a->color, before.color);
    EXPECT_EQ(a->pointSize, before.pointSize);
    EXPECT_EQ(sketch->prefs.textTypeStyles[0].bold, 0) << "the defaults were kept";
    // A size step re-measures the label at the new size.
    applyTextStyleToGObj(1, a, MfsTextStyle{});
    EXPECT_EQ(a->labelStyle.size, 14);
    EXPECT_EQ(box(a).bottom - box(a).top, 14);
}

TEST_F(LabelTest, StyleRowsMergeAndClearTheOverMark) {
    MfsTextStyle italic;
    // Both marks go in together, but only italic comes back as set; the over-mark of 3 reads back
    // as 1.
    italic.italic = 2;
    italic.overMark = 3;
    applyStyleRowToSketch(2, italic, false);
    MfsTextStyle row;
    textStyleRow(&row, 2);
    EXPECT_EQ(row.italic, 2);
    EXPECT_EQ(row.overMark, 1);
}

}  // namespace
}  // namespace trellion
