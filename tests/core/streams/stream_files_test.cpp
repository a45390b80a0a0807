#include "core/streams/stream_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "../temp_folder.h"
#include "core/records/chunk_record.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

class StreamFilesTest : public testing::EngineTest {
  protected:
    std::u16string path(const char* name) const { return folder_ / name; }
    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.path()), {}));
    }
    static std::string contentsOf(const fs::path& file) { return testing::TempFolder::read(file); }
    static void writeFile(const fs::path& file, const std::string& text) {
        testing::TempFolder::write(file, text);
    }

    // Writes `text` into a new temporary beside `target`, as a save does
    // before it replaces the target.
    static SaveTemp writtenTemp(const fs::path& target, const std::string& text) {
        StreamRef ref = 0;
        SaveTemp temp;
        EXPECT_EQ(openTempWriteStream(&ref, target.u16string(), &temp), 0);
        EXPECT_EQ(streamWrite(static_cast<std::uint32_t>(text.size()), ref, text.data()), 0);
        EXPECT_EQ(closeFileStream(nullptr, ref), 0);
        return temp;
    }
    // Saves `text` over `target` as a save does, the temporary left where
    // the replace failed; the replace's code.
    static VqdErrTag saveOver(const fs::path& target, const std::string& text,
                              SaveStamps* stamps = nullptr) {
        SaveTemp temp = writtenTemp(target, text);
        return replaceFileKeepAttributes(&temp, stamps);
    }
    // Runs `body` in a child process whose files may grow to `limit` bytes
    // only; the child's wait status.
    static int statusUnderSizeLimit(rlim_t limit, const std::function<int()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &small);
            _exit(body());
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    testing::TempFolder folder_;
};

TEST_F(StreamFilesTest, OpeningErrors) {
    StreamRef ref = 0;
    EXPECT_EQ(openReadFileStream(path("missing.vqd"), &ref), kErrFileNotFound);
    const char16_t loneSurrogate[] = {u'a', 0xD800, 0};
    EXPECT_EQ(openReadFileStream(loneSurrogate, &ref), kErrInvalidName);
    EXPECT_EQ(openWriteFileStream(&ref, path("no-folder/x.vqd")), kErrFileNotFound);
}

TEST_F(StreamFilesTest, FileStreamRoundTripsChunksAndMeasuresItsLength) {
    StreamRef out = 0;
    ASSERT_EQ(openWriteFileStream(&out, path("a.bin")), 0);
    ASSERT_EQ(streamWriteChunk(out, 3, 5, "abc"), 0);
    StreamStatistics statistics{};
    ASSERT_EQ(closeFileStream(&statistics, out), 0);
    EXPECT_EQ(statistics.size, 12u);
    EXPECT_EQ(contentsOf(folder_.path() / "a.bin"), std::string("\3\0\0\0\5\0\0\0abc\0", 12));

    StreamRef in = 0;
    ASSERT_EQ(openReadFileStream(path("a.bin"), &in), 0);
    std::uint32_t size = 0;
    ASSERT_EQ(streamSize(in, &size), 0);
    EXPECT_EQ(size, 12u);
    void* body = nullptr;
    std::uint32_t tag = 0, length = 0;
    ASSERT_EQ(streamReadChunkNew(in, &tag, &length, &body, 0), 0);
    EXPECT_EQ(std::string(static_cast<char*>(body), length), "abc");
    freeWithReserve(body);
    char more = 0;
    EXPECT_EQ(streamRead(&more, in, 1), kErrEndOfData);
    EXPECT_EQ(streamSeek(in, 4, kSeekFromStart), 0);
    std::uint32_t position = 0;
    streamTell(in, &position);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(closeFileStream(nullptr, in), 0);
}

