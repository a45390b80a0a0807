// From label text to formatted text: a bracket group becomes a subscript
// (x[1]2 is x with subscript 1, then 2), named characters in braces become
// their characters ({pi} is π), runs are italic or upright by their first
// character, and a button's typed label marks its shortcut with "&".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// The shortcut a label marks with "&"; only the first mark counts.
struct LabelAccelerator {
    char16_t key = 0;
    bool found = false;
};

// Where a label's subscript group lies: its "[" and its matching "]".
struct LabelSubscript {
    bool split = false;
    std::size_t open = 0;
    std::size_t close = 0;
};
// Only in text of at least four units; an empty or unbalanced group is none.
LabelSubscript splitLabelSubscript(std::u16string_view text);

// The formatted text of a label, normalised and appended to the parent when
// one is given; null when memory runs out. A null accelerator slot leaves
// "&" as it is.
MfsNode* labelToMfs(std::u16string_view text, MfsNode* parent, LabelAccelerator* accelerator,
                    bool italic);
// The styled runs of text without subscripts, as one node.
MfsNode* styleLabelText(std::u16string_view text, bool italic, LabelAccelerator* accelerator);

// A text naming objects as a plain-text place (a window title, a list line)
// shows it: a subscript of digits that a label writes in brackets (m[1],
// L[12]) in subscript digits (m₁, L₁₂), as the label is drawn. Any other
// bracket is left as it is.
std::u16string subscriptDigitsForReading(std::u16string_view text);

// Replaces named characters whose replacement is plain text, while the text
// stays below the capacity; true when something was replaced.
bool expandLabelEscapes(std::u16string& text, std::size_t capacity);

}  // namespace trellion
