// A picture's values as a function: the top edge of its opaque pixels, bin by
// bin along its width.
#include <gtest/gtest.h>

#include <vector>

#include "../../motion_fixture.h"
#include "actions/pictures/images/picture_values.h"
#include "compute/compute_services.h"
#include "support/picture_building.h"

namespace trellion::testing {
namespace {

using PictureValuesTest = MotionTest;

// The pointers in out lead into this object's own vectors. Moving a Sampled takes the buffers
// along and keeps them valid; a copy's pointers would still lead into the source's vectors.
struct Sampled {
    bool ok = false;
    PictureValueSampling out;
    std::vector<double> values;
    std::vector<std::int32_t> defined;
};

Sampled sample(const GObj* picture, int capacity) {
    Sampled s;
    // The fill values -1 and 7 are ones the sampler does not produce here, so an entry it left
    // alone can be told from one it wrote.
    s.values.assign(static_cast<std::size_t>(capacity), -1);
    s.defined.assign(static_cast<std::size_t>(capacity), 7);
    s.out.values = s.values.data();
    s.out.defined = s.defined.data();
    s.out.capacity = capacity;
    s.ok = computeServices().samplePictureValues(picture, &s.out);
    return s;
}

TEST_F(PictureValuesTest, EachBinKeepsTheTopOfItsOpaquePixels) {
    // Column 0 opaque from row 2, column 1 clear, column 2 all opaque,
    // column 3 from row 1 (alpha 0x7F counts as opaque, 0x7E does not).
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(0x00000000);
    for (int r = 0; r < 4; ++r) {
        if (r >= 2) pixels.setPixel(0, r, 0xFF000000);
        pixels.setPixel(2, r, 0xFF000000);
    }
    pixels.setPixel(3, 0, 0x7E000000);
    pixels.setPixel(3, 1, 0x7F000000);
    GObj* picture = pictureInSketch(constraint::Free, {}, 4, 4, 100, 100);
    ASSERT_NE(picture, nullptr);
    setPictureImage(picture, addImageToStore(newImageRecordFromImage(pixels), false));
    recomputeGObj(picture, nullptr, false);

    Sampled s = sample(picture, 8);
    // With room for eight bins, four pixels give one bin each. A value is the middle of the top
    // opaque pixel: row 2 of a picture at y 100 gives 102.5. Entries past the count come back as
    // 0, not 7.
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.out.count, 4);
    EXPECT_EQ(s.out.firstX, 100);
    EXPECT_EQ(s.out.step, 1);
    const std::int32_t defined[] = {1, 0, 1, 1, 0, 0, 0, 0};
    const double values[] = {102.5, 0, 100.5, 101.5};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.defined[static_cast<std::size_t>(i)], defined[i]) << i;
        if (defined[i] != 0) {
            EXPECT_EQ(s.values[static_cast<std::size_t>(i)], values[i]) << i;
        }
    }
    // Fewer bins than pixels: three bins of 4/3 pixels.
    s = sample(picture, 3);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.out.count, 3);
    EXPECT_DOUBLE_EQ(s.out.step, 4.0 / 3.0);
    // Bin 2 starts at 8/3, still inside column 2, yet it takes 101.5 from column 3. Column 2's
    // higher top, 100.5, counts in bin 1 alone.
    EXPECT_EQ(s.values[0], 102.5);
    EXPECT_EQ(s.values[1], 100.5);
    EXPECT_EQ(s.values[2], 101.5);
}

TEST_F(PictureValuesTest, PicturesOfOneBinOrNoneGiveNoValues) {
    GObj* narrow = pictureInSketch(constraint::Free, {}, 1, 10, 50, 50);
    ASSERT_NE(narrow, nullptr);
    Sampled s = sample(narrow, 16);
    EXPECT_FALSE(s.ok);
    // Even a refused call clears the flag, which sample() had set to 7.
    EXPECT_EQ(s.defined[0], 0);
    narrow->defined = 0;
    GObj* wide = pictureInSketch(constraint::Free, {}, 10, 1, 50, 50);
    wide->defined = 0;
    EXPECT_FALSE(sample(wide, 16).ok);
}

}  // namespace
}  // namespace trellion::testing