// A file stream keeps its own position: what it tells after reads, seeks,
// a failed read and a rewritten header is where the file stands.
TEST_F(StreamFilesTest, FileStreamPositionFollowsEveryReadWriteAndSeek) {
    StreamRef out = 0;
    ASSERT_EQ(openWriteFileStream(&out, path("p.bin")), 0);
    ASSERT_EQ(streamWrite(10, out, "0123456789"), 0);
    std::uint32_t position = 0;
    ASSERT_EQ(streamTell(out, &position), 0);
    EXPECT_EQ(position, 10u);
    ASSERT_EQ(streamSeek(out, 2, kSeekFromStart), 0);
    ASSERT_EQ(streamWrite(2, out, "ab"), 0);
    streamTell(out, &position);
    EXPECT_EQ(position, 4u);
    ASSERT_EQ(streamSeek(out, 10, kSeekFromStart), 0);
    ASSERT_EQ(streamWrite(1, out, "!"), 0);
    ASSERT_EQ(closeFileStream(nullptr, out), 0);
    EXPECT_EQ(contentsOf(folder_.path() / "p.bin"), "01ab456789!");

    StreamRef in = 0;
    ASSERT_EQ(openReadFileStream(path("p.bin"), &in), 0);
    char bytes[16] = {};
    ASSERT_EQ(streamRead(bytes, in, 3), 0);
    ASSERT_EQ(streamSeek(in, 3, kSeekFromStart), 0);
    ASSERT_EQ(streamRead(bytes, in, 2), 0);
    EXPECT_EQ(std::string(bytes, 2), "b4");
    streamTell(in, &position);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(streamRead(bytes, in, 7), kErrEndOfData);
    streamTell(in, &position);
    EXPECT_EQ(position, 5u);
    // The seek that clears the failure lands where the stream already is.
    ASSERT_EQ(streamSeek(in, 5, kSeekFromStart), 0);
    ASSERT_EQ(streamRead(bytes, in, 6), 0);
    EXPECT_EQ(std::string(bytes, 6), "56789!");
    streamTell(in, &position);
    EXPECT_EQ(position, 11u);
    EXPECT_EQ(closeFileStream(nullptr, in), 0);
}

// A file opened for reading is read through the stream's buffer: reads
// that cross its refills, step back after a peek, jump ahead or ask for more
// than it holds all give the file's bytes.
TEST_F(StreamFilesTest, ReadingAFileThroughTheBufferGivesItsBytes) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    writeFile(folder_.path() / "big.bin", bytes);
    StreamRef in = 0;
    ASSERT_EQ(openReadFileStream(path("big.bin"), &in), 0);
    struct Step {
        std::uint32_t at, count;
    };
    for (const Step& step : {Step{0, 10}, Step{5, 3}, Step{65530, 20}, Step{65520, 4},
                             Step{131000, 68000}, Step{199990, 10}, Step{100, 1}}) {
        ASSERT_EQ(streamSeek(in, step.at, kSeekFromStart), 0);
        std::string read(step.count, '\0');
        ASSERT_EQ(streamRead(read.data(), in, step.count), 0) << step.at;
        EXPECT_EQ(read, bytes.substr(step.at, step.count)) << step.at;
    }
    ASSERT_EQ(streamSeek(in, 199995, kSeekFromStart), 0);
    char tail[10] = {};
    EXPECT_EQ(streamRead(tail, in, 10), kErrEndOfData);
    EXPECT_EQ(closeFileStream(nullptr, in), 0);
}

TEST_F(StreamFilesTest, SafeSaveReplacesTheTargetAndKeepsItsPermissions) {
    const fs::path target = folder_.path() / "doc.vqd";
    writeFile(target, "old");
    chmod(target.c_str(), 0640);

    StreamRef ref = 0;
    SaveTemp temp;
    ASSERT_EQ(openTempWriteStream(&ref, target.u16string(), &temp), 0);
    EXPECT_EQ(fs::path(temp.path).parent_path(), folder_.path());
    const std::string tempName = fs::path(temp.path).filename().string();
    EXPECT_EQ(tempName.rfind(".doc.vqd.", 0), 0u);
    EXPECT_EQ(tempName.size(), std::string(".doc.vqd.").size() + 6);
    ASSERT_EQ(streamWrite(3, ref, "new"), 0);
    ASSERT_EQ(closeFileStream(nullptr, ref), 0);
    ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);

    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_FALSE(fs::exists(temp.path));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(StreamFilesTest, SafeSaveOfANewFileGetsTheUsualPermissions) {
    StreamRef ref = 0;
    SaveTemp temp;
    ASSERT_EQ(openTempWriteStream(&ref, path("new.vqd"), &temp), 0);
    ASSERT_EQ(closeFileStream(nullptr, ref), 0);
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);
    EXPECT_EQ(fs::status(folder_.path() / "new.vqd").permissions(), fs::perms(0666 & ~mask));
}

