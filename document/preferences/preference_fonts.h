// Record 10044 of the preferences names its font; the product answers
// through the process-wide font list, tests may install a fake instead.
#pragma once

#include "document/preferences/preferences_file.h"

namespace trellion {

// The entries that read and name fonts through draw/'s font list.
PreferenceFontServices fontListPreferenceServices();

}  // namespace trellion
