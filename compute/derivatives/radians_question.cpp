/*
 * Decides whether the user is asked to change the angle unit to radians. Differentiation searches
 * compiled code and follows its calls into parent functions, while the sound button scans just the
 * tokens of its own row. Both paths share refusedOnce, so a No to either silences both until it is
 * reset. The first path returns the answer and leaves the switch to its caller; the second
 * switches the sketch itself.
 */
#include "compute/derivatives/radians_question.h"

#include "core/alerts/alerts.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

bool refusedOnce = false;

// Calls nest only as deep as the functions of a sketch; a cycle of calls
// (which the object model never builds) stops here.
constexpr int kMaxCallDepth = 64;

bool usesTrig(const CalcCode& code, const ExpressionOwner* owner, int depth) {
    for (int p = 0; p < code.opCount; ++p) {
        const ExprToken op = code.ops[p];
        // The comparison relies on the trigonometric functions and their inverses having the
        // lowest function indexes, up to kFnArctan.
        if (tokenClass(op) == kClassFunction && tokenIndex(op) <= kFnArctan) {
            return true;
        }
        // A call that has no owner, lies too deep or names a parent out of range is passed over
        // and counts as no trigonometry.
        if (tokenClass(op) == kClassCall && owner != nullptr && depth < kMaxCallDepth &&
            tokenIndex(op) < owner->parentCount()) {
            const ParentFunction f = owner->parentFunction(tokenIndex(op));
            if (f.kind == ParentFunction::kDefinedByTokens && f.code != nullptr &&
                usesTrig(*f.code, f.owner, depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

bool rowUsesTrig(const CalcTokens& tokens) {
    for (int i = 0; i < tokens.count && tokens.tokens != nullptr; ++i) {
        const ExprToken t = tokens.tokens[i];
        if (tokenClass(t) == kClassFunction && tokenIndex(t) <= kFnArctan) {
            return true;
        }
    }
    return false;
}

}  // namespace

void switchSketchToRadians() {
    if (SketchPreferences* prefs = sketchPrefs()) {
        // The preference is set first, so that the refresh and the recomputation after it work
        // with radians.
        prefs->angleUnit = kRadians;
        refreshDisplayUnits();
        recomputeSketch(false);
    }
}

int confirmTrigAngleUnits() {
    if (refusedOnce) {
        return 0;
    }
    // A Yes is not remembered, so the question can come again while the unit stays as it is.
    if (confirmError(0, kResultTrigNeedsRadians, 0) != 0) {
        return 1;
    }
    refusedOnce = true;
    return 0;
}

void resetRadiansQuestion() {
    refusedOnce = false;
}

bool codeUsesTrigFunctions(const CalcCode& code, const ExpressionOwner* owner) {
    return usesTrig(code, owner, 0);
}

int askForRadiansBeforeDifferentiating(const CalcCode& code, const ExpressionOwner* owner) {
    // The unit is tested first, which saves the walk through the code when radians are already in
    // use.
    if (displayUnits().angleUnit == 0 || !codeUsesTrigFunctions(code, owner)) {
        return 0;
    }
    return confirmTrigAngleUnits();
}

int offerRadiansForTrigFunctions(const CalcTokens& tokens) {
    if (refusedOnce || displayUnits().angleUnit == 0 || !rowUsesTrig(tokens)) {
        return 0;
    }
    if (const auto redraw = modelServices().requestViewRedraw; redraw != nullptr && currentSketch() != nullptr) {
        redraw(currentSketch(), true);
    }
    if (confirmError(0, kResultTrigRepeatsInRadians, 0) == 0) {
        refusedOnce = true;
        return 0;
    }
    switchSketchToRadians();
    return 1;
}

}  // namespace trellion