// A replace that cannot be done loses neither file. A temporary is known by
// which file it is, not by its name: another file put under the name is
// neither moved into the target's place nor deleted in its stead.
TEST_F(StreamFilesTest, FailedReplaceLosesNeitherFile) {
    // A target that cannot be replaced: a folder holding a file.
    const fs::path target = folder_.path() / "doc.vqd";
    fs::create_directories(target);
    writeFile(target / "inside", "old");
    SaveTemp temp = writtenTemp(target, "new");
    EXPECT_EQ(replaceFileKeepAttributes(&temp), kErrAccessDenied);
    EXPECT_EQ(contentsOf(target / "inside"), "old");
    EXPECT_EQ(contentsOf(temp.path), "new");
    EXPECT_EQ(deleteTempFile(&temp), 0);
    EXPECT_EQ(deleteTempFile(&temp), kErrFileNotFound) << "deleted once";

    const fs::path plain = folder_.path() / "plain.vqd";
    writeFile(plain, "old");
    SaveTemp swapped = writtenTemp(plain, "new");
    // Made while the temporary still stands, so it is another file.
    writeFile(folder_.path() / "theirs", "another program's");
    fs::rename(folder_.path() / "theirs", swapped.path);
    EXPECT_EQ(replaceFileKeepAttributes(&swapped), kErrTempChanged);
    EXPECT_EQ(deleteTempFile(&swapped), kErrAccessDenied);
    EXPECT_EQ(contentsOf(plain), "old");
    EXPECT_EQ(contentsOf(swapped.path), "another program's");

    SaveTemp gone = writtenTemp(plain, "new");
    fs::remove(gone.path);
    EXPECT_EQ(replaceFileKeepAttributes(&gone), kErrTempChanged);
    EXPECT_EQ(deleteTempFile(&gone), kErrFileNotFound);
    EXPECT_EQ(contentsOf(plain), "old");
}

// A temporary that is not moved into place goes with its handle, whatever
// stopped the save: nobody has to delete it after a failure. Where others
// may write the folder, its hidden folder goes with it.
TEST_F(StreamFilesTest, ATemporaryNotMovedInGoesWithItsHandle) {
    for (const mode_t mode : {0700, 0777}) {
        SCOPED_TRACE(mode);
        const fs::path folder = folder_.path() / "f";
        fs::remove_all(folder);
        fs::create_directory(folder);
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);
        const fs::path target = folder / "doc.vqd";
        writeFile(target, "old");
        {
            SaveTemp written = writtenTemp(target, "never moved in");
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2);
        }
        {
            // A save refused: its target is a folder holding a file.
            const fs::path box = folder / "box.vqd";
            fs::create_directory(box);
            writeFile(box / "inside", "kept");
            SaveTemp refused = writtenTemp(box, "refused");
            EXPECT_EQ(replaceFileKeepAttributes(&refused), kErrAccessDenied);
        }
        {
            SaveTemp moved = writtenTemp(target, "new");
            ASSERT_EQ(replaceFileKeepAttributes(&moved), 0);
        }
        EXPECT_EQ(contentsOf(target), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2)
            << "the document and box.vqd";
    }
}

