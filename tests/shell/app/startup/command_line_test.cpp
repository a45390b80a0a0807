#include <gtest/gtest.h>

#include "shell/app/startup/command_line.h"

namespace trellion {
namespace {

struct CommandLineCase {
    QStringList arguments;
    QString preferencesPath;
    QString openFolder;
    QString toolFolder;
    bool maximizeApplication;
    bool maximizeDocuments;
    QStringList files;
};

TEST(CommandLine, SwitchesAndDocumentsFromTheArguments) {
    const QString cwd = QStringLiteral("/home/u/work");
    const CommandLineCase cases[] = {
        // A relative preferences file becomes absolute and does not open.
        {{"-pref", "rel.dat"}, "/home/u/work/rel.dat", "", "", false, false, {}},
        // -ma maximises and its following argument still opens.
        {{"-ma", "a.vqd"}, "", "", "", true, false, {"/home/u/work/a.vqd"}},
        // Switch names in any case; the folder gets its "/".
        {{"-F", "/data/sketches"}, "", "/data/sketches/", "", false, false, {}},
        {{"-f", "/data/"}, "", "/data/", "", false, false, {}},
        {{"-T", "tools", "b.vq4"}, "", "", "tools", false, false, {"/home/u/work/b.vq4"}},
        {{"-md"}, "", "", "", false, true, {}},
        // An absolute path is a document, not a switch.
        {{"/tmp/x.vqd", "../y.vqd"}, "", "", "", false, false, {"/tmp/x.vqd", "/home/u/y.vqd"}},
        // A value switch left without its value is dropped.
        {{"a.vqd", "-pref"}, "", "", "", false, false, {"/home/u/work/a.vqd"}},
        {{"-pref", "-ma"}, "", "", "", true, false, {}},
        // A lone "-" is a name.
        {{"-"}, "", "", "", false, false, {"/home/u/work/-"}},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLineInfo info = parseCommandLine(c.arguments);
        const StartupSettings settings = resolveStartupSettings(info, cwd, false, false, false);
        const std::string label = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(settings.preferencesPath, c.preferencesPath) << label;
        EXPECT_EQ(settings.openFolder, c.openFolder) << label;
        EXPECT_EQ(settings.toolFolder, c.toolFolder) << label;
        EXPECT_EQ(settings.maximizeApplication, c.maximizeApplication) << label;
        EXPECT_EQ(settings.maximizeDocuments, c.maximizeDocuments) << label;
        EXPECT_EQ(settings.files, c.files) << label;
    }
}

// A switch maps to "TRUE" until the word after it gives it a value; a value
// switch takes that word for itself, a flag leaves it to open as well.
TEST(CommandLine, ASwitchIsTrueUntilTheNextWordGivesItAValue) {
    struct Case {
        QStringList arguments;
        const char* switches;  // name=value, in name order
        QStringList files;
    };
    const Case cases[] = {
        {{"-MD", "-ma", "a.vqd"}, "ma=a.vqd md=TRUE", {"a.vqd"}},
        {{"-ma"}, "ma=TRUE", {}},
        {{"-md", "-MA"}, "ma=TRUE md=TRUE", {}},
        {{"a.vqd", "-md", "b.vqd", "c.vqd"}, "md=b.vqd", {"a.vqd", "b.vqd", "c.vqd"}},
        {{"-T", "tools", "b.vq4"}, "t=tools", {"b.vq4"}},
    };
    for (const Case& c : cases) {
        const CommandLineInfo info = parseCommandLine(c.arguments);
        const std::string label = c.arguments.join(u' ').toStdString();
        QStringList switches;
        for (const auto& [name, value] : info.switches) switches << name + u'=' + value;
        EXPECT_EQ(switches.join(u' ').toStdString(), c.switches) << label;
        EXPECT_EQ(info.files, c.files) << label;
    }
    const CommandLineInfo info = parseCommandLine({"-MD", "-ma", "a.vqd"});
    EXPECT_EQ(info.switchValue("MA"), "a.vqd") << "names compared without regard to case";
    EXPECT_TRUE(info.hasSwitch("Ma"));
    EXPECT_FALSE(info.hasSwitch("t"));
    EXPECT_EQ(info.switchValue("t"), QString());
}

TEST(CommandLine, StartingMaximisedMaximisesBoth) {
    const StartupSettings settings = resolveStartupSettings({}, "/", false, false, true);
    EXPECT_TRUE(settings.maximizeApplication);
    EXPECT_TRUE(settings.maximizeDocuments);
}

TEST(WindowSetting, OnlyOneOrZeroChangeTheDefault) {
    EXPECT_TRUE(windowSettingValue("1", false));
    EXPECT_FALSE(windowSettingValue("0", true));
    for (const char* other : {"", "yes", "true", " 1", "2"}) {
        EXPECT_TRUE(windowSettingValue(other, true)) << other;
        EXPECT_FALSE(windowSettingValue(other, false)) << other;
    }
}

}  // namespace
}  // namespace trellion
