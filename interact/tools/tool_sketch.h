// A custom tool's own data inside its sketch: the given list (each given
// with the genus it requires, assumed givens first), the object array
// (givens, then steps in construction order, each object's tool index its
// place), the name and the comment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/constraints/genus.h"
#include "model/objects/queries/effective_genus.h"

namespace trellion {

struct GObj;
struct Sketch;

std::span<ToolGivenGenus> toolGivenList(Sketch& tool);
std::span<const ToolGivenGenus> toolGivenList(const Sketch& tool);
std::span<GObj* const> toolObjectArray(const Sketch& tool);
// The tool index of each of a copy's `givenCount` givens, in given-list
// order. The list says which given comes first (Given 1 of the Script View,
// the first click); the object array need not hold the givens in that
// order (a tool just made holds them as the selection listed them, the
// latest first, and a given dragged in the Script View moves in the list
// only). A tool without a list, or whose list does not name the array's
// givens, gives the array's order.
std::vector<int> toolGivenIndexes(const Sketch* tool, int givenCount);
// The place in the given list of the given at a tool index, or -1.
int toolGivenListPlace(const Sketch& tool, int toolIndex);

// Replaces both arrays (the givens must be the first objects) and sets each
// object's tool index. 0, or 100 when memory runs out (the tool unchanged).
int installToolArrays(Sketch* tool, std::span<GObj* const> objects,
                      std::span<const ToolGivenGenus> givens);
// Drops both arrays and clears the tool indexes of their objects.
void dropToolArrays(Sketch* tool);

// An assumed given is matched by its label (a coordinate system: the
// sketch's marked or best one) instead of by the selection or a click. The
// flag is the label's use-label word, stored with the label.
bool isAssumedGiven(const GObj* given);
void setAssumedGiven(GObj* given, bool assumed);

// Moves every assumed given before every other, keeping the order inside
// each group.
void orderToolGivens(Sketch* tool);

// The comment, or empty for none.
std::u16string toolCommentText(const Sketch& tool);
// An empty text stores none. False when memory runs out.
bool storeToolCommentText(Sketch* tool, std::u16string_view comment);

// The tool's name, or empty.
std::u16string toolNameText(const Sketch& tool);

}  // namespace trellion
