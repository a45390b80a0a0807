// Where the preferences file lives: the path given with the "pref" switch,
// else "Trellion 5 Preferences.dat" in the user's configuration folder.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

inline constexpr char16_t kPreferencesFileName[] = u"Trellion 5 Preferences.dat";

// The full path, the configuration folder made when it is missing; empty
// when there is no such folder and no switch.
std::u16string formPreferencesPath(std::u16string_view prefSwitchPath);

}  // namespace trellion
