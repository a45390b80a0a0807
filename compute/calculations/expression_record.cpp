/*
 * Turns an Expression object's definition into bytes and back, in either of two layouts chosen by
 * the transfer's layout format. A caller can measure first, supply a buffer of at least that
 * length, then write. Reading fills a staged record from the bytes, checks the tokens against the
 * object's parent list, and hands the result to the kind's initialiser, which compiles it. The
 * parent list must therefore be in place before a read. The duplicate test at the end compares a
 * staged record with an existing object.
 */
#include "compute/calculations/expression_record.h"

#include <algorithm>
#include <cstring>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/stored_token_row.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "model/kinds/position_record.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

namespace {

constexpr std::size_t kOlderHead = 4;

// Tokens take two bytes each after the head. With three tokens the older layout needs 4 + 6 = 10
// bytes, the current one 12 + 48 + 6 = 66.
std::size_t recordSize(const ExpressionData& data, bool older) {
    const std::size_t tokens = 2 * static_cast<std::size_t>(data.tokens.count);
    return (older ? kOlderHead : kExpressionRecordHead + kExpressionFixedPart) + tokens;
}

void writeTokens(std::uint8_t* out, const CalcTokens& row) {
    for (int i = 0; i < row.count; ++i) {
        storeU16(out + 2 * i, row.tokens[i]);
    }
}

// The calculation flag is stored only with a token row; an object defined from data, which has no
// tokens, keeps just its notation bit.
std::uint16_t storedFlags(const ExpressionData& data) {
    std::uint16_t flags = data.notation == 0 ? kStagedDependentNotation : 0;
    if (data.tokens.count > 0 && data.calculationFlag != 0) {
        flags |= kStagedCalculationFlag;
    }
    return flags;
}

int writeRecord(RecordTransfer& transfer, const ExpressionData& data, bool older) {
    const std::size_t size = recordSize(data, older);
    // Measuring does not refuse these forms, so a caller can get a length and still fail here; the
    // output is untouched at this point.
    if (older && data.tokens.form >= 6) {
        return kResultNotWritable;
    }
    // On entry the length is the room in the buffer; on success it becomes the number of bytes
    // written.
    if (transfer.output == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    std::uint8_t* out = transfer.output;
    std::memset(out, 0, size);
    const auto count = static_cast<std::uint16_t>(data.tokens.count);
    if (older) {
        storeU16(out, static_cast<std::uint16_t>(data.tokens.form));
        storeU16(out + 2, count);
        writeTokens(out + kOlderHead, data.tokens);
    } else {
        const ParameterBlock& p = data.parameter;
        storeU32(out, kExpressionRecordTag);
        storeU32(out + 4, static_cast<std::uint32_t>(size));
        storeU32(out + 8, kExpressionFixedPart);
        // The fixed part starts here, so the reader's offsets are 12 lower: the keyboard step at
        // 20 is read from fixed + 8.
        storeU16(out + 12, count);
        storeU16(out + 14, static_cast<std::uint16_t>(data.tokens.form));
        storeU16(out + 16, p.animationFlags);
        storeU16(out + 18, storedFlags(data));
        storeF64(out + 20, p.keyboardStep);
        storeF64(out + 28, p.rangeMinimum);
        storeF64(out + 36, p.rangeMaximum);
        storeF64(out + 44, p.animationStep);
        storeF64(out + 52, p.speed);
        writeTokens(out + kExpressionRecordHead + kExpressionFixedPart, data.tokens);
    }
    transfer.length = size;
    return kResultSuccess;
}

// Reads the token row and sets the object up from the staged record.
int finishRead(GObj* obj, StagedExpression& staged, const std::uint8_t* tokens,
               std::size_t tokenBytes, int count, bool older) {
    int parentCount = 0;
    listItems(obj->parents, &parentCount);
    CalcTokens row;
    row.form = staged.tokens.form;
    // With no tokens the row carries only its form, and the object is still initialised.
    if (count > 0) {
        if (const VqdErrTag error =
                readStoredTokenRow(tokens, tokenBytes, count, parentCount, &row)) {
            return error;
        }
        if (older) {
            // The previous version wrote negation as subtraction's sign.
            std::replace(row.tokens, row.tokens + row.count, kOpNegate, kOpSubtract);
        }
    }
    // The staged record only borrows the row, which is freed below whether or not the set-up
    // succeeds; its token pointer must not be used after this function.
    staged.tokens = row;
    const bool set = initExpressionObject(obj, &staged);
    freeWithReserve(row.tokens);
    return set ? kResultSuccess : kResultDocumentDamaged;
}

int readRecord(const RecordTransfer& transfer, GObj* obj, bool older) {
    const std::uint8_t* in = transfer.input;
    const std::size_t length = transfer.length;
    StagedExpression staged;
    // The older layout has no flags or parameter block, so both stay zero in the staged record.
    if (older) {
        if (in == nullptr || length < kOlderHead) {
            return kResultDocumentDamaged;
        }
        staged.tokens.form = loadU16(in);
        if (staged.tokens.form > kFormPlainCalculation) {
            return kResultRecordNotUnderstood;
        }
        return finishRead(obj, staged, in + kOlderHead, length - kOlderHead, loadU16(in + 2),
                          true);
    }
    if (in == nullptr || length < kExpressionRecordHead || loadU32(in) != kExpressionRecordTag) {
        return kResultDocumentDamaged;
    }
    const std::uint32_t fixedLength = loadU32(in + 8);
    // Subtracting from the length, already known to cover the head, avoids a sum that could wrap.
    // A 100-byte record allows a fixed part of up to 88 bytes.
    if (fixedLength > length - kExpressionRecordHead) {
        return kResultDocumentDamaged;
    }
    // A shorter fixed part reads as zeros; a longer one is skipped.
    std::uint8_t fixed[kExpressionFixedPart] = {};
    // A stored fixed part of 8 bytes, for example, supplies the count, form and both flag words,
    // and leaves the five parameter numbers zero.
    std::memcpy(fixed, in + kExpressionRecordHead,
                std::min<std::size_t>(fixedLength, kExpressionFixedPart));
    const int count = loadU16(fixed);
    staged.tokens.form = loadU16(fixed + 2);
    if (staged.tokens.form > kFormPlainCalculation) {
        return kResultRecordNotUnderstood;
    }
    staged.parameter.animationFlags = loadU16(fixed + 4);
    staged.flags = loadU16(fixed + 6);
    staged.parameter.keyboardStep = loadF64(fixed + 8);
    staged.parameter.rangeMinimum = loadF64(fixed + 16);
    staged.parameter.rangeMaximum = loadF64(fixed + 24);
    staged.parameter.animationStep = loadF64(fixed + 32);
    staged.parameter.speed = loadF64(fixed + 40);
    // Tokens follow the stored fixed part, not this version's: a fixed length of 56 puts them at
    // byte 68.
    const std::size_t tokensAt = kExpressionRecordHead + fixedLength;
    const int result = finishRead(obj, staged, in + tokensAt, length - tokensAt, count, false);
    // The warning replaces success only; an error from the tokens or the set-up is returned as it
    // is.
    if (result == kResultSuccess && fixedLength > kExpressionFixedPart) {
        return kResultReadWithWarning;
    }
    return result;
}

}  // namespace

int streamExpressionRecord(RecordTransfer& transfer, GObj* obj) {
    const bool older = transfer.layoutFormat < kCurrentExpressionLayout;
    const ExpressionData& data = expressionData(obj);
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = recordSize(data, older);
            return kResultSuccess;
        case TransferMode::Write:
            return writeRecord(transfer, data, older);
        case TransferMode::Read:
            break;
    }
    return readRecord(transfer, obj, older);
}

// Flags, parameter settings and parents are not compared here. Counts are compared before the
// tokens, so the staged row is never read past its end.
bool sameExpressionTokens(const GObj* obj, void* argument) {
    if (obj->kind != kind::Expression || argument == nullptr) {
        return false;
    }
    const auto& staged = *static_cast<const StagedExpression*>(argument);
    const CalcTokens& own = expressionData(obj).tokens;
    return own.form == staged.tokens.form && own.count == staged.tokens.count &&
           (own.count == 0 ||
            std::equal(own.tokens, own.tokens + own.count, staged.tokens.tokens));
}

}  // namespace trellion