// A save that fails because the process has no descriptor left keeps none
// of its own: the folder its temporary lies in is let go with the
// temporary, which is deleted all the same.
TEST_F(StreamFilesTest, ASaveFailingForWantOfDescriptorsKeepsNone) {
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), {});
    };
    const fs::path target = folder_.path() / "doc.vqd";
    writeFile(target, "old");
    const auto before = openDescriptors();
    {
        SaveTemp temp = writtenTemp(target, "new");
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit few = limit;
        few.rlim_cur = static_cast<rlim_t>(before + 16);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
        std::vector<int> taken;
        for (int descriptor = 0; (descriptor = dup(STDERR_FILENO)) >= 0;) {
            taken.push_back(descriptor);
        }
        const VqdErrTag replaced = replaceFileKeepAttributes(&temp);
        const VqdErrTag deleted = deleteTempFile(&temp);
        for (const int descriptor : taken) {
            close(descriptor);
        }
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        EXPECT_NE(replaced, 0);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(StreamFilesTest, ASaveRemovesOnlyItsOwnTargetsStaleTemporaries) {
    const fs::path target = folder_.path() / "doc.vqd";
    writeFile(target, "old");
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // What saves killed mid-write long ago leave, and neighbours that must survive.
    const char* stale[] = {".doc.vqd.Ab3dE9", ".doc.vqd.zzzzzz"};
    const char* kept[] = {".other.vqd.Ab3dE9", ".doc.vqd.short", ".doc.vqd.Ab3dE9x",
                          "doc.vqd.Ab3dE9",    "notes.txt",      ".doc.vqd.ab-def"};
    for (const char* name : stale) {
        writeFile(folder_.path() / name, "half");
        fs::last_write_time(folder_.path() / name, anHourAgo);
    }
    for (const char* name : kept) {
        writeFile(folder_.path() / name, "keep");
        fs::last_write_time(folder_.path() / name, anHourAgo);
    }
    fs::create_directory(folder_.path() / ".doc.vqd.folder");
    // Temporaries of saves that may still be going on: one just written to,
    // and an old one some process holds.
    writeFile(folder_.path() / ".doc.vqd.Fresh1", "keep");
    const fs::path held = folder_.path() / ".doc.vqd.Held22";
    writeFile(held, "keep");
    fs::last_write_time(held, anHourAgo);
    const int holder = open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    StreamRef ref = 0;
    SaveTemp temp;
    ASSERT_EQ(openTempWriteStream(&ref, target.u16string(), &temp), 0);
    ASSERT_EQ(streamWrite(3, ref, "new"), 0);
    ASSERT_EQ(closeFileStream(nullptr, ref), 0);
    ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);
    close(holder);

    EXPECT_EQ(contentsOf(target), "new");
    for (const char* name : stale) {
        EXPECT_FALSE(fs::exists(folder_.path() / name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_EQ(contentsOf(folder_.path() / name), "keep") << name;
    }
    EXPECT_EQ(contentsOf(folder_.path() / ".doc.vqd.Fresh1"), "keep");
    EXPECT_EQ(contentsOf(held), "keep");
    EXPECT_TRUE(fs::is_directory(folder_.path() / ".doc.vqd.folder"));
}

// In a folder others may write, a save's temporary lies in a hidden folder
// of the saver's own; what a killed save left there goes the same way as a
// temporary beside the document, the hidden folder with it, while a save
// still going on keeps its own.
TEST_F(StreamFilesTest, ASaveInAFolderOthersMayWriteRemovesTheHiddenFoldersOfKilledSaves) {
    const fs::path shared = folder_.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const fs::path target = shared / "doc.vqd";
    writeFile(target, "old");
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const fs::path killed = shared / ".doc.vqd.Kill3d";
    const fs::path running = shared / ".doc.vqd.Run42x";
    for (const fs::path& stage : {killed, running}) {
        fs::create_directory(stage);
        ASSERT_EQ(chmod(stage.c_str(), 0700), 0);
    }
    writeFile(killed / ".doc.vqd.Half01", "half");
    fs::last_write_time(killed / ".doc.vqd.Half01", anHourAgo);
    fs::last_write_time(killed, anHourAgo);
    writeFile(running / ".doc.vqd.Fresh1", "keep");

    SaveTemp temp = writtenTemp(target, "new");
    EXPECT_EQ(fs::path(temp.path).parent_path().parent_path(), shared)
        << "made in a hidden folder: " << fs::path(temp.path);
    ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);

    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_EQ(contentsOf(running / ".doc.vqd.Fresh1"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 2)
        << "its own hidden folder is gone";
}

// A file of another user that looks like an old temporary of this target (a
// save run by the superuser in a folder everyone writes) is not the saver's
// to remove: only the saver's own are.
TEST_F(StreamFilesTest, ASaveRemovesNoOtherUsersFileThatLooksLikeAStaleTemporary) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a file to another user";
    }
    constexpr uid_t kOther = 65534;
    const fs::path shared = folder_.path() / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const fs::path target = shared / "lesson.vqd";
    writeFile(target, "old");
    const auto twentyMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(20);
    const fs::path theirs = shared / ".lesson.vqd.Ab12Cd";
    const fs::path mine = shared / ".lesson.vqd.Zz98Yx";
    for (const fs::path& file : {theirs, mine}) {
        writeFile(file, file == theirs ? "their work" : "half");
        fs::last_write_time(file, twentyMinutesAgo);
    }
    ASSERT_EQ(chown(theirs.c_str(), kOther, kOther), 0);

    ASSERT_EQ(saveOver(target, "new"), 0);
    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_EQ(contentsOf(theirs), "their work");
    EXPECT_FALSE(fs::exists(mine));
}

