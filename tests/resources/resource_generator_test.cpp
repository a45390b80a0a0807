// Runs the build-time resource generator on small data sets: what it accepts
// and how it turns texts into tables, and the faults that must stop the build.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The outcome of one generator run: its exit status as std::system reports it, where 0 means
// success, with the text of its error stream and of the file it wrote.
struct GeneratorRun {
    int status;
    std::string errors;
    std::string output;
};

// Groups 0 to 21, group g holding ids 10g to 10g + 9.
std::string twentyTwoGroups() {
    std::string groups = "# group first last\n";
    for (int g = 0; g < 22; ++g) {
        groups += std::to_string(g) + " " + std::to_string(10 * g) + " " +
                  std::to_string(10 * g + 9) + " group\n";
    }
    return groups;
}

// Binary mode keeps line endings as written. A file that cannot be opened gives an empty string,
// which is what a run that wrote no output yields.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ResourceGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder, so different tests of this fixture running at the
        // same time do not overwrite each other's files.
        folder_ = fs::temp_directory_path() /
                  ("resource_generator_test_" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the three inputs, runs the generator through the shell and collects what it left.
    // Calls within one test reuse the same folder and replace the inputs.
    GeneratorRun generate(const std::string& groups, const std::string& strings,
                          const std::string& alerts) {
        write("groups.txt", groups);
        write("strings.txt", strings);
        write("alerts.txt", alerts);
        const fs::path out = folder_ / "out.cpp";
        const fs::path errors = folder_ / "errors.txt";
        // The generator takes the output path first, then groups, alerts and strings, a different
        // order from this method's parameters. The single quotes keep paths with spaces whole, and
        // the error stream goes to a file so that messages can be searched.
        const std::string command =
            std::string(RESOURCE_GENERATOR) + " '" + out.string() + "' '" +
            (folder_ / "groups.txt").string() + "' '" + (folder_ / "alerts.txt").string() + "' '" +
            (folder_ / "strings.txt").string() + "' 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        return {status, readFile(errors), readFile(out)};
    }

  private:
    void write(const char* name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the generator starts.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    fs::path folder_;
};

TEST_F(ResourceGeneratorTest, TurnsTextsIntoEscapedLiteralsAndRows) {
    const GeneratorRun run =
        generate(twentyTwoGroups(),
                 "# comment with \"quotes\"\n"
                 "9 0 \"Memory\"  # title\n"
                 "9 1 \"a \\\"b\\\" \\\\ \\r\\n\\t\\u00e9 \xE2\x80\x99 \xF0\x9F\x98\x80\"\n"
                 "21 3 \"help://x\"\n"
                 "\n",
                 "100 0 3 0 1  # Memory\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Group 9 covers ids 90 to 99, and a string's id is the group's first id plus its item number.
    // Items 0 and 1 become 90 and 91, and item 3 of group 21 becomes 213.
    EXPECT_NE(run.output.find("{90, 99}"), std::string::npos);
    EXPECT_NE(run.output.find("{90, 6, u\"Memory\"}"), std::string::npos);
    // The length 17 counts UTF-16 units, so the emoji counts twice as the pair D83D DE00. The
    // literal is closed and reopened after each \x escape, because such an escape would otherwise
    // swallow any hex digits that follow.
    EXPECT_NE(run.output.find("{91, 17, u\"a \\\"b\\\" \\\\ \\015\\012\\011\\u00E9 \\u2019 "
                              "\\xD83D\"u\"\\xDE00\"u\"\"}"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("{213, 8, u\"help://x\"}"), std::string::npos);
    // The input columns are code, kind, help, title, message. The output row is ordered
    // differently: message 1 now stands before help 3.
    EXPECT_NE(run.output.find("{100, 0, 1, 3, 0}"), std::string::npos);
}

// One faulty data set: the string and alert texts, and a part of the message that the run must
// print. The groups stay valid, so the fault lies in these two.
struct FaultCase {
    const char* strings;
    const char* alerts;
    const char* expected;
};

TEST_F(ResourceGeneratorTest, FaultyDataStopsTheBuildWithItsLine) {
    // Where an alert is at fault, item 0 of group 9 exists, so its title or message can resolve.
    // The item number 9223372036854775800 still fits in 64 signed bits, but adding the group's
    // first id 90 would overflow, so the range check must come before the addition. 4294967296 is
    // 2 to the 32nd, one more than 32 bits can hold.
    const FaultCase cases[] = {
        {"9 0 \"a\"\n9 0 \"b\"\n", "", "strings.txt:2: error: item already given at"},
        {"9 10 \"a\"\n", "", "strings.txt:1: error: item lies outside its group's range"},
        {"22 0 \"a\"\n", "", "no such string group"},
        {"9 0 \"a\\q\"\n", "", "unknown escape \\q"},
        {"9 0 \"a\n", "", "text has no closing quote"},
        {"9 0 \"a\\\n", "", "strings.txt:1: error: text has no closing quote"},
        {"9 9223372036854775800 \"a\"\n", "",
         "strings.txt:1: error: item lies outside its group's range"},
        {"9 0 \"\xC3(\"\n", "", "text is not valid UTF-8"},
        {"9 0 \"a\" extra\n", "", "unexpected characters after the text"},
        {"9 x \"a\"\n", "", "expected: group item \"text\""},
        {"9 0 \"a\"\n", "1 0 0 0 5\n",
         "alerts.txt:1: error: message item is not in string group 9"},
        {"9 0 \"a\"\n", "1 0 4 0 0\n", "help topic is not in string group 21"},
        {"9 0 \"a\"\n", "1 2 0 0 0\n", "kind must be 0 or 1"},
        {"9 0 \"a\"\n", "1 0 0 0 9223372036854775800\n",
         "alerts.txt:1: error: message item is not in string group 9"},
        {"9 0 \"a\"\n", "4294967296 0 0 0 0\n", "alerts.txt:1: error: code must fit in 32 bits"},
        {"9 0 \"a\"\n", "1 0 0 0 0\n1 1 0 0 0\n", "alerts.txt:2: error: code already has a row"},
        {"9 0 \"a\"\n", "1 0 0 0\n", "expected: code kind help title message"},
    };
    for (const FaultCase& c : cases) {
        const GeneratorRun run = generate(twentyTwoGroups(), c.strings, c.alerts);
        EXPECT_NE(run.status, 0) << c.expected;
        // Only a part of the message is required, so its wording around that part may change.
        // Entries that include a file name and number also pin the place reported.
        EXPECT_NE(run.errors.find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\" in:\n"
            << run.errors;
    }
}

TEST_F(ResourceGeneratorTest, GroupsMustBeNumberedInOrderWithoutOverlaps) {
    // The cases are a skipped number, a range starting at 15 inside 10 to 19, a first id above the
    // last, and a row with its last id missing.
    const std::pair<const char*, const char*> cases[] = {
        {"0 10 19 a\n2 20 29 b\n", "groups must be numbered 0, 1, 2"},
        {"0 10 19 a\n1 15 29 b\n", "range overlaps an earlier group"},
        {"0 19 10 a\n", "a range needs 0 <= first <= last <= 65535"},
        {"0 10\n", "expected: group first last description"},
    };
    for (const auto& [groups, expected] : cases) {
        // Strings and alerts are left empty, so the groups are the only data that can be refused.
        const GeneratorRun run = generate(groups, "", "");
        EXPECT_NE(run.status, 0) << expected;
        EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
    }
}

}  // namespace
