// A file stream written through its own buffer ends holding the bytes a
// memory stream given the same writes and seeks holds, and measures as long
// all along: across the buffer's blocks, stepping back over bytes already in
// the file or still in the buffer.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "../temp_folder.h"
#include "core/streams/stream.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class FileStreamBufferTest : public testing::EngineTest {
  protected:
    testing::TempFolder folder_;
};

TEST_F(FileStreamBufferTest, AWrittenFileHoldsWhatAMemoryStreamGivenTheSameStepsHolds) {
    const std::filesystem::path file = folder_.path() / "written.bin";
    StreamRef written = 0;
    StreamRef model = 0;
    ASSERT_EQ(openWriteFileStream(&written, file.u16string()), 0);
    ASSERT_EQ(newMemoryStream(0, &model, 1), 0);
    std::mt19937 random(150);
    std::string bytes;
    std::uint32_t size = 0;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const unsigned choice = random() % 100;
        if (choice < 70) {
            // Mostly records, now and then a block larger than the buffer.
            const std::uint32_t count = choice < 2 ? 70000 + random() % 70000 : 1 + random() % 3000;
            const std::uint32_t seed = random();
            bytes.resize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                bytes[i] = static_cast<char>(seed + i * 131 + (i >> 8));
            }
            ASSERT_EQ(streamWrite(count, written, bytes.data()), 0);
            ASSERT_EQ(streamWrite(count, model, bytes.data()), 0);
        } else if (choice < 95) {
            // Back a little (over the last records) or anywhere.
            std::uint32_t at = 0;
            streamTell(model, &at);
            const std::uint32_t back = choice < 85 ? random() % 5000 : random() % (at + 1);
            const std::uint32_t to = back > at ? 0 : at - back;
            ASSERT_EQ(streamSeek(written, to, kSeekFromStart), 0);
            ASSERT_EQ(streamSeek(model, to, kSeekFromStart), 0);
        } else {
            ASSERT_EQ(streamSeek(written, 0, kSeekFromEnd), 0);
            ASSERT_EQ(streamSeek(model, 0, kSeekFromEnd), 0);
        }
        std::uint32_t fileSize = 0;
        ASSERT_EQ(streamSize(model, &size), 0);
        if (step % 100 == 0) {
            ASSERT_EQ(streamSize(written, &fileSize), 0);
            ASSERT_EQ(fileSize, size);
        }
    }
    std::uint32_t length = 0;
    std::string expected(size, '\0');
    ASSERT_EQ(streamReadAll(model, expected.data(), size, &length), 0);
    ASSERT_EQ(closeFileStream(nullptr, written), 0);
    freeStream(model);
    EXPECT_EQ(testing::TempFolder::read(file), expected);
}

}  // namespace
}  // namespace trellion
