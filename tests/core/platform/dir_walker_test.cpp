/*
 * Walks temporary folder trees and checks which files reach the callback, then tests the path
 * functions that follow shortcuts. walk() sets up a walker, starts it and steps it until it stops,
 * while recordEntry and countEnd write into one Seen object through their context pointers.
 * Symbolic links serve as the shortcuts, some of them named .lnk. Results pile up in seen_, which
 * walk() does not reset.
 */
#include "core/platform/dir_walker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "core/platform/shortcuts.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

struct Seen {
    std::vector<std::string> files;
    int stopAfter = -1;  // files to accept before stopping a folder's listing
    int ends = 0;
};

// Nonzero goes on with the folder, 0 ends its listing. The count compared is the total for the
// walk, not per folder: with stopAfter 1, the first file gives 1 < 1, so 0. The attribute check
// insists that folders are not reported.
int recordEntry(const std::u16string& path, const std::u16string&, std::uint32_t attributes,
                void* context) {
    auto* seen = static_cast<Seen*>(context);
    EXPECT_EQ(attributes & kFileAttributeDirectory, 0u);
    seen->files.push_back(fs::path(path).string());
    return seen->stopAfter < 0 || static_cast<int>(seen->files.size()) < seen->stopAfter;
}

void countEnd(void* argument) {
    ++static_cast<Seen*>(argument)->ends;
}

class DirWalkerTest : public testing::EngineTest {
  protected:
    // Walks the tree step by step; returns the number of steps taken.
    int walk(int maximumDepth, const fs::path& root) {
        DirWalker walker;
        EXPECT_EQ(initDirWalker(&walker, maximumDepth, recordEntry, &seen_), 1);
        // Set after initialising and before starting, so the end is counted even when there is
        // nothing to list.
        walker.endCallback = countEnd;
        walker.endArgument = &seen_;
        startDirWalk(&walker, root.u16string());
        // Starts at 1 because the final step, the one that does not return 1, skips the loop body.
        int steps = 1;
        while (dirWalkStep(&walker) == 1) {
            ++steps;
        }
        EXPECT_EQ(walker.top, -1);
        return steps;
    }
    // Files are reported with links resolved, so expected paths need the canonical root; the
    // temporary folder may itself lie behind a link.
    fs::path real(const char* relative) const { return fs::canonical(folder_.path()) / relative; }
    void file(const char* relative) {
        fs::create_directories(real(relative).parent_path());
        testing::TempFolder::write(real(relative), "x");
    }
    // A set ignores listing order but also hides repeats; tests that care about repeats compare
    // seen_.files itself.
    std::set<std::string> seenFiles() const {
        return std::set<std::string>(seen_.files.begin(), seen_.files.end());
    }

    testing::TempFolder folder_;
    Seen seen_;
};

TEST_F(DirWalkerTest, WalksEveryFileDepthFirstOneEntryPerStep) {
    file("a.vqd");
    file("sub/b.vqd");
    file("sub/deeper/c.vqd");
    const int steps = walk(5, folder_.path());
    EXPECT_EQ(seenFiles(),
              (std::set<std::string>{real("a.vqd"), real("sub/b.vqd"), real("sub/deeper/c.vqd")}));
    // Each folder lists its entries, "." and ".." and its end: 3 folders.
    EXPECT_EQ(steps, 3 + 2 + 3 * 3);
    EXPECT_EQ(seen_.ends, 1);
}

TEST_F(DirWalkerTest, DepthLimitStopsAtTheSixthNestedFolder) {
    file("1/2/3/4/5/five.vqd");
    file("1/2/3/4/5/6/six.vqd");
    // The root is depth 0, so folder 5 is still entered and folder 6 is not.
    walk(5, folder_.path());
    EXPECT_EQ(seenFiles(), (std::set<std::string>{real("1/2/3/4/5/five.vqd")}));
}

TEST_F(DirWalkerTest, AShortcutToItsOwnParentIsNotEnteredTwice) {
    file("tools/t.vqd");
    // The target is relative to tools, so back leads to the root, which is still being walked.
    fs::create_directory_symlink("..", real("tools/back"));
    walk(5, folder_.path());
    EXPECT_EQ(seen_.files, std::vector<std::string>{real("tools/t.vqd")});
}

TEST_F(DirWalkerTest, TwoFoldersLinkedToEachOtherAreWalkedOnceAlongEachWay) {
    file("a/x.vqd");
    file("b/y.vqd");
    fs::create_directory_symlink("../b", real("a/to b"));
    fs::create_directory_symlink("../a", real("b/to a"));
    walk(5, folder_.path());
    // a, a/to b (= b), b, b/to a (= a): the loop back into a folder being
    // walked is refused, whatever name it is reached by.
    std::vector<std::string> files = seen_.files;
    std::sort(files.begin(), files.end());
    // x.vqd is found in a and again through "b/to a"; y.vqd in b and again through "a/to b". Both
    // visits report the resolved path.
    EXPECT_EQ(files, (std::vector<std::string>{real("a/x.vqd"), real("a/x.vqd"), real("b/y.vqd"),
                                               real("b/y.vqd")}));
}

TEST_F(DirWalkerTest, CallbackZeroEndsTheFoldersListing) {
    file("a/1.vqd");
    file("a/2.vqd");
    file("a/3.vqd");
    seen_.stopAfter = 1;
    walk(5, folder_.path());
    EXPECT_EQ(seen_.files.size(), 1u);
    EXPECT_EQ(seen_.ends, 1);
}

TEST_F(DirWalkerTest, MissingOrUnresolvableFolderEndsAtOnce) {
    EXPECT_EQ(walk(5, folder_.path() / "absent"), 1);
    EXPECT_TRUE(seen_.files.empty());
    EXPECT_EQ(seen_.ends, 1);
}

TEST_F(DirWalkerTest, ShortcutsInPaths) {
    file("elsewhere/doc.vqd");
    fs::create_directory_symlink(real("elsewhere"), real("Tools.lnk"));
    fs::create_symlink(real("elsewhere/doc.vqd"), real("doc shortcut.LNK"));
    fs::create_symlink(real("nowhere"), real("broken.lnk"));
    std::u16string out;
    // There is no Tools folder, only Tools.lnk, so the link has to be found from the bare name.
    EXPECT_EQ(resolveShortcutPath(&out, (real("Tools") / "doc.vqd").u16string()), 1);
    EXPECT_EQ(fs::path(out), real("elsewhere/doc.vqd")) << "a middle folder reached by its .lnk";
    EXPECT_EQ(resolveShortcutPath(&out, real("doc shortcut.LNK").u16string()), 1);
    EXPECT_EQ(fs::path(out), real("elsewhere/doc.vqd"));
    EXPECT_EQ(resolveShortcutPath(&out, (real("Missing") / "doc.vqd").u16string()), 0);
    EXPECT_EQ(resolveShortcutPath(&out, real("a.lnk").u16string()), 0);
    EXPECT_EQ(resolveShortcut(&out, real("Tools.lnk").u16string()), 1);
    EXPECT_EQ(fs::path(out), real("elsewhere"));
    EXPECT_EQ(resolveShortcut(&out, real("elsewhere/doc.vqd").u16string()), 0);
    // The walk reports the file itself, through the folder shortcut and
    // through the file shortcut, and passes over the broken one.
    walk(5, folder_.path());
    // Once directly in elsewhere, once through Tools.lnk and once through the file link. The
    // folder may be entered twice because neither visit lies inside the other.
    EXPECT_EQ(seen_.files, std::vector<std::string>(3, real("elsewhere/doc.vqd")));
}

}  // namespace
}  // namespace trellion
