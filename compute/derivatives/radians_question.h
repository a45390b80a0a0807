// The question whether to switch the preferred angle unit to radians, asked
// before trigonometric functions are differentiated and before a sound button
// plays them. After one refusal of either it is not asked again while the
// program runs.
#pragma once

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"
#include "core/result_codes.h"

namespace trellion {

// Asks alert 144 with Yes and No. 1 when the user chose Yes; 0 after a No,
// and from then on without asking.
int confirmTrigAngleUnits();
// Forgets an earlier refusal (engine state reset).
void resetRadiansQuestion();

// Makes radians the sketch's angle unit and recomputes every value display.
void switchSketchToRadians();

// Whether `code` applies a trigonometric or inverse trigonometric function,
// itself or through a function it calls (owner gives its parents).
bool codeUsesTrigFunctions(const CalcCode& code, const ExpressionOwner* owner);

// Before a function is differentiated: when it uses trigonometry and the
// current angle unit is not radians, asks alert 144 (once refused, never
// again). 1 when the caller is to switch the sketch to radians.
int askForRadiansBeforeDifferentiating(const CalcCode& code, const ExpressionOwner* owner);

// Before a sound button is made: when the row applies a trigonometric or
// inverse trigonometric function and the angle unit is not radians, redraws
// the views and asks alert 142 (once refused, never again). Yes switches the
// sketch to radians. 1 when it switched.
int offerRadiansForTrigFunctions(const CalcTokens& tokens);

}  // namespace trellion
