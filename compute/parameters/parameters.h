// Parameters: plain calculations whose code is one number literal. Writing a
// number as tokens, setting and stepping values, and the animation settings.
#pragma once

#include <cstdint>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct GObj;

// Tokens of one written value: a parameter's literal is at most this long.
inline constexpr int kParameterTokenCapacity = 39;
// A key press continues the previous one within this time.
inline constexpr std::int32_t kKeyRepeatJoinMs = 750;
// Undo names of stepped parameters: one parameter, several.
inline constexpr std::int32_t kStepParameterUndoName = 0x7e;
inline constexpr std::int32_t kStepParametersUndoName = 0x7f;

// Writes `value` (display units) as form 4 tokens of a parameter of `genus`
// into `out` (room for `capacity` tokens): printed in the C locale with
// "%#.16g", trailing zeros dropped, an exponent written as × 10 ^ e after the
// unit suffix. False for a number that is not finite and when the capacity is
// below the printed length plus 5.
bool numberToTokens(int capacity, std::int32_t genus, double value, ExprToken* out,
                    std::int32_t* count);

// The animation settings in display units.
struct ParameterAnimation {
    int direction = 0;
    bool defaults = false;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    double speed = 0;
    double keyboardStep = 0;
    // The value jumps by the step once every `speed` seconds, rather than
    // moving by it continuously over that time.
    bool discrete = false;
};
// Stores the settings in sketch units, clamped and ordered (see the .cpp).
void setParameterAnimation(GObj* obj, const ParameterAnimation& settings);
ParameterAnimation getParameterAnimation(const GObj* obj);
// The default settings of the parameter's genus; with `decimals` of 0 or
// more, at most its precision, the keyboard step is 10^-decimals.
void defaultParameterAnimation(GObj* obj, int decimals);

// Sets the genus from the literal's class; applies the default settings when
// asked or when the genus changed; stores a given precision (capped at 5,
// -1 for none).
void updateParameterGenus(GObj* obj, bool applyDefaults, int precision);

// Gives the parameter a new value (display units), through the undoable
// redefinition or directly (then its dependents recompute). 0 or a result
// code.
int setParameterValue(GObj* obj, double value, bool undoable);
// Adds `steps` keyboard steps, without undo.
int stepParameterValue(GObj* obj, double steps);

// One step of the value tracker: `steps` keyboard steps, the selection kept,
// then the view redrawn. 0 or a result code.
int setParameterFromTracker(GObj* obj, double steps);

// The '+' (up 1) and '-' (up 0) keys on the selected parameters of the
// current sketch. Presses that follow quickly on the same key share one undo
// record. 0 or a result code.
int stepSelectedParameters(int up);

// A parameter shows its value in an edit box when it was made with the
// calculation flag on.
bool hasValueEditBox(const GObj* obj);

// A scalar parameter holding `value`, made without parents (older documents).
GObj* newParameterFromValue(double value);

}  // namespace trellion