// Several programs saving one document at once: each save must find its own
// temporary where it left it.
TEST_F(StreamFilesTest, ProcessesSavingOneFileTogetherAllSucceed) {
    const fs::path target = folder_.path() / "shared.vqd";
    constexpr int kProcesses = 4;
    constexpr int kSaves = 40;
    const std::string payload(64 * 1024, 'x');
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < kSaves; ++i) {
                StreamRef ref = 0;
                SaveTemp temp;
                if (openTempWriteStream(&ref, target.u16string(), &temp) != 0) {
                    ++failures;
                    continue;
                }
                for (std::size_t at = 0; at < payload.size(); at += 4096) {
                    streamWrite(4096, ref, payload.data() + at);
                }
                if (closeFileStream(nullptr, ref) != 0 || replaceFileKeepAttributes(&temp) != 0) {
                    ++failures;
                    deleteTempFile(&temp);
                }
            }
            _exit(failures);
        }
        children.push_back(child);
    }
    int failures = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        failures += WEXITSTATUS(status);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(contentsOf(target), payload);
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(StreamFilesTest, TempNameOfAVeryLongTargetStaysWithinTheNameLimit) {
    // 250 bytes, ending in two-byte characters so the cut must not split one.
    std::string name(240, 'a');
    for (int i = 0; i < 5; ++i) {
        name += "\xc3\xa9";
    }
    const fs::path target = folder_.path() / fs::path(name);
    StreamRef ref = 0;
    SaveTemp temp;
    ASSERT_EQ(openTempWriteStream(&ref, target.u16string(), &temp), 0);
    ASSERT_EQ(closeFileStream(nullptr, ref), 0);
    EXPECT_LE(fs::path(temp.path).filename().string().size(), 255u);
    ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(StreamFilesTest, ReadingWhatIsNoStreamableFileKeepsNothingOpen) {
    const fs::path folder = folder_.path() / "folder.vqd";
    fs::create_directory(folder);
    const fs::path pipe = folder_.path() / "pipe.vqd";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = folder_.path() / "huge.vqd";
    {
        const int descriptor = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(ftruncate(descriptor, off_t{1} << 32), 0);  // sparse: takes no disk
        close(descriptor);
    }
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), {});
    };
    StreamRef probe = 0;
    ASSERT_EQ(newNullStream(&probe), 0);
    freeStream(probe);
    const auto descriptorsBefore = openDescriptors();

    const std::pair<fs::path, VqdErrTag> cases[] = {
        {folder, kErrFileNotFound}, {pipe, kErrFileNotFound}, {huge, kErrOtherFile}};
    for (const auto& [file, expected] : cases) {
        // A pipe nobody writes to must not hold the open up: should it wait,
        // a writer comes after five seconds to let the test end.
        auto opening = std::async(std::launch::async, [&file] {
            StreamRef ref = 0;
            const VqdErrTag code = openReadFileStream(file.u16string(), &ref);
            return std::make_pair(code, ref);
        });
        const bool prompt = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!prompt) {
            const int writer = open(file.c_str(), O_WRONLY | O_NONBLOCK);
            opening.wait();
            close(writer);
        }
        const auto [code, ref] = opening.get();
        EXPECT_TRUE(prompt) << file;
        EXPECT_EQ(code, expected) << file;
        EXPECT_EQ(ref, 0) << file;
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << file;
        StreamRef next = 0;
        ASSERT_EQ(newNullStream(&next), 0);
        EXPECT_EQ(next, probe) << file << ": the handle was not released";
        freeStream(next);
    }
}

