/*
 * Keeps a preferences record whose reset assigns over it, so references handed out stay valid.
 */
#include "model/sketch/preferences.h"

namespace trellion {

namespace {
PreferencesRecord gPreferences;
}

PreferencesRecord& globalPreferences() {
    return gPreferences;
}

void resetGlobalPreferences() {
    gPreferences = PreferencesRecord{};
}

}  // namespace trellion
