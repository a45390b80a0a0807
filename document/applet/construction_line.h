// One line of the applet's construction text per exportable object:
// "{n} Name(arguments)[attributes];" and CR LF. Which objects can be
// exported, whether their looks are written, and the attribute list.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result_codes.h"
#include "document/applet/applet_text.h"

namespace trellion {

struct GObj;

// The export number an object left out carries; written lines carry their
// line number + 1.
inline constexpr std::int32_t kAppletNotExported = 1;

bool isAppletExportable(const GObj* obj);
bool appearanceMatters(const GObj* obj);

// 0, kResultAppletLeftOut (nothing written) or a stream error.
VqdErrTag writeConstructionLine(GObj* obj, AppletPageWriter& writer);
VqdErrTag writeConstructionArgs(AppletPageWriter& writer);
VqdErrTag writeConstructionArg(std::int32_t code, AppletPageWriter& writer);
VqdErrTag writeConstructionAttributes(AppletPageWriter& writer);
// The colour's name when it is one of eight, else "color(r,g,b)".
std::string appletColorText(std::uint32_t color);
// The compiled expression as the applet's tokens, each followed by a blank.
std::string appletExpressionTokens(const GObj* obj);

}  // namespace trellion
