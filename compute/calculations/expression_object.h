// Calculations, functions, derivatives, data functions and parameters: the
// objects of kind Expression. Their data, how they are set up from a staged
// record, their value and the genus a calculation takes from its units.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_program.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/measurements/measure_data.h"
#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;
class PictureFunctionSamples;

// Animation flags of a parameter: the direction (0 and 1 the two senses, 2
// both ways), whether the settings were given rather than defaults, and
// whether the value changes in jumps rather than continuously. The jump bit
// was clear in every document written before it existed, and readers that
// do not know it keep only the bits below it: such documents and readers
// see a parameter that changes continuously.
inline constexpr std::uint16_t kAnimationDirectionMask = 0x3;
inline constexpr std::uint16_t kAnimationExplicit = 0x4;
inline constexpr std::uint16_t kAnimationDiscrete = 0x8;
inline constexpr std::uint16_t kAnimationBothWays = 2;

// A parameter's animation and keyboard settings, in sketch units (radians,
// pixels, plain numbers).
struct ParameterBlock {
    std::uint16_t animationFlags;
    double rangeMinimum;
    double rangeMaximum;
    double animationStep;
    double speed;
    double keyboardStep;
};

// Flags of a staged record (and of the stored record).
inline constexpr std::uint16_t kStagedDependentNotation = 0x1;  // y = ..., not f(x) = ...
inline constexpr std::uint16_t kStagedCalculationFlag = 0x2;

struct ExpressionData {
    MeasureData measure;
    CalcTokens tokens;
    ExprProgramCache program;
    // Functions: 1 when written f(x) = ..., 0 when written y = ...
    std::int32_t notation;
    CalcCode code;
    ParameterBlock parameter;
    std::int32_t calculationFlag;
    // A function defined from data has no tokens.
    const DataFunction* data;
    // A function read from a picture owns its samples (and `data` is them).
    PictureFunctionSamples* pictureSamples;
    // The object as the expression code sees it; made when it is set up.
    ExpressionOwner* owner;
};

ExpressionData& expressionData(GObj* obj);
const ExpressionData& expressionData(const GObj* obj);

// What an Expression object is made from. The tokens stay the caller's.
struct StagedExpression {
    CalcTokens tokens;
    std::uint16_t flags = 0;
    ParameterBlock parameter{};
    const DataFunction* data = nullptr;
};

// The kind's initialiser (slot 9): sets the object up from a staged record
// with its parent list as it stands. Repeated parents are stored once and the
// tokens renumbered to match; the tokens are compiled against them (a
// derivative's function stays parent 0). On failure the object keeps its old
// code and parents and false is returned. A null object does nothing.
bool initExpressionObject(GObj* obj, void* staged);
void freeExpressionData(GObj* obj);
// The shallow-copy slot: a copy that shares the compiled code and keeps the
// parameter block and value, with no tokens, caption or cached program, and
// no name before its value. Null for an object without tokens.
GObj* copyExpressionShallow(GObj* obj);
// Tokens of its own, or the code it shares as a shallow copy.
bool hasExpressionCode(const GObj* obj);

// Creates and inserts an Expression object of the construction from a staged
// record and its parents (the list passes to the creation), without undo; an
// identical existing object may come back instead (see `status`). Null when it
// cannot be made.
GObj* createExpressionObject(std::int32_t construction, std::int32_t genus,
                             StagedExpression* staged, ListRef parents,
                             std::int16_t* status = nullptr);

// Compiles `tokens` (of which the caller keeps ownership) against
// `candidates`, with duplicates removed first. On success the compiled
// tokens, code and the parents in the order the code numbers them.
struct CompiledDefinition {
    CalcTokens tokens;
    CalcCode code;
    GObj** parents = nullptr;
    std::int32_t parentCount = 0;
};
// A CompileError; `numberFirst` keeps candidate `numberFirst` as parent 0.
int compileDefinition(const CalcTokens& tokens, GObj* const* candidates, int candidateCount,
                      int numberFirst, CompiledDefinition* out);
void freeCompiledDefinition(CompiledDefinition* definition);

// A plain calculation's genus from its units.
void updateCalculationGenus(GObj* obj);
// Row 12 of the measurement values: the object's code with its parents.
void calculationValue(GObj* obj, GObj* const* parents);

// The object seen by the expression code (null until it is set up).
ExpressionOwner* expressionOwnerOf(GObj* obj);
// Whether the object is a parameter: a genus under one of the three parameter genera.
bool isParameterKind(const GObj* obj);

// The value a measurement, calculation or parameter supplies to others, in
// display units; false while it is undefined.
bool valueObjectValue(const GObj* obj, double* value);
// The unit dimension it supplies.
UnitPowers valueObjectUnits(const GObj* obj);

}  // namespace trellion
