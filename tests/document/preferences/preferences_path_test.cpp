/*
 * Checks that a path given by the switch is returned unchanged, and that without one the path lies
 * in the XDG configuration folder, which is created if missing.
 */
#include "document/preferences/preferences_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/temp_folder.h"

namespace trellion {
namespace {

TEST(PreferencesPath, TheSwitchWinsElseTheConfigurationFolderIsMade) {
    testing::TempFolder folder;
    const std::filesystem::path config = folder.path() / "config";
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; `saved` later serves only as a
    // null test.
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    EXPECT_EQ(formPreferencesPath(u"/elsewhere/p.dat"), u"/elsewhere/p.dat");
    EXPECT_EQ(formPreferencesPath({}), (config / "Trellion 5 Preferences.dat").u16string());
    EXPECT_TRUE(std::filesystem::is_directory(config));

    if (saved != nullptr) {
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace trellion
