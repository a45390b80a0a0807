/*
 * Writes numbers as expression tokens and uses them to set, step and create parameters, along with
 * their animation settings. A parameter's value lives in a literal: a change writes the number in
 * display units, compiles it, and a recompute derives the value from the new code. The animation
 * block is kept in sketch units instead, so writing and reading it go through the same factor. Key
 * presses and the tracker replace the literal in place, and a run of equal key presses shares one
 * undo record.
 */
#include "compute/parameters/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "compute/calculations/expression_redefinition.h"
#include "compute/compute_state.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/tasks/time_base.h"
#include "core/text/c_locale_print.h"
#include "mathtext/layout/batch_measuring.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/replacement_undo.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The end and step limits apply to display units, before conversion. The speed has no unit factor
// and is stored as given within its own limits.
constexpr double kEndLimit = 1000000;
constexpr double kStepLimit = 500000;
constexpr double kSpeedMinimum = 0.001;
constexpr double kSpeedMaximum = 3600;
constexpr int kMaxPrecision = 5;

enum class UnitClass { Scalar, Angle, Distance };

// A genus that is neither an angle nor a distance parameter counts as a scalar, which has factor 1
// and no unit suffix.
UnitClass unitClassOf(std::int32_t genus) {
    if (genusIsA(genus, genus::AngleParameter)) {
        return UnitClass::Angle;
    }
    return genusIsA(genus, genus::DistanceParameter) ? UnitClass::Distance : UnitClass::Scalar;
}

bool isDegreeUnit() {
    // Signed degrees differ from degrees only in the sign convention, so both use the same factor.
    return displayUnits().angleUnit == kDegrees || displayUnits().angleUnit == kSignedDegrees;
}

// The factor from display units to sketch units of the parameter's class.
double toSketchUnits(UnitClass unitClass) {
    // Multiplying goes from display to sketch units and dividing goes back: with degrees shown,
    // 180 becomes pi.
    switch (unitClass) {
        case UnitClass::Angle:
            return isDegreeUnit() ? kRadiansPerDegree : 1.0;
        case UnitClass::Distance:
            return lengthFromDisplayUnit(1.0);
        default:
            return 1.0;
    }
}

// The unit's number is added to the first token of its group, so the unit tokens must stay in the
// same order as the display unit values. Zero means no suffix; as a token it is the digit 0.
ExprToken unitSuffix(std::int32_t genus) {
    switch (unitClassOf(genus)) {
        case UnitClass::Angle:
            return static_cast<ExprToken>(kTokenRadians + displayUnits().angleUnit);
        case UnitClass::Distance:
            return static_cast<ExprToken>(kTokenPixels + displayUnits().lengthUnit);
        default:
            return 0;
    }
}

}  // namespace

// Prints the value with 16 significant digits and translates the characters into tokens, with the
// unit between the mantissa and a power of ten. It returns false without setting `count` if the
// number is not finite or the room is too small.
bool numberToTokens(int capacity, std::int32_t genus, double value, ExprToken* out,
                    std::int32_t* count) {
    // "inf" and "nan" have no tokens.
    if (!std::isfinite(value)) {
        return false;
    }
    if (value == 0) {
        value = 0;  // no minus on a zero
    }
    char text[64];
    const int printed = printDoubleInCLocale(text, sizeof text, "%#.16g", value);
    // Five spare tokens cover what the printed text lacks: the unit suffix and the four tokens for
    // times, 1, 0 and power. The other tokens each stand for a printed character.
    if (printed <= 0 || printed >= static_cast<int>(sizeof text) || capacity < printed + 5) {
        return false;
    }
    // Only the mantissa may lose trailing zeros. Cutting from the end of the whole text would turn
    // an exponent of 20 into 2.
    char* exponent = std::strchr(text, 'e');
    char* mantissaEnd = exponent != nullptr ? exponent : text + printed;
    // The # in the format keeps the point and the trailing zeros, so 0.5 is printed as
    // 0.5000000000000000 and cut back to 0.5, and 3 loses its point as well.
    if (std::memchr(text, '.', static_cast<std::size_t>(mantissaEnd - text)) != nullptr) {
        while (mantissaEnd > text && mantissaEnd[-1] == '0') {
            --mantissaEnd;
        }
        if (mantissaEnd > text && mantissaEnd[-1] == '.') {
            --mantissaEnd;
        }
    }
    int n = 0;
    const auto put = [&](const char* from, const char* to) {
        for (const char* c = from; c < to; ++c) {
            if (*c == '-') {
                out[n++] = kOpSubtract;
            } else if (*c == '.') {
                out[n++] = kTokenDecimalPoint;
            } else if (*c >= '0' && *c <= '9') {
                out[n++] = static_cast<ExprToken>(*c - '0');
            }
        }
    };
    put(text, mantissaEnd);
    // The unit goes before the power of ten, so it belongs to the mantissa literal: a distance of
    // 1e20 becomes 1, unit, times, 10, power, 20.
    if (const ExprToken suffix = unitSuffix(genus)) {
        out[n++] = suffix;
    }
    if (exponent != nullptr) {
        // The exponent without its plus sign and leading zeros.
        const char* e = exponent + 1;
        const bool negative = *e == '-';
        // The last digit is kept even if it is a zero. The sign was noted before this loop drops
        // it, so e-07 ends as a subtract token and 7.
        while (*e == '-' || *e == '+' || (*e == '0' && e[1] != '\0')) {
            ++e;
        }
        out[n++] = kOpMultiply;
        out[n++] = 1;
        out[n++] = 0;
        out[n++] = kOpPower;
        if (negative) {
            out[n++] = kOpSubtract;
        }
        put(e, text + printed);
    }
    *count = n;
    return true;
}

