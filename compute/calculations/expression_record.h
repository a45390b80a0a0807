// The stored record of an Expression object's expression (tag 2311), and the
// previous major version's shorter form {form, count, tokens}.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObj;
struct RecordTransfer;

inline constexpr std::uint32_t kExpressionRecordTag = 2311;
// Tag, length and fixed-part length, then the fixed part.
inline constexpr std::size_t kExpressionRecordHead = 12;
inline constexpr std::size_t kExpressionFixedPart = 48;
// Layout formats below this store the previous major version's form.
inline constexpr std::int32_t kCurrentExpressionLayout = 5;

// The kind's stream slot: measures, writes or reads the record. Reading sets
// the object up from it against its parents. Results: 0; 4 when the fixed
// part is longer than this version's (the rest is skipped); 12 for a form
// above 4; 13 when the form cannot be written in the older format; 40 for
// another tag, too little data or tokens that name no parent or do not
// compile; 100 when memory runs out.
int streamExpressionRecord(RecordTransfer& transfer, GObj* obj);

// The duplicate test: whether a staged record has the object's form and tokens.
bool sameExpressionTokens(const GObj* obj, void* staged);

}  // namespace trellion
