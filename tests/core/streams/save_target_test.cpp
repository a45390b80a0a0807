#include "core/streams/save_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../temp_folder.h"
#include "core/streams/stream_files.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

// Whether a link is followed is decided by the link's owner, the folder's
// owner and mode, and the user who follows it: where anyone but the user may
// write the folder, sticky or not, only the user's and the superuser's links
// are followed.
TEST(SaveTargetRuleTest, ALinkInAFolderOthersMayWriteIsFollowedOnlyIfTheUserOrRootMadeIt) {
    constexpr uid_t kRoot = 0;
    constexpr uid_t kSaver = 1000;
    constexpr uid_t kOther = 1001;
    const struct Case {
        const char* what;
        uid_t link, folder;
        mode_t mode;
        uid_t follower;
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky folder", kOther, kRoot, S_IFDIR | 01777, kSaver,
         false},
        {"the same, followed by the superuser", kOther, kRoot, S_IFDIR | 01777, kRoot, false},
        {"the saver's own link there", kSaver, kRoot, S_IFDIR | 01777, kSaver, true},
        {"the superuser's link there", kRoot, kRoot, S_IFDIR | 01777, kSaver, true},
        {"a link in a shared folder its owner keeps", kOther, kOther, S_IFDIR | 01777, kSaver,
         false},
        {"a sticky folder only its group writes", kOther, kRoot, S_IFDIR | 01775, kSaver, false},
        {"a folder everyone writes, not sticky", kOther, kRoot, S_IFDIR | 0777, kSaver, false},
        {"another user's folder a group writes", kOther, kOther, S_IFDIR | 02775, kSaver, false},
        {"a folder of the saver's a group writes", kOther, kSaver, S_IFDIR | 02775, kSaver, false},
        {"another user's folder only its owner writes", kOther, kOther, S_IFDIR | 0755, kSaver,
         false},
        {"the saver's own link in another user's folder", kSaver, kOther, S_IFDIR | 02775, kSaver,
         true},
        {"a folder the saver alone writes", kOther, kSaver, S_IFDIR | 0755, kSaver, true},
        {"the superuser's own folder", kOther, kRoot, S_IFDIR | 0700, kRoot, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linkMayBeFollowed(c.link, c.folder, c.mode, c.follower), c.followed) << c.what;
    }
}

class SaveTargetTest : public testing::EngineTest {
  protected:
    fs::path at(const char* name) const { return folder_.path() / name; }
    // Saves `text` through `name` as a document is saved; the code of the step
    // that failed.
    static VqdErrTag save(const fs::path& name, const std::string& text) {
        StreamRef ref = 0;
        SaveTemp temp;
        if (const VqdErrTag opened = openTempWriteStream(&ref, name.u16string(), &temp); opened != 0) {
            return opened;
        }
        streamWrite(static_cast<std::uint32_t>(text.size()), ref, text.data());
        closeFileStream(nullptr, ref);
        const VqdErrTag replaced = replaceFileKeepAttributes(&temp);
        if (replaced != 0) {
            deleteTempFile(&temp);
        }
        return replaced;
    }