// Brings the settings into range and stores them in sketch units. The clamping works on display
// units, so the conversion has to come last.
void setParameterAnimation(GObj* obj, const ParameterAnimation& settings) {
    ParameterBlock& block = expressionData(obj).parameter;
    // Both ends are held within the limits before they are ordered, so the
    // minimum never passes the maximum.
    double low = std::fmin(std::fmax(settings.minimum, -kEndLimit), kEndLimit);
    double high = std::fmin(std::fmax(settings.maximum, -kEndLimit), kEndLimit);
    if (low > high) {
        std::swap(low, high);
    }
    // An empty range is widened by one unit: 5 to 5 becomes 4 to 5. Only at the lower limit does
    // the upper end move instead, so the range stays within the limits.
    if (low == high) {
        if (high > -kEndLimit) {
            low = high - 1;
        } else {
            high = low + 1;
        }
    }
    int direction = settings.direction & kAnimationDirectionMask;
    double step = settings.step;
    // A negative step is stored as a positive one with the direction turned round: 0 becomes 1 and
    // 1 becomes 0, while 2 stays as it is.
    if (step < 0) {
        step = -step;
        direction = direction == 2 ? 2 : 1 - direction;
    }
    step = std::fmin(step, kStepLimit);
    // This runs after the cap, so the stored step is never zero; a zero step becomes 1 display
    // unit.
    if (!(step != 0)) {
        step = 1;
    }
    const double speed = std::fmin(std::fmax(settings.speed, kSpeedMinimum), kSpeedMaximum);
    double keyboardStep = std::fabs(settings.keyboardStep);
    if (!(keyboardStep != 0)) {
        keyboardStep = 1;
    }
    const double factor = toSketchUnits(unitClassOf(obj->genus));
    block.rangeMinimum = low * factor;
    block.rangeMaximum = high * factor;
    block.animationStep = step * factor;
    block.keyboardStep = keyboardStep * factor;
    block.speed = speed;
    // The explicit flag is the reverse of `defaults`, so a block with no flags set reads back as
    // default settings.
    block.animationFlags = static_cast<std::uint16_t>(
        direction | (settings.defaults ? 0 : kAnimationExplicit) | (settings.discrete ? kAnimationDiscrete : 0));
}

// Undoes the conversion of setParameterAnimation with the factor that holds now. After a change of
// display unit the same stored range reads differently: pi is 180 in degrees and about 3.14 in
// radians.
ParameterAnimation getParameterAnimation(const GObj* obj) {
    const ParameterBlock& block = expressionData(obj).parameter;
    const double factor = toSketchUnits(unitClassOf(obj->genus));
    ParameterAnimation settings;
    settings.direction = block.animationFlags & kAnimationDirectionMask;
    settings.defaults = (block.animationFlags & kAnimationExplicit) == 0;
    settings.discrete = (block.animationFlags & kAnimationDiscrete) != 0;
    settings.minimum = block.rangeMinimum / factor;
    settings.maximum = block.rangeMaximum / factor;
    settings.step = block.animationStep / factor;
    settings.keyboardStep = block.keyboardStep / factor;
    settings.speed = block.speed;
    return settings;
}

// Picks a range and steps by unit class, written in display units because setParameterAnimation
// converts them. The genus must therefore be right before this is called.
void defaultParameterAnimation(GObj* obj, int decimals) {
    ParameterAnimation settings;
    settings.defaults = true;
    settings.speed = 1;
    const UnitClass unitClass = unitClassOf(obj->genus);
    if (unitClass == UnitClass::Angle) {
        settings.direction = 0;
        if (isDegreeUnit()) {
            settings.maximum = 360;
            settings.step = 45;
            settings.keyboardStep = 5;
        } else {
            settings.maximum = kTwoPi;
            settings.step = kQuarterPi;
            settings.keyboardStep = 0.08726646259971667;
        }
    } else {
        settings.direction = kAnimationBothWays;
        settings.minimum = unitClass == UnitClass::Distance ? 0 : -100;
        settings.maximum = 100;
        settings.step = 1;
        settings.keyboardStep = 1;
        // The keyboard step follows the decimals only when the shown precision can display it: 2
        // decimals give 0.01. A negative count, as other callers here pass, keeps the step at 1.
        if (decimals >= 0 && decimals <= expressionData(obj).measure.precision) {
            settings.keyboardStep = std::pow(10.0, -decimals);
        }
    }
    setParameterAnimation(obj, settings);
}

