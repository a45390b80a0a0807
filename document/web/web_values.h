// Values the web export writes in several places: colours, with the sixteen
// names the browser edition knows, and the members of a text style that
// differ from a default.
#pragma once

#include <cstdint>
#include <string>

#include "core/result_codes.h"
#include "core/styles/mfs_text_style.h"

namespace trellion {

struct WebExportContext;

// The colour (red in the low byte) as a name when one matches exactly and
// names are allowed, else "rgb(r,g,b)".
std::string webColorText(std::uint32_t color, bool namesAllowed);

// The text types of the browser edition, in the order of the sketch's
// text-style rows.
inline constexpr int kWebTextTypeCount = 6;
extern const char* const kWebTextTypeNames[kWebTextTypeCount];

// The default style of a text type and the family name it stands for.
struct WebTextDefault {
    const char16_t* family;
    MfsTextStyle style;
};
const WebTextDefault& webTextDefault(int textType);

// The members of `style` that differ from the default (all of them in tool
// mode). With a default the family is compared by name and written as a
// string; without one the font is written as its index in the font list.
VqdErrTag writeTextStyleMembers(WebExportContext& context, const MfsTextStyle& style,
                                const WebTextDefault* defaults);

}  // namespace trellion
