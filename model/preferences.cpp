/*
 * Holds a preferences record, lent by reference and reset in place to its defaults.
 */
#include "model/preferences.h"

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