void updateParameterGenus(GObj* obj, bool applyDefaults, int precision) {
    ExpressionData& data = expressionData(obj);
    const std::int32_t before = obj->genus;
    // The first operation of the compiled literal tells the class, so a number with an angle unit
    // makes an angle parameter. Without code the genus stays as it was.
    if (data.code.opCount > 0) {
        switch (tokenClass(data.code.ops[0])) {
            case kClassAngleConstant:
                obj->genus = genus::AngleParameter;
                break;
            case kClassDistanceConstant:
                obj->genus = genus::DistanceParameter;
                break;
            default:
                obj->genus = genus::ScalarParameter;
                break;
        }
    }
    if (precision >= 0) {
        // A negative precision leaves the present one alone, and a larger one than allowed is cut:
        // 7 is stored as 5.
        data.measure.precision = precision < kMaxPrecision ? precision : kMaxPrecision;
    }
    // A change of genus resets the animation even if the caller did not ask for it, because the
    // stored range was converted with the factor of the old class.
    if (applyDefaults || obj->genus != before) {
        defaultParameterAnimation(obj, -1);
    }
    if (data.measure.nameMode == kNameFromTemplate) {
        data.measure.nameMode = kCurrentLabel;
    }
}

namespace {

// The parameter's new literal compiled without parents, replacing its code
// without undo; nothing recomputes yet.
int replaceLiteral(GObj* obj, const CalcTokens& tokens) {
    CompiledDefinition compiled;
    const int error = compileDefinition(tokens, nullptr, 0, -1, &compiled);
    // The compile comes before anything is freed, so after an error the parameter still has its
    // old tokens and code.
    if (error != kCompiled) {
        return error == kCompileOutOfMemory ? kResultOutOfMemory : kResultRecordNotUnderstood;
    }
    ExpressionData& data = expressionData(obj);
    ++obj->computeCount;
    freeWithReserve(data.tokens.tokens);
    freeExpressionCode(&data.code);
    // The object takes over the compiled tokens and code, which is why the old ones were freed
    // first. The parents array is not taken over and is freed here.
    data.tokens = compiled.tokens;
    data.code = compiled.code;
    freeWithReserve(compiled.parents);
    updateCalculationGenus(obj);
    return 0;
}

// The tokens point into the caller's `room` and own nothing, so that array must live as long as
// they are used.
int writeValue(GObj* obj, double value, CalcTokens* tokens, ExprToken* room) {
    tokens->form = kFormPlainCalculation;
    tokens->tokens = room;
    return numberToTokens(kParameterTokenCapacity, obj->genus, value, room, &tokens->count)
               ? 0
               : kResultRecordNotUnderstood;
}

// The step is stored in sketch units but is added to a value in display units, so the factor is
// divided out again.
double keyboardStepInDisplayUnits(const GObj* obj) {
    const double step = expressionData(obj).parameter.keyboardStep;
    return std::fabs(step / toSketchUnits(unitClassOf(obj->genus)));
}

}  // namespace

int setParameterValue(GObj* obj, double value, bool undoable) {
    ExprToken room[kParameterTokenCapacity];
    CalcTokens tokens;
    if (const int error = writeValue(obj, value, &tokens, room)) {
        return error;
    }
    // The undoable way hands the literal to redefineObject with the current genus and returns its
    // result. The other way swaps the literal in place, and the dependents are recomputed here.
    if (undoable) {
        ExpressionRedefinition definition;
        definition.tokens = tokens;
        definition.genus = obj->genus;
        return redefineObject(obj, definition, true);
    }
    if (const int error = replaceLiteral(obj, tokens)) {
        return error;
    }
    // The values rewritten in every dependent's caption are measured together.
    BatchMeasuring measuring;
    recomputeDependents(obj);
    return 0;
}

int stepParameterValue(GObj* obj, double steps) {
    // The step count may be negative or a fraction: from 2 with a keyboard step of 0.5, -3 steps
    // give 0.5.
    const double value = expressionData(obj).measure.value + steps * keyboardStepInDisplayUnits(obj);
    return setParameterValue(obj, value, false);
}

