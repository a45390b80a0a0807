// The bytes a stream holds, read without taking them from it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/streams/stream.h"

namespace trellion::testing {

inline std::vector<unsigned char> streamContents(StreamRef ref) {
    std::uint32_t size = 0;
    EXPECT_EQ(streamSize(ref, &size), 0);
    std::vector<unsigned char> bytes(size);
    std::uint32_t length = 0;
    EXPECT_EQ(streamReadAll(ref, bytes.data(), size, &length), 0);
    return bytes;
}

}  // namespace trellion::testing
