// Plays the copy of an enhanced metafile the player is given with its
// slack's end against a page nobody may read, so that a look-up past the
// bytes ends the process instead of reading what happens to follow.
#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/pictures/metafile/enhanced_metafile.h"

namespace trellion::testing {

// The process the copy is played in ends with 0 when it gave a drawing.
inline void playAgainstAGuardPage(const std::vector<std::uint8_t>& copy) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t used = copy.size() + metafile::kPlayerSlack;
    const std::size_t pages = (used + page - 1) / page;
    void* mapped = mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* base = static_cast<std::uint8_t*>(mapped);
    ASSERT_EQ(mprotect(base + pages * page, page, PROT_NONE), 0);
    std::uint8_t* at = base + pages * page - used;
    std::copy(copy.begin(), copy.end(), at);
    std::fill(at + copy.size(), at + used, 0);
    EXPECT_EXIT(std::_Exit(metafile::playEnhanced(at, copy.size()).isEmpty() ? 2 : 0),
                ::testing::ExitedWithCode(0), "");
    munmap(mapped, (pages + 1) * page);
}

}  // namespace trellion::testing
