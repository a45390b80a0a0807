// The program's five small pictures come from its resources into the image
// table once, whoever asks, and leave it when released.
#include "actions/pictures/images/builtin_bitmaps.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"

namespace trellion {
namespace {

class BuiltinBitmapsTest : public testing::EngineTest {};

TEST_F(BuiltinBitmapsTest, EachBitmapLoadsOnceAndIsReleasedWithItsSlot) {
    const ImageRecord* loaded[5] = {};
    for (int i = 0; i < 5; ++i) {
        loaded[i] = getBuiltinBitmap(i);
        ASSERT_NE(loaded[i], nullptr) << i;
        EXPECT_EQ(loaded[i]->pixels().size(), QSize(16, 16)) << i;
        EXPECT_EQ(getBuiltinBitmap(i), loaded[i]) << "loaded on first use only";
    }
    // The two flick arrows are one picture upside down, and each has a clear corner.
    EXPECT_EQ(loaded[kBitmapFlickUp]->pixels().mirrored(false, true),
              loaded[kBitmapFlickDown]->pixels());
    EXPECT_EQ(qAlpha(loaded[kBitmapFlickUp]->pixels().pixel(0, 0)), 0);
    EXPECT_EQ(getBuiltinBitmap(-1), nullptr);
    EXPECT_EQ(getBuiltinBitmap(5), nullptr);

    int held = 0;
    for (int index = 1; index <= imageTableSlotCount(); ++index) {
        held += imageReferenceCount(index);
    }
    EXPECT_EQ(held, 5) << "five images, one reference each";
    releaseBuiltinBitmaps();
    for (int index = 1; index <= imageTableSlotCount(); ++index) {
        EXPECT_EQ(imageReferenceCount(index), 0) << index;
    }
    EXPECT_NE(getBuiltinBitmap(kBitmapFolder), nullptr) << "loaded again after a release";
}

}  // namespace
}  // namespace trellion