int setParameterFromTracker(GObj* obj, double steps) {
    const int result = stepParameterValue(obj, steps);
    Sketch* sketch = currentSketch();
    // The redraw is requested even when the step failed, and the step's own result is returned.
    if (auto redraw = modelServices().requestViewRedraw; redraw != nullptr && sketch != nullptr) {
        redraw(sketch, false);
    }
    return result;
}

int stepSelectedParameters(int up) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    std::vector<GObj*> parameters;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (obj->kind == kind::Expression && isParameterKind(obj) && isValueObject(obj)) {
            parameters.push_back(obj);
        }
    }
    if (parameters.empty()) {
        return 0;
    }
    const int key = up ? '+' : '-';
    ParameterKeyPress& last = computeState().lastKeyPress;
    const TimeValue now = timeNow();
    // A press joins the one before only with the same sketch, unchanged structure, the same key
    // and little time between them. Changing from plus to minus therefore starts a new undo step.
    const bool continues = last.sketch == sketch &&
                           last.structureCounter == sketch->structureCounter && last.key == key &&
                           now <= addMillisToTime(last.time, kKeyRepeatJoinMs);
    if (!continues) {
        if (auto record = modelServices().recordMotionUndo) {
            const std::int32_t name =
                parameters.size() > 1 ? kStepParametersUndoName : kStepParameterUndoName;
            // The record is made before the first literal changes, so it holds the old state, and
            // a failure here leaves every parameter as it was.
            if (record(parameters.data(), static_cast<int>(parameters.size()), name) != 0) {
                return kResultOutOfMemory;
            }
        }
    }
    int result = 0;
    // The literals as they were, for a step whose work is stopped.
    std::vector<std::vector<ExprToken>> before;
    for (GObj* obj : parameters) {
        const CalcTokens& held = expressionData(obj).tokens;
        // The tokens are copied because replaceLiteral frees the object's own array.
        before.emplace_back(held.tokens, held.tokens + std::max(held.count, 0));
        ExprToken room[kParameterTokenCapacity];
        CalcTokens tokens;
        const double value =
            expressionData(obj).measure.value + (up ? 1 : -1) * keyboardStepInDisplayUnits(obj);
        int error = writeValue(obj, value, &tokens, room);
        if (error == 0) {
            error = replaceLiteral(obj, tokens);
        }
        // An error does not end the loop: that parameter keeps its old literal while the others
        // still step.
        result = std::max(result, error);
    }
    // The recompute waits until all literals are replaced, so an object that depends on several
    // parameters is not computed from a mix of old and new ones.
    recomputeObjectsAndDependents(parameters);
    for (GObj* obj : parameters) {
        invalidateGObj(obj);
    }
    if (samplingWorkStoppedAtLastLook()) {
        // Escape during the work: a step with a record of its own is taken
        // back with it at the end of the key's road; one joined to the step
        // before is taken back here. The next press starts a step of its own.
        last = ParameterKeyPress{};
        if (continues) {
            const StoppedChangeTakeBack lifted;
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                CalcTokens tokens = expressionData(parameters[i]).tokens;
                tokens.count = static_cast<std::int32_t>(before[i].size());
                // The form comes from the object, but the pointer is moved to the saved copy,
                // since replaceLiteral frees the array the object holds now.
                tokens.tokens = before[i].data();
                replaceLiteral(parameters[i], tokens);
            }
            recomputeObjectsAndDependents(parameters);
            for (GObj* obj : parameters) {
                invalidateGObj(obj);
            }
        }
        return result;
    }
    // The time was read before the work began, so the limit for joining the next press counts from
    // the start of this one.
    last = ParameterKeyPress{sketch, sketch->structureCounter, key, now};
    return result;
}

bool hasValueEditBox(const GObj* obj) {
    // The kind is tested first because expressionData is valid only for expressions.
    return obj->kind == kind::Expression && isParameterKind(obj) &&
           expressionData(obj).calculationFlag != 0;
}

GObj* newParameterFromValue(double value) {
    ExprToken room[kParameterTokenCapacity];
    StagedExpression staged;
    staged.tokens.form = kFormPlainCalculation;
    staged.tokens.tokens = room;
    // A value that is infinite or not a number has no tokens, so null is returned before any
    // object is made. The scalar genus keeps a unit out of the literal.
    if (!numberToTokens(kParameterTokenCapacity, genus::ScalarParameter, value, room,
                        &staged.tokens.count)) {
        return nullptr;
    }
    GObj* obj = createExpressionObject(constraint::Free, genus::ScalarParameter, &staged, 0);
    if (obj != nullptr) {
        obj->genus = genus::ScalarParameter;
        // The animation defaults depend on the genus, so the genus is set first, and the recompute
        // then gives the new parameter its value.
        defaultParameterAnimation(obj, -1);
        recomputeGObj(obj, nullptr, false);
    }
    return obj;
}

}  // namespace trellion
