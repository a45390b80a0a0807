// Applying a tool to what is selected: which selected object stands for
// which given, and how many times the tool applies; and the menu text that
// says so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trellion {

struct GObj;
struct Sketch;

// A tool with more givens never matches a selection.
inline constexpr int kMostMatchableGivens = 99;

struct SelectionMatch {
    // In given-list order; null for an assumed given.
    std::vector<GObj*> bound;
    // The given that the extra objects stand for, -1 without extras.
    int repeatedGiven = -1;
    // The extra objects, the earliest selected last.
    std::vector<GObj*> extras;
};

// The number of applications of the tool to the current sketch's
// selection: 1 plus the extra objects that each stand in for one repeated
// given, or 0 when the selection does not fit.
int matchSelectionToGivens(const Sketch& tool, SelectionMatch* match = nullptr);

// "Name" for one application, "Name (3x)" for three; "Construction"
// without a tool. At most 255 characters.
std::u16string formatToolMenuText(int applications, const Sketch* tool);

}  // namespace trellion