    // Writes `text` into a new temporary for `name`, as a save does before
    // it replaces the file.
    static SaveTemp writtenTemp(const fs::path& name, const std::string& text) {
        StreamRef ref = 0;
        SaveTemp temp;
        EXPECT_EQ(openTempWriteStream(&ref, name.u16string(), &temp), 0);
        EXPECT_EQ(streamWrite(static_cast<std::uint32_t>(text.size()), ref, text.data()), 0);
        EXPECT_EQ(closeFileStream(nullptr, ref), 0);
        return temp;
    }
    static std::size_t entriesIn(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    testing::TempFolder folder_;
};

// A link another user planted in a folder others may write (as in the
// system's temporary folder, or a class folder a group writes) never turns a
// save onto the saver's own file: the save is refused and names the link and
// the file it leads to. The saver's own links there, and links in a folder
// the saver alone writes, are followed as before.
TEST_F(SaveTargetTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    constexpr uid_t kOther = 4321;
    const uid_t me = geteuid();
    const struct Case {
        const char* what;
        uid_t linkOwner, folderOwner;
        mode_t folderMode;
        bool throughOwnLink;  // reached through the saver's own link elsewhere
        bool followed;
    } cases[] = {
        {"another user's link in a shared folder", kOther, me, 01777, false, false},
        {"the same, reached through a link of the saver's", kOther, me, 01777, true, false},
        {"the saver's own link there", me, me, 01777, false, true},
        {"a link of the shared folder's owner", kOther, kOther, 01777, false, false},
        {"another user's link in a folder that is not sticky", kOther, me, 0777, false, false},
        {"another user's link in their folder a group writes", kOther, kOther, 02775, false, false},
        {"the saver's own link in another user's folder a group writes", me, kOther, 02775, false,
         true},
        {"another user's link in a folder the saver alone writes", kOther, me, 0755, false, true},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.linkOwner != me || c.folderOwner != me) && me != 0) {
            skipped = true;
            continue;  // only the superuser can give a link to another user
        }
        fs::remove_all(at("shared"));
        fs::remove_all(at("home"));
        fs::create_directories(at("shared"));
        fs::create_directories(at("home"));
        const fs::path notes = at("home") / "notes.txt";
        testing::TempFolder::write(notes, "my notes");
        const fs::path planted = at("shared") / "lesson.vqd";
        fs::create_symlink(notes, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(chown(at("shared").c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(at("shared").c_str(), c.folderMode), 0);
        fs::path named = planted;
        if (c.throughOwnLink) {
            named = at("home") / "lesson.vqd";
            fs::create_symlink(planted, named);
        }

        std::u16string target;
        std::u16string link;
        std::u16string leadsTo;
        const VqdErrTag code = saveTargetOf(named.u16string(), &target, &link, &leadsTo);
        if (c.followed) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(target, notes.u16string());
            EXPECT_EQ(save(named, "the document"), 0);
            EXPECT_EQ(testing::TempFolder::read(notes), "the document");
        } else {
            EXPECT_EQ(code, kErrLinkNotFollowed);
            EXPECT_EQ(link, planted.u16string());
            EXPECT_EQ(leadsTo, notes.u16string());
            EXPECT_EQ(save(named, "the document"), kErrLinkNotFollowed);
            // Nor is a temporary made through it, the one way to its place.
            SaveTemp temp;
            int descriptor = -1;
            EXPECT_EQ(makeTempFileName(named.u16string(), &temp, &descriptor),
                      kErrLinkNotFollowed);
            EXPECT_EQ(temp.folder.get(), -1);
            EXPECT_EQ(descriptor, -1);
            EXPECT_EQ(testing::TempFolder::read(notes), "my notes");
        }
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(fs::read_symlink(planted), notes);
        const std::size_t ownLinks = c.throughOwnLink ? 1 : 0;
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(at("home")), {})),
                  1 + ownLinks);
        EXPECT_EQ(std::distance(fs::directory_iterator(at("shared")), {}), 1);
    }
    if (skipped) {
        GTEST_SKIP() << "only the superuser can give a link to another user";
    }
}

// A link among the folders of the name is judged as the last part is: one
// that another user planted in a shared folder, leading to the saver's own
// folder, carries no save there, and the refusal names where the file would
// really have been written. The saver's own link there is followed.
TEST_F(SaveTargetTest, ALinkAmongTheFoldersIsJudgedAsTheLastPartIs) {
    constexpr uid_t kOther = 4321;
    const uid_t me = geteuid();
    const struct Case {
        const char* what;
        uid_t linkOwner;
        const char* linkTo;  // under the test's folder
        const char* name;    // saved, under the test's folder
        const char* file;    // the file written or named, under the test's folder
        bool followed;
    } cases[] = {
        {"another user's link to my folder", kOther, "victim", "shared/dirlink/notes2.vqd",
         "victim/notes2.vqd", false},
        {"the same, to a file not made yet", kOther, "victim", "shared/dirlink/new.vqd",
         "victim/new.vqd", false},
        {"the same, a folder further up", kOther, ".", "shared/dirlink/victim/notes2.vqd",
         "victim/notes2.vqd", false},
        {"the same, reached through a link of mine", kOther, "victim", "mine/notes2.vqd",
         "victim/notes2.vqd", false},
        {"my own link there", me, "victim", "shared/dirlink/notes2.vqd", "victim/notes2.vqd",
         true},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.linkOwner != me && me != 0) {
            skipped = true;
            continue;
        }
        for (const char* folder : {"shared", "victim", "mine"}) {
            fs::remove_all(at(folder));
        }
        fs::create_directories(at("shared"));
        fs::create_directories(at("victim"));
        ASSERT_EQ(chmod(at("shared").c_str(), 01777), 0);
        testing::TempFolder::write(at("victim") / "notes2.vqd", "my notes");
        const fs::path planted = at("shared") / "dirlink";
        fs::create_symlink(folder_.path() / c.linkTo, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.linkOwner, c.linkOwner), 0);
        fs::create_symlink(planted, at("mine"));
        const fs::path named = folder_.path() / c.name;
        const fs::path file = fs::weakly_canonical(folder_.path() / c.file);

        std::u16string target;
        std::u16string link;
        std::u16string leadsTo;
        const VqdErrTag code = saveTargetOf(named.u16string(), &target, &link, &leadsTo);
        if (c.followed) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(fs::equivalent(fs::path(target), file));
            EXPECT_EQ(save(named, "the document"), 0);
            EXPECT_EQ(testing::TempFolder::read(file), "the document");
        } else {
            EXPECT_EQ(code, kErrLinkNotFollowed);
            EXPECT_EQ(link, planted.u16string());
            EXPECT_EQ(leadsTo, file.u16string());
            EXPECT_EQ(save(named, "the document"), kErrLinkNotFollowed);
            SaveTemp temp;
            int descriptor = -1;
            EXPECT_EQ(makeTempFileName(named.u16string(), &temp, &descriptor),
                      kErrLinkNotFollowed);
            EXPECT_EQ(temp.folder.get(), -1);
            EXPECT_EQ(testing::TempFolder::read(at("victim") / "notes2.vqd"), "my notes");
            EXPECT_EQ(std::distance(fs::directory_iterator(at("victim")), {}), 1)
                << "no temporary in my folder";
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(at("shared")), {}), 1);
    }
    if (skipped) {
        GTEST_SKIP() << "only the superuser can give a link to another user";
    }
}

