// The program's version as the outside world sees it: the help pages' query
// codes and the agent string of downloads.
#pragma once

#include <string_view>

namespace trellion {

inline constexpr std::string_view kProductVersion = "5.0";
inline constexpr std::string_view kProductBuildNumber = "50";

}  // namespace trellion
