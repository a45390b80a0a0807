/*
 * Builds a small locale with a decimal comma in the test's temporary folder and points the C
 * library at it through LOCPATH. The build comes first; the path must then be set before the
 * engine reads its numeric locale.
 */
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/styles/display_metrics.h"

namespace trellion::testing {

namespace {
std::filesystem::path folder() {
    return std::filesystem::path(::testing::TempDir()) / "trellion-comma-locale";
}
}  // namespace

bool buildCommaLocale() {
    // The static keeps the first answer, failure included, so localedef runs at most once per
    // process.
    static const bool built = [] {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / "comma.src")
            << "LC_NUMERIC\ndecimal_point \"<U002C>\"\n"
               "thousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        const std::string command = "localedef -c -i '" + (folder() / "comma.src").string() +
                                    "' -f ANSI_X3.4-1968 '" +
                                    (folder() / kCommaLocaleName).string() + "' >/dev/null 2>&1";
        std::system(command.c_str());
        // The compiled category on disk decides success, not the command's exit status.
        return std::filesystem::exists(folder() / kCommaLocaleName / "LC_NUMERIC");
    }();
    return built;
}

void useCommaLocalePath() {
    setenv("LOCPATH", folder().c_str(), 1);
}

void dropCommaLocalePath() {
    unsetenv("LOCPATH");
}

void learnDecimalComma() {
    // The locale can be found by name only once LOCPATH is set, so this precedes
    // initNumericLocale.
    useCommaLocalePath();
    setNumericLocaleName(kCommaLocaleName);
    initNumericLocale();
}

}  // namespace trellion::testing
