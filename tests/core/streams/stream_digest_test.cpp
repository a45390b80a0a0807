// A save and an open learn how the file stands from the bytes they wrote or
// read, without reading the file a second time.
#include "core/streams/stream_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../temp_folder.h"
#include "core/streams/stream_files.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

std::string patternOf(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

class StreamDigestTest : public testing::EngineTest {
  protected:
    testing::TempFolder folder_;
};

// The stamp of the saved file carries the digest of what the writer wrote:
// bytes changed on the disk behind the writer's back (same length) are not
// read back into it. A writer that steps back over its last record and
// writes it again (as a page does over an object it leaves out) keeps its
// digest; one that went back over bytes long written has no digest of its
// own, and the save reads the file for it.
TEST_F(StreamDigestTest, TheSavedFilesStampComesFromTheBytesAsTheyWereWritten) {
    const fs::path target = folder_.path() / "doc.vqd";
    const std::string bytes = patternOf(300 * 1000);
    enum Writing { inOrder, overTheLastRecord, farBack };
    for (const Writing writing : {inOrder, overTheLastRecord, farBack}) {
        SCOPED_TRACE(static_cast<int>(writing));
        const bool goesBack = writing == farBack;
        StreamRef ref = 0;
        SaveTemp temp;
        ASSERT_EQ(openTempWriteStream(&ref, target.u16string(), &temp), 0);
        for (std::size_t at = 0; at < bytes.size(); at += 1000) {
            ASSERT_EQ(streamWrite(1000, ref, bytes.data() + at), 0);
        }
        if (writing == overTheLastRecord) {
            const std::uint32_t last = static_cast<std::uint32_t>(bytes.size() - 1000);
            ASSERT_EQ(streamSeek(ref, last, kSeekFromStart), 0);
            const std::string other(1000, '-');
            ASSERT_EQ(streamWrite(1000, ref, other.data()), 0) << "not the record's own bytes";
            ASSERT_EQ(streamSeek(ref, last, kSeekFromStart), 0);
            ASSERT_EQ(streamWrite(1000, ref, bytes.data() + last), 0);
        }
        if (goesBack) {
            ASSERT_EQ(streamSeek(ref, 10, kSeekFromStart), 0);
            ASSERT_EQ(streamWrite(4, ref, bytes.data() + 10), 0);
            ASSERT_EQ(streamSeek(ref, 0, kSeekFromEnd), 0);
        }
        temp.writtenDigest = streamWrittenDigest(ref);
        ASSERT_EQ(closeFileStream(nullptr, ref), 0);
        if (goesBack) {
            EXPECT_FALSE(temp.writtenDigest);
        } else {
            ASSERT_TRUE(temp.writtenDigest);
            EXPECT_EQ(temp.writtenDigest->first, static_cast<std::int64_t>(bytes.size()));
            EXPECT_EQ(temp.writtenDigest->second, digestOfBytes(bytes.data(), bytes.size()));
            // Another program changes the written file before it is moved in.
            const int other = open(fs::path(temp.path).c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(pwrite(other, "XX", 2, 5000), 2);
            close(other);
        }
        SaveStamps stamps;
        ASSERT_EQ(replaceFileKeepAttributes(&temp, &stamps), 0);
        ASSERT_TRUE(stamps.written);
        const std::optional<FileStamp> now = fileStampOf(target.u16string());
        ASSERT_TRUE(now);
        EXPECT_EQ(stamps.written->size, now->size);
        if (goesBack) {
            EXPECT_EQ(stamps.written, now) << "read for the stamp";
        } else {
            EXPECT_EQ(stamps.written->digest, digestOfBytes(bytes.data(), bytes.size()))
                << "the digest of what was written, not read back";
        }
    }
}

// However the reader went through the file (in small records, stepping back
// to peek, in one large read, or stopping short of the end), the stamp of a
// read stream is the file's own.
TEST_F(StreamDigestTest, AReadStreamsStampIsTheFilesWhateverTheReadingDid) {
    const fs::path file = folder_.path() / "doc.vqd";
    const std::string bytes = patternOf(200 * 1000 + 17);
    testing::TempFolder::write(file, bytes);
    const std::optional<FileStamp> expected = fileStampOf(file.u16string());
    ASSERT_TRUE(expected && expected->digest);
    enum Reading { records, peeking, oneRead, halfway, nothing };
    for (const Reading reading : {records, peeking, oneRead, halfway, nothing}) {
        SCOPED_TRACE(static_cast<int>(reading));
        StreamRef ref = 0;
        ASSERT_EQ(openReadFileStream(file.u16string(), &ref), 0);
        std::string buffer(bytes.size(), '\0');
        switch (reading) {
            case records:
                for (std::size_t at = 0; at + 100 <= bytes.size(); at += 100) {
                    ASSERT_EQ(streamRead(buffer.data(), ref, 100), 0);
                }
                break;
            case peeking:
                for (std::uint32_t at = 0; at + 300 <= bytes.size(); at += 250) {
                    ASSERT_EQ(streamSeek(ref, at, kSeekFromStart), 0);
                    ASSERT_EQ(streamRead(buffer.data(), ref, 300), 0);
                }
                break;
            case oneRead:
                ASSERT_EQ(streamRead(buffer.data(), ref, static_cast<std::uint32_t>(bytes.size())),
                          0);
                EXPECT_EQ(buffer, bytes);
                break;
            case halfway:
                ASSERT_EQ(streamRead(buffer.data(), ref, 100 * 1000), 0);
                break;
            case nothing:
                break;
        }
        EXPECT_EQ(fileStampOfReadStream(ref), expected);
        closeFileStream(nullptr, ref);
    }
}

// A reader that goes through the whole file record by record (each refill of
// its buffer starting at the record that ran past the last) has digested it
// all: the stamp comes from the bytes as they were read, not read again, so
// bytes changed behind it after the reading do not come into it.
TEST_F(StreamDigestTest, AReadStreamsDigestIsOfTheBytesAsTheyWereRead) {
    const fs::path file = folder_.path() / "doc.vqd";
    const std::string bytes = patternOf(300 * 1000 + 17);
    testing::TempFolder::write(file, bytes);
    StreamRef ref = 0;
    ASSERT_EQ(openReadFileStream(file.u16string(), &ref), 0);
    char record[100];
    for (std::size_t at = 0; at + sizeof record <= bytes.size(); at += sizeof record) {
        ASSERT_EQ(streamRead(record, ref, sizeof record), 0);
    }
    const int other = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(pwrite(other, "XX", 2, 250 * 1000), 2);
    close(other);
    const std::optional<FileStamp> stamp = fileStampOfReadStream(ref);
    closeFileStream(nullptr, ref);
    ASSERT_TRUE(stamp && stamp->digest);
    EXPECT_EQ(*stamp->digest, digestOfBytes(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace trellion