// How a file stands changes with every save, even one of the same length
// within the same moment: the stamp names the file itself.
TEST_F(SaveTargetTest, EverySaveLeavesAFileOfAnotherStamp) {
    const fs::path file = at("doc.vqd");
    EXPECT_FALSE(fileStampOf(file.u16string()));
    testing::TempFolder::write(file, "same length");
    const auto first = fileStampOf(file.u16string());
    ASSERT_TRUE(first);
    const auto firstWritten = fs::last_write_time(file);
    ASSERT_EQ(save(file, "same length"), 0);
    fs::last_write_time(file, firstWritten);
    const auto second = fileStampOf(file.u16string());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size, first->size);
    EXPECT_EQ(second->modifiedNs, first->modifiedNs);
    EXPECT_NE(*first, *second);
}

// A folder on the way that is swapped for a link between the walk that
// judged it and the replace (the link here the saver's own, which any walk
// would follow) does not carry the save: the document lands in the folder
// the save judged, now under its new name, and the folder the link leads to
// keeps its bytes and gets no temporary. So too where both files have a
// second name beside them, and the save writes in place.
TEST_F(SaveTargetTest, AFolderSwappedForALinkMidSaveDoesNotCarryTheSave) {
    const struct Case {
        const char* what;
        const char* swapped;  // under the test's folder, renamed away with ".old"
        bool whileLocked;     // swapped while the save waits for another save's lock
        bool secondNames;
    } cases[] = {
        {"the document's folder, while the save waits", "up/class", true, false},
        {"the document's folder, with second names", "up/class", true, true},
        {"a folder further up, while the save waits", "up", true, false},
        {"a folder further up, with second names", "up", true, true},
        {"the document's folder, after its temporary was made", "up/class", false, false},
        {"a folder further up, after its temporary was made", "up", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : {"up", "up.old", "victim"}) {
            fs::remove_all(at(folder));
        }
        fs::create_directories(at("up") / "class");
        fs::create_directories(at("victim") / "class");
        for (const char* folder : {"up", "up/class", "victim", "victim/class"}) {
            ASSERT_EQ(chmod(at(folder).c_str(), 0755), 0);
        }
        const fs::path named = at("up") / "class" / "own.vqd";
        const fs::path notes = at("victim") / "class" / "own.vqd";
        testing::TempFolder::write(named, "the old document");
        testing::TempFolder::write(notes, "my notes");
        if (c.secondNames) {
            fs::create_hard_link(named, at("up") / "class" / "copy.vqd");
            fs::create_hard_link(notes, at("victim") / "class" / "notes.vqd");
        }
        const bool documentsFolder = std::string(c.swapped) == "up/class";
        const fs::path swapped = folder_.path() / c.swapped;
        const fs::path judged = documentsFolder ? at("up") / "class.old" : at("up.old") / "class";
        const auto swap = [&] {
            fs::rename(swapped, swapped.string() + ".old");
            fs::create_symlink(documentsFolder ? at("victim") / "class" : at("victim"), swapped);
        };

        SaveTemp temp = writtenTemp(named, "the document");
        // Named as the path now reaches it: the save goes by its handle,
        // never by a name.
        temp.path = (notes.parent_path() / fs::path(temp.path).filename()).u16string();
        int held = -1;
        if (c.whileLocked) {
            held = open(named.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(held, 0);
            ASSERT_EQ(flock(held, LOCK_EX), 0);
            setSaveWaitSlice([&] {
                if (held >= 0) {
                    swap();
                    close(held);
                    held = -1;
                }
            });
        } else {
            swap();
        }
        const VqdErrTag result = replaceFileKeepAttributes(&temp);
        setSaveWaitSlice({});
        ASSERT_EQ(held, -1) << "the hook ran";
        EXPECT_EQ(result, 0);
        const std::size_t names = c.secondNames ? 2 : 1;
        EXPECT_EQ(testing::TempFolder::read(notes), "my notes");
        EXPECT_EQ(entriesIn(notes.parent_path()), names) << "no temporary beside my notes";
        EXPECT_EQ(testing::TempFolder::read(judged / "own.vqd"), "the document");
        if (c.secondNames) {
            EXPECT_EQ(testing::TempFolder::read(judged / "copy.vqd"), "the document");
        }
        EXPECT_EQ(entriesIn(judged), names);
    }
}

// A save that fails after the folder of its temporary was swapped for a
// link deletes the temporary in the folder it was made in: a file of the
// same name where the link now leads is not touched.
TEST_F(SaveTargetTest, AFailedSavesTemporaryIsDeletedInTheFolderItWasMadeIn) {
    fs::create_directories(at("up") / "class");
    fs::create_directories(at("victim") / "class");
    const fs::path named = at("up") / "class" / "own.vqd";
    testing::TempFolder::write(named, "the old document");
    SaveTemp temp = writtenTemp(named, "the document");
    const fs::path tempName = fs::path(temp.path).filename();
    fs::rename(at("up") / "class", at("up") / "class.old");
    fs::create_symlink(at("victim") / "class", at("up") / "class");
    const fs::path planted = at("victim") / "class" / tempName;
    testing::TempFolder::write(planted, "my notes");
    // Named as the path now reaches it: the deletion goes by the handle.
    temp.path = (at("up") / "." / "class" / tempName).u16string();

    EXPECT_EQ(deleteTempFile(&temp), 0);
    EXPECT_EQ(testing::TempFolder::read(planted), "my notes");
    EXPECT_EQ(entriesIn(at("up") / "class.old"), 1u) << "no temporary left where it was made";
    EXPECT_EQ(testing::TempFolder::read(at("up") / "class.old" / "own.vqd"), "the old document");
}

// A new name, new permissions or a new extended attribute change how a file
// stands but none of its bytes: a save from the file as it was read
// replaces it unasked. A change by another program that keeps the file's
// length and puts its last write time back is still a change: the save
// leaves it alone.
TEST_F(SaveTargetTest, OnlyAChangeOfTheBytesIsAChangeByAnotherProgram) {
    const fs::path file = at("doc.vqd");
    const struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"a second name", [&] { fs::create_hard_link(file, at("backup.vqd")); }, false},
        {"new permissions", [&] { ASSERT_EQ(chmod(file.c_str(), 0640), 0); }, false},
        {"an extended attribute",
         [&] { ASSERT_EQ(setxattr(file.c_str(), "user.backup", "1", 1, 0), 0); }, false},
        {"sixteen bytes, the last write put back",
         [&] {
             struct stat before {};
             ASSERT_EQ(stat(file.c_str(), &before), 0);
             const int descriptor = open(file.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(descriptor, 0);
             ASSERT_EQ(pwrite(descriptor, "sixteen changed!", 16, 24), 16);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(futimens(descriptor, times), 0);
             close(descriptor);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(at("backup.vqd"));
        fs::remove(file);
        testing::TempFolder::write(file, std::string(64, 'a'));
        const auto read = fileStampOf(file.u16string());
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->digest);
        // The system stamps changes by a clock of coarse steps: wait for its
        // next step, so that the change below cannot share the first one's.
        const auto stepped = [&] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return now.tv_sec * 1000000000LL + now.tv_nsec > read->changedNs;
        };
        while (!stepped()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        c.change();
        const auto changed = fileStampOf(file.u16string());
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->size, read->size);
        EXPECT_EQ(changed->modifiedNs, read->modifiedNs);
        EXPECT_NE(changed->changedNs, read->changedNs);
        EXPECT_EQ(fileChangedSince(file.u16string(), *read), c.changed);

        SaveStamps stamps{read, std::nullopt};
        SaveTemp temp = writtenTemp(file, "the document");
        if (c.changed) {
            EXPECT_EQ(replaceFileKeepAttributes(&temp, &stamps), kErrChangedMeanwhile);
            EXPECT_EQ(testing::TempFolder::read(file).substr(24, 16), "sixteen changed!");
            EXPECT_EQ(deleteTempFile(&temp), 0);
        } else {
            EXPECT_EQ(replaceFileKeepAttributes(&temp, &stamps), 0);
            EXPECT_EQ(testing::TempFolder::read(file), "the document");
            EXPECT_EQ(stamps.written, fileStampOf(file.u16string()));
        }
        EXPECT_EQ(entriesIn(folder_.path()), fs::exists(at("backup.vqd")) ? 2u : 1u);
    }
}

}  // namespace
}  // namespace trellion
