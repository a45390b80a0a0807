// A locale whose numbers print with a decimal comma, built in a folder of its
// own (no system locale is needed), for tests of what the user's decimal
// separator changes.
#pragma once

namespace trellion::testing {

// Builds the locale once per process; false when localedef cannot.
bool buildCommaLocale();
// Points LOCPATH at it; the locale is then named kCommaLocaleName.
void useCommaLocalePath();
void dropCommaLocalePath();
inline constexpr const char* kCommaLocaleName = "xx_COMMA";

// Makes the engine learn the decimal comma (the locale must be built).
void learnDecimalComma();

}  // namespace trellion::testing
