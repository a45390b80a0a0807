// Token rows read from documents are checked before they are compiled.
#include <gtest/gtest.h>

#include "compute/expressions/stored_token_row.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Feeds small byte arrays to readStoredTokenRow and checks the result code together with the row
// it leaves. The cases vary the claimed count, the bytes available and the number of parents, so
// each limit is crossed while the others hold. A good row owns its tokens until the caller frees
// them, and a refused row has null tokens.
class StoredTokenRowTest : public testing::EngineTest {};

TEST_F(StoredTokenRowTest, ChecksCountAgainstBytesAndReferencesAgainstParents) {
    // 2 + reference 1, little-endian.
    const std::uint8_t bytes[] = {0x02, 0x00, 0x00, 0x10, 0x01, 0x60};
    struct Case {
        int count;
        std::size_t size;
        int parentCount;
        int result;
    };
    // Each token takes two bytes, so six bytes hold three tokens and a count of 4 would need
    // eight. Bytes left over are accepted: the last case reads two tokens from the same six bytes.
    const Case cases[] = {
        {3, sizeof bytes, 2, 0},
        {3, sizeof bytes, 1, kResultDocumentDamaged},      // reference 1 names no parent
        {3, sizeof bytes - 1, 2, kResultDocumentDamaged},  // the record is one byte short
        {4, sizeof bytes, 2, kResultDocumentDamaged},
        {-1, sizeof bytes, 2, kResultDocumentDamaged},
        {2, sizeof bytes, 0, 0},  // the reference is beyond the count read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count * 1000 + c.parentCount);
        CalcTokens row;
        EXPECT_EQ(readStoredTokenRow(bytes, c.size, c.count, c.parentCount, &row), c.result);
        if (c.result == 0) {
            ASSERT_EQ(row.count, c.count);
            EXPECT_EQ(row.tokens[0], 2);
            EXPECT_EQ(row.tokens[1], kOpAdd);
        } else {
            EXPECT_EQ(row.tokens, nullptr);
        }
        freeWithReserve(row.tokens);
    }
}

TEST_F(StoredTokenRowTest, CallTokensAreCheckedAndMemoryRefusalIsReported) {
    const std::uint8_t call[] = {0x05, 0x70, 0x0F, 0x00, 0x0C, 0x00};
    CalcTokens row;
    EXPECT_EQ(readStoredTokenRow(call, sizeof call, 3, 5, &row), kResultDocumentDamaged);
    setHeapRefusalHook([](std::size_t) { return true; });
    // With six parents the same bytes pass the check that failed with five, so the reader gets as
    // far as its allocation, which the hook refuses.
    EXPECT_EQ(readStoredTokenRow(call, sizeof call, 3, 6, &row), kResultOutOfMemory);
    EXPECT_EQ(row.tokens, nullptr);
}

}  // namespace
}  // namespace trellion
