// The label a button gives itself by its type when the user typed none,
// and the shortcut key a typed label marks.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct GObj;

// The text and its origin level: 4 when made from exactly one target (or
// from the two parents of a Move or Hear button), else 6.
bool defaultButtonLabel(GObj* button, std::u16string& text, std::int32_t* level);

// Refused (false) unless the label is typed, and for 0, space, "!", "+"
// and "-", which belong to the sketch; 0 clears the key.
bool setButtonShortcutKey(char16_t key, GObj* button);

}  // namespace trellion