TEST_F(StreamFilesTest, TempFileNeedsAFolderToLiveIn) {
    StreamRef ref = 0;
    SaveTemp temp;
    // Named by its cause: the folder is gone, not locked.
    EXPECT_EQ(openTempWriteStream(&ref, path("no-folder/doc.vqd"), &temp), kErrLocationGone);
    writeFile(folder_.path() / "plain", "x");
    EXPECT_EQ(openTempWriteStream(&ref, path("plain/doc.vqd"), &temp), kErrLocationGone);
    EXPECT_EQ(entriesInFolder(), 1u);
}

// A save through a symbolic link replaces the file the link leads to, in that
// file's folder and with its permissions, and leaves the link a link.
TEST_F(StreamFilesTest, SafeSaveThroughALinkReplacesTheFileItLeadsTo) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it names
        bool targetExists;
    } cases[] = {
        {"a relative link into another folder", {{"doc.vqd", "../real/doc.vqd"}}, true},
        {"an absolute link", {{"doc.vqd", "@/real/doc.vqd"}}, true},
        {"a chain of links", {{"doc.vqd", "step.vqd"}, {"step.vqd", "../real/doc.vqd"}}, true},
        {"a link to a file not made yet", {{"doc.vqd", "../real/doc.vqd"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_.path() / "links");
        fs::remove_all(folder_.path() / "real");
        fs::create_directories(folder_.path() / "links");
        fs::create_directories(folder_.path() / "real");
        const fs::path real = folder_.path() / "real" / "doc.vqd";
        if (c.targetExists) {
            writeFile(real, "old");
            chmod(real.c_str(), 0604);
        }
        for (const auto& [name, named] : c.links) {
            const std::string to =
                named[0] == '@' ? (folder_.path() / named.substr(2)).string() : named;
            fs::create_symlink(to, folder_.path() / "links" / name);
        }
        const fs::path link = folder_.path() / "links" / "doc.vqd";

        StreamRef ref = 0;
        SaveTemp temp;
        ASSERT_EQ(openTempWriteStream(&ref, link.u16string(), &temp), 0);
        EXPECT_TRUE(fs::equivalent(fs::path(temp.path).parent_path(), real.parent_path()))
            << "renamed within its folder";
        ASSERT_EQ(streamWrite(3, ref, "new"), 0);
        ASSERT_EQ(closeFileStream(nullptr, ref), 0);
        ASSERT_EQ(replaceFileKeepAttributes(&temp), 0);

        EXPECT_TRUE(fs::is_symlink(link));
        for (const auto& [name, named] : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder_.path() / "links" / name)) << name;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
        EXPECT_EQ(contentsOf(real), "new");
        EXPECT_EQ(contentsOf(link), "new");
        if (c.targetExists) {
            EXPECT_EQ(fs::status(real).permissions(), fs::perms(0604));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "real"), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "links"), {}),
                  static_cast<std::ptrdiff_t>(c.links.size()));
    }
}

TEST_F(StreamFilesTest, SaveThroughALinkLoopFailsAndChangesNothing) {
    const fs::path a = folder_.path() / "a.vqd";
    fs::create_symlink("b.vqd", a);
    fs::create_symlink("a.vqd", folder_.path() / "b.vqd");
    StreamRef ref = 0;
    SaveTemp temp;
    ASSERT_EQ(openTempWriteStream(&ref, a.u16string(), &temp), 0);
    ASSERT_EQ(closeFileStream(nullptr, ref), 0);
    EXPECT_EQ(replaceFileKeepAttributes(&temp), kErrAccessDenied);
    EXPECT_EQ(deleteTempFile(&temp), 0);
    EXPECT_TRUE(fs::is_symlink(a));
    EXPECT_EQ(fs::read_symlink(a), "b.vqd");
    EXPECT_EQ(entriesInFolder(), 2u);
}

