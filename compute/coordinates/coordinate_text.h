// The texts of coordinate and equation objects: the coordinates of a point
// (rectangular or polar) and the equation of a line or a circle in a
// coordinate system. The text is a choice among the forms the result can
// take, parsed once, so that moving the measured object only switches the
// shown form and rewrites the numbers in place.
#pragma once

#include <array>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

// The forms of a result, by number: 0 (x, y), 1 (r, θ), 2 y = a x + b,
// 3 x = c, 4 y = d, 5 a circle, 6 centred on the y axis, 7 on the x axis,
// 8 at the origin, 9 an ellipse (the axes' units differ).
inline constexpr int kCoordinateFormCount = 10;

// What a coordinate or equation object shows: its form and the values a to d
// in coordinate units (those the form does not show are 0).
struct CoordinateResult {
    int form = 0;
    std::array<double, 4> values{};
};

// The result of the object's construction for its measured object (a point,
// a straight or a circle) in the coordinate system; false when either is
// undefined or a value is not finite.
bool coordinateResultOf(const GObj* obj, GObj* measured, GObj* system, CoordinateResult* result);

// The compute of the four constructions: the result, then the text built on
// the first compute (and when the polar angle unit changed) or its values
// rewritten.
void computeCoordinateText(GObj* obj, GObj* const* parents);
// A new choice of the forms of the object's construction as its text, shown
// at the result's form; false, with the references cleared and the old text
// kept, when a template cannot be parsed.
bool buildCoordinateText(GObj* obj, const CoordinateResult& result);
// Shows the result's form and writes its values into their displays.
void fillCoordinateValues(GObj* obj, const CoordinateResult& result);
// Empties the value displays of every form of the text and shows its first
// form: an undefined text keeps no numbers nor form of its last defined
// compute, which would be saved with it (and an Undo that left it undefined
// from another place kept others).
void clearCoordinateValues(GObj* obj);

// Whether the object is a coordinate or equation text (its text is computed,
// never typed).
bool isCoordinateText(const GObj* obj);

// A second press in a row on a coordinate or equation text: alert 131, and
// true (the press is taken); false for any other object.
bool refuseCoordinateTextEdit(const GObj* obj);

// The computes of the four constructions (engine start-up).
void installCoordinateTexts();

}  // namespace trellion
