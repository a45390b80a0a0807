/*
 * Decodes a stored row into a new buffer, checks its references and only then puts it in the row,
 * so a failed read leaves the old tokens in place.
 */
#include "compute/expressions/stored_token_row.h"

#include "core/memory/memory_reserve.h"

namespace trellion {

bool tokenReferencesInRange(const CalcTokens& row, int parentCount) {
    for (int i = 0; i < row.count; ++i) {
        const int c = tokenClass(row.tokens[i]);
        if ((c == kClassReference || c == kClassCall) && tokenIndex(row.tokens[i]) >= parentCount) {
            return false;
        }
    }
    return true;
}

VqdErrTag readStoredTokenRow(const std::uint8_t* bytes, std::size_t size, int count,
                             int parentCount, CalcTokens* row) {
    // Halving size cannot overflow as doubling count could, and a negative count is ruled out
    // before the cast.
    if (count < 0 || static_cast<std::size_t>(count) > size / 2) {
        return kResultDocumentDamaged;
    }
    ExprToken* tokens = nullptr;
    if (count > 0) {
        tokens = static_cast<ExprToken*>(allocFromOutsideData(sizeof(ExprToken) * count));
        if (tokens == nullptr) {
            return kResultOutOfMemory;
        }
    }
    for (int i = 0; i < count; ++i) {
        // Built from single bytes, so neither the alignment of the data nor the machine's byte
        // order matters: 0x34, 0x12 gives 0x1234.
        tokens[i] = static_cast<ExprToken>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    const CalcTokens read{row->form, count, tokens};
    if (!tokenReferencesInRange(read, parentCount)) {
        freeWithReserve(tokens);
        return kResultDocumentDamaged;
    }
    freeWithReserve(row->tokens);
    row->tokens = tokens;
    row->count = count;
    return kResultSuccess;
}

}  // namespace trellion