// A file with more than one name keeps every name when it is saved through
// any of them: its bytes are replaced in place, with its permissions, and no
// temporary or copy is left in either folder.
TEST_F(StreamFilesTest, SaveThroughAHardLinkKeepsEveryNameOfTheFile) {
    const struct Case {
        const char* through;
        std::string old, fresh;
    } cases[] = {
        {"d/b.vqd", "the old figure", "the new figure, longer than the old one"},
        {"real/a.vqd", "the old figure, longer than the new one", "shorter"},
    };
    const fs::path a = folder_.path() / "real" / "a.vqd";
    const fs::path b = folder_.path() / "d" / "b.vqd";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.through);
        fs::remove_all(folder_.path() / "real");
        fs::remove_all(folder_.path() / "d");
        fs::create_directories(a.parent_path());
        fs::create_directories(b.parent_path());
        // Folders only the saver writes, whatever the umask.
        ASSERT_EQ(chmod(a.parent_path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(b.parent_path().c_str(), 0755), 0);
        writeFile(a, c.old);
        chmod(a.c_str(), 0604);
        fs::create_hard_link(a, b);
        struct stat before {};
        ASSERT_EQ(stat(a.c_str(), &before), 0);

        const fs::path through = folder_.path() / c.through;
        SaveStamps stamps;
        ASSERT_EQ(saveOver(through, c.fresh, &stamps), 0);
        EXPECT_EQ(contentsOf(a), c.fresh);
        EXPECT_EQ(contentsOf(b), c.fresh);
        struct stat after {};
        ASSERT_EQ(stat(b.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        EXPECT_EQ(stamps.written, fileStampOf(a.u16string()));
        EXPECT_EQ(std::distance(fs::directory_iterator(a.parent_path()), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(b.parent_path()), {}), 1);
    }
}

// A second name that lies in a folder anyone but the saver may write to
// (its group, everyone, or another user who owns it) could have been given
// to the file by anyone: a save through it replaces that name, as a rename
// does, and the file it stood for keeps its bytes. Only in a folder the
// saver alone writes is the file written in place, for every name to keep.
TEST_F(StreamFilesTest, ASecondNameInAFolderOthersMayWriteIsReplacedNotWrittenThrough) {
    constexpr uid_t kOther = 4321;
    const uid_t me = geteuid();
    const struct Case {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        bool inPlace;
    } cases[] = {
        {"a sticky folder everyone writes", me, 01777, me, false},
        {"the same, another user's", kOther, 01777, me, false},
        {"another user's folder everyone writes", kOther, 0777, me, false},
        {"another user's folder a group writes", kOther, 0775, me, false},
        {"another user's file in a sticky folder of mine a group writes", me, 01775, kOther, false},
        {"a folder of mine a group writes", me, 0775, me, false},
        {"a folder of mine a group writes, its files the group's", me, 02775, me, false},
        {"a folder of mine everyone writes", me, 0777, me, false},
        {"another user's folder only its owner writes", kOther, 0755, me, false},
        {"a folder of mine only I write", me, 0755, me, true},
        {"another user's file in a folder of mine only I write", me, 0755, kOther, true},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.folderOwner != me || c.fileOwner != me) && me != 0) {
            skipped = true;
            continue;
        }
        const fs::path home = folder_.path() / "home";
        const fs::path shared = folder_.path() / "shared";
        fs::remove_all(home);
        fs::remove_all(shared);
        fs::create_directories(home);
        fs::create_directories(shared);
        const fs::path notes = home / "notes.txt";
        writeFile(notes, "my notes");
        ASSERT_EQ(chown(notes.c_str(), c.fileOwner, c.fileOwner), 0);
        const fs::path lesson = shared / "lesson.vqd";
        fs::create_hard_link(notes, lesson);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);

        SaveStamps stamps;
        ASSERT_EQ(saveOver(lesson, "the document", &stamps), 0);
        EXPECT_EQ(contentsOf(lesson), "the document");
        EXPECT_EQ(contentsOf(notes), c.inPlace ? "the document" : "my notes");
        EXPECT_EQ(fs::equivalent(notes, lesson), c.inPlace);
        EXPECT_EQ(stamps.written, fileStampOf(lesson.u16string()));
        EXPECT_EQ(std::distance(fs::directory_iterator(home), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
    }
    if (skipped) {
        GTEST_SKIP() << "only the superuser can give a folder or a file to another user";
    }
}

