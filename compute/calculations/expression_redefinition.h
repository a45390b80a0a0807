// Giving an Expression object a new definition through one undo record whose
// sub-record (type 15) holds the other definition: applying it swaps the two,
// so the same record undoes and redoes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct GObj;

// The new definition: tokens (the caller keeps them) compiled against the
// candidate parents (repeats stored once), the notation and the genus to
// take (a plain calculation takes its genus from its units instead).
struct ExpressionRedefinition {
    CalcTokens tokens;
    GObj* const* candidates = nullptr;
    int candidateCount = 0;
    // The candidate kept as parent 0 (a derivative's function), or -1.
    int numberFirst = -1;
    std::int32_t notation = 0;
    std::int32_t genus = 0;
};

// What the calculator adds to a redefinition: the objects it made while the
// definition was edited (one sub-record that creates them, so undo removes
// them with the redefinition) and the re-derivation of the derivatives of a
// redefined function in the same undo step.
struct RedefinitionExtras {
    GObj* const* made = nullptr;
    int madeCount = 0;
    bool rederive = false;
};

// Compiles and swaps in the new definition; with `undoable`, one undo record
// keeps the old one. The object is moved behind new parents and everything
// that depends on it recomputes. 0, or a result code with the object as it was
// (12 when the tokens do not compile or a candidate is the object or depends
// on it, 100 when memory runs out).
int redefineObject(GObj* obj, const ExpressionRedefinition& definition, bool undoable,
                   const RedefinitionExtras* extras = nullptr);

// The handlers of a type 15 sub-record (its payload without the header word).
int swapObjectStates(std::byte* payload, std::size_t length);
void freeObjectStates(std::byte* payload, std::size_t length);

}  // namespace trellion
