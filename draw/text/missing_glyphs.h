// Text shown in a font that lacks some escape characters: each such
// character is written back as its escape ("{alpha}" for α), so the user
// sees what was typed instead of an empty box.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

// Rewrites at most 255 characters of `text` for display in `face`; a face
// the font list does not know leaves the text as it is.
void substituteMissingGlyphs(std::u16string& text, std::u16string_view face);

}  // namespace trellion