// Should writing over a file with many names fail midway (here at the
// file-size limit, which the engine's start-up makes a failed write), its
// old bytes are put back under every name.
TEST_F(StreamFilesTest, AFailedWriteOverAFileWithManyNamesPutsItsBytesBack) {
    const fs::path a = folder_.path() / "a.vqd";
    const fs::path b = folder_.path() / "b.vqd";
    const std::string old(1000, 'o');
    writeFile(a, old);
    fs::create_hard_link(a, b);
    SaveTemp temp = writtenTemp(b, std::string(64 * 1024, 'n'));

    const int status =
        statusUnderSizeLimit(16 * 1024, [&] { return replaceFileKeepAttributes(&temp); });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kErrFileTooLarge);
    EXPECT_EQ(contentsOf(a), old);
    EXPECT_TRUE(fs::equivalent(a, b));
    EXPECT_EQ(deleteTempFile(&temp), 0);
    EXPECT_EQ(entriesInFolder(), 2u) << "the copy of the old bytes is gone";
}

// A save that finds the file held by another program's save waits for it,
// letting the program go on a slice at a time meanwhile: when the other save
// lets go, this one replaces the file; when it holds on past the longest a
// save takes, the save says that another program is saving the file and
// leaves it as it was.
TEST_F(StreamFilesTest, ASaveWaitsForAnotherSavesLockASliceAtATime) {
    const fs::path target = folder_.path() / "shared.vqd";
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the other save lets go" : "the other save holds on");
        writeFile(target, "the other program's");
        int held = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        SaveTemp temp = writtenTemp(target, "this program's");
        int slices = 0;
        setSaveWaitSlice([&] {
            if (++slices == 3 && letsGo) {
                close(held);
                held = -1;
            }
        });
        const VqdErrTag result = replaceFileKeepAttributes(&temp);
        setSaveWaitSlice({});
        if (held >= 0) {
            close(held);
        }
        EXPECT_GE(slices, 3);
        if (letsGo) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(contentsOf(target), "this program's");
        } else {
            EXPECT_EQ(result, kErrSaveInProgress);
            EXPECT_EQ(contentsOf(target), "the other program's");
            EXPECT_EQ(deleteTempFile(&temp), 0);
        }
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

// Two saves of one file at the same moment, both from the file as it stood
// when they read it: one replaces it, and the other is told that the file
// changed meanwhile and leaves it alone, so no edit is lost unasked.
TEST_F(StreamFilesTest, OfTwoSavesFromOneReadingOnlyOneReplacesTheFile) {
    const fs::path target = folder_.path() / "shared.vqd";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        writeFile(target, "as both read it " + std::to_string(round));
        const std::optional<FileStamp> read = fileStampOf(target.u16string());
        ASSERT_TRUE(read);
        const std::string edits[2] = {"first copy's edit", "second copy's edit"};
        SaveTemp temps[2] = {writtenTemp(target, edits[0]), writtenTemp(target, edits[1])};
        VqdErrTag results[2] = {-1, -1};
        SaveStamps stamps[2] = {{read, std::nullopt}, {read, std::nullopt}};
        std::latch start(2);
        std::vector<std::thread> savers;
        for (int i = 0; i < 2; ++i) {
            savers.emplace_back([&, i] {
                start.arrive_and_wait();
                results[i] = replaceFileKeepAttributes(&temps[i], &stamps[i]);
            });
        }
        for (std::thread& saver : savers) {
            saver.join();
        }
        const int winner = results[0] == 0 ? 0 : 1;
        EXPECT_EQ(results[winner], 0);
        EXPECT_EQ(results[1 - winner], kErrChangedMeanwhile);
        EXPECT_EQ(contentsOf(target), edits[winner]);
        EXPECT_EQ(stamps[winner].written, fileStampOf(target.u16string()));
        EXPECT_FALSE(stamps[1 - winner].written);
        EXPECT_EQ(contentsOf(temps[1 - winner].path), edits[1 - winner])
            << "the loser's edit is kept";
        deleteTempFile(&temps[1 - winner]);
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

}  // namespace
}  // namespace trellion
