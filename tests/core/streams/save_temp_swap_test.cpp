// A save in a folder that another program may change while the save runs:
// whatever is done to the save's temporary file between its making and its
// move into the document's place, the file that then bears the document's
// name is the one the save wrote, or the save says it failed.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../temp_folder.h"
#include "core/streams/stream_files.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

// The account of the other user on a shared machine (nobody's).
constexpr uid_t kOtherAccount = 65534;
constexpr char kTheirs[] = "the other program's file";

// What the other program does to each name that looks like the save's
// temporary: moves it aside and puts a file of its own, or a link to one,
// under that name.
enum class Swap { file, link };

// Run in a child process, as `account`, with system calls only. Every entry
// of `folder` named like a temporary of "doc.vqd" is renamed away and a
// file (or a link to `theirs`) of the child's own takes its name. The
// number of names taken over is the exit status.
[[noreturn]] void swapTemporaries(const char* folder, uid_t account, Swap swap,
                                  const char* theirs) {
    if (account != geteuid() &&
        (setgroups(0, nullptr) != 0 || setresgid(account, account, account) != 0 ||
         setresuid(account, account, account) != 0)) {
        _exit(255);
    }
    const int at = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = at < 0 ? nullptr : fdopendir(dup(at));
    if (listing == nullptr) {
        _exit(254);
    }
    char names[16][256];
    int found = 0;
    while (const dirent* entry = readdir(listing)) {
        if (std::strncmp(entry->d_name, ".doc.vqd.", 9) == 0 && found < 16) {
            std::strncpy(names[found++], entry->d_name, 255);
        }
    }
    closedir(listing);
    int taken = 0;
    for (int i = 0; i < found; ++i) {
        char aside[64];
        std::snprintf(aside, sizeof aside, "aside-%d-%d", getpid(), i);
        if (renameat(at, names[i], at, aside) != 0) {
            continue;
        }
        if (swap == Swap::link) {
            taken += symlinkat(theirs, at, names[i]) == 0 ? 1 : 0;
        } else {
            const int made = openat(at, names[i], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (made >= 0 && write(made, kTheirs, sizeof kTheirs - 1) > 0) {
                ++taken;
            }
            close(made);
        }
    }
    _exit(taken);
}

int swapAs(const fs::path& folder, uid_t account, Swap swap, const fs::path& theirs) {
    const pid_t child = fork();
    if (child == 0) {
        swapTemporaries(folder.c_str(), account, swap, theirs.c_str());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveTempSwapTest : public testing::EngineTest {
  protected:
    testing::TempFolder top_;
};

TEST_F(SaveTempSwapTest, TheFileThatTakesTheDocumentsNameIsTheOneTheSaveWrote) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a process of another account can only be made by root (setuid)";
    }
    const struct Folder {
        const char* what;
        mode_t mode;
        uid_t actor;
    } folders[] = {
        {"a folder everyone may write, another account acting", 0777, kOtherAccount},
        {"a folder of the user's alone, another program of the user's acting", 0700, 0},
    };
    // When the other program acts: at each step between the temporary's
    // making and its move (kWritten: after the save wrote and closed it).
    constexpr int kWritten = -1;
    const int steps[] = {static_cast<int>(SaveStep::stageMade),
                         static_cast<int>(SaveStep::tempMade),
                         kWritten,
                         static_cast<int>(SaveStep::tempReopened),
                         static_cast<int>(SaveStep::targetLocked),
                         static_cast<int>(SaveStep::tempSynced),
                         static_cast<int>(SaveStep::beforeMove)};
    const std::string fresh = "the bytes this save wrote";
    const std::string old = "the document as it was";
    ASSERT_EQ(chmod(top_.path().c_str(), 0755), 0);
    for (const Folder& f : folders) {
        for (const int step : steps) {
            for (const Swap swap : {Swap::file, Swap::link}) {
                SCOPED_TRACE(std::string(f.what) + ", step " + std::to_string(step) +
                             (swap == Swap::link ? ", a link" : ", a file"));
                const fs::path folder = top_.path() / "class";
                fs::remove_all(folder);
                fs::create_directory(folder);
                ASSERT_EQ(chmod(folder.c_str(), f.mode), 0);
                const fs::path doc = folder / "doc.vqd";
                testing::TempFolder::write(doc, old);
                // The other program's own file, which a link of its would name.
                const fs::path theirs = folder / "theirs.vqd";
                testing::TempFolder::write(theirs, kTheirs);
                ASSERT_EQ(chown(theirs.c_str(), f.actor, f.actor), 0);

                int taken = 0;
                bool acted = false;
                setSaveStepWatch([&](SaveStep reached, const SaveTemp&) {
                    if (static_cast<int>(reached) == step && !acted) {
                        acted = true;
                        taken += swapAs(folder, f.actor, swap, theirs);
                    }
                });
                StreamRef ref = 0;
                SaveTemp temp;
                VqdErrTag result = openTempWriteStream(&ref, doc.u16string(), &temp);
                if (result == 0) {
                    EXPECT_EQ(
                        streamWrite(static_cast<std::uint32_t>(fresh.size()), ref, fresh.data()),
                        0);
                    EXPECT_EQ(closeFileStream(nullptr, ref), 0);
                    if (step == kWritten) {
                        taken += swapAs(folder, f.actor, swap, theirs);
                    }
                    result = replaceFileKeepAttributes(&temp);
                }
                setSaveStepWatch({});
                temp = SaveTemp();

                const bool stepReached =
                    step != static_cast<int>(SaveStep::stageMade) || f.actor == kOtherAccount;
                if (!stepReached) {
                    continue;
                }
                EXPECT_GT(taken, 0) << "the other program found the temporary's name";
                struct stat named {};
                ASSERT_EQ(lstat(doc.c_str(), &named), 0);
                EXPECT_NE(named.st_uid, kOtherAccount);
                if (result == 0) {
                    EXPECT_EQ(testing::TempFolder::read(doc), fresh);
                } else {
                    EXPECT_EQ(result, kErrTempChanged);
                    // Only a program of the user's own can have put its file
                    // in: the save then says so.
                    if (f.actor == kOtherAccount) {
                        EXPECT_EQ(testing::TempFolder::read(doc), old);
                    }
                }
                if (f.actor == kOtherAccount) {
                    EXPECT_EQ(result, 0) << "another account cannot stop the save either";
                    EXPECT_TRUE(S_ISREG(named.st_mode)) << "no link takes the document's name";
                    EXPECT_NE(testing::TempFolder::read(doc), kTheirs);
                }
                if (step == static_cast<int>(SaveStep::tempMade) || step == kWritten) {
                    if (f.actor != kOtherAccount) {
                        EXPECT_EQ(result, kErrTempChanged) << "swapped before the move: refused";
                        EXPECT_EQ(testing::TempFolder::read(doc), old);
                    }
                }
                EXPECT_EQ(testing::TempFolder::read(theirs), kTheirs) << "never written";
                // Every file the other program made is still as it made it.
                for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                    struct stat status {};
                    if (lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                        entry.path() != doc && status.st_uid == f.actor &&
                        f.actor == kOtherAccount) {
                        EXPECT_EQ(testing::TempFolder::read(entry.path()), kTheirs) << entry.path();
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace trellion
