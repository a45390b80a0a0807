// The genera a construction's parents must have. Objects read from older
// documents are checked against their construction's template before they
// are accepted.
//
// A template is a run of 32-bit codes:
//   a genus or union number   the next parent must descend from it;
//   kAnyGenusCode             any genus;
//   kRepeatCode g             g for this parent and every remaining one;
//   kVariantCode n k          (first only) with exactly n parents go on at
//                             code 3, otherwise at code k + 3;
//   kEitherCode g1 g2         the parent descends from g1, or else from g2;
//   0 or kEndCode             the end.
// Template number kNoParentCheck skips the check; a template whose first
// code is 0 accepts any parents.
#pragma once

#include <cstdint>
#include <span>

#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;

inline constexpr std::int32_t kTemplateEnd = 0;
inline constexpr std::int32_t kRepeatCode = 96;
inline constexpr std::int32_t kAnyGenusCode = 97;
inline constexpr std::int32_t kVariantCode = 98;
inline constexpr std::int32_t kEitherCode = 100;
inline constexpr std::int32_t kEndCode = 101;

// The codes of a template number; empty for kNoParentCheck and for numbers
// without a template.
std::span<const std::int32_t> parentGeneraTemplate(std::uint16_t number);

// Whether parents of these genera fit the template. A mismatch writes one
// line naming the construction, the expected code, the genus found and the
// 1-based position to the error output; a template that wants more parents
// fails without a line.
bool genusListFitsTemplate(std::span<const std::int32_t> codes, const std::int32_t* genera,
                           std::int32_t count, ConstraintId constraint);

// 1 when the parents fit their construction's template, else 0. Numbers that
// are no construction fail.
int checkParentGenera(GObj* const* parents, std::int32_t count, ConstraintId constraint);

}  // namespace trellion
