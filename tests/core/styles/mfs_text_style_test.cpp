#include "core/styles/mfs_text_style.h"

#include <gtest/gtest.h>

#include <vector>

namespace trellion {
namespace {

TEST(MfsTextStyleTest, PackedStylesKeepTenFieldsInOrderAndNoScriptLevel) {
    const MfsTextStyle style{3, 24, 2, 1, 2, 4, 1, 256, 1, 129, 2};
    // The record in a buffer of its exact length, so a write past it shows.
    std::vector<std::int16_t> record(kPackedTextStyleFields);
    packTextStyle(style, record.data());
    const std::int16_t expected[kPackedTextStyleFields] = {3, 24, 2, 1, 2, 4, 1, 256, 1, 129};
    for (int i = 0; i < kPackedTextStyleFields; ++i) {
        EXPECT_EQ(record[static_cast<std::size_t>(i)], expected[i]) << i;
    }
    MfsTextStyle back{};
    back.scriptLevel = -1;
    unpackTextStyle(record.data(), &back);
    MfsTextStyle want = style;
    want.scriptLevel = -1;
    EXPECT_EQ(back, want);
}

}  // namespace
}  // namespace trellion
