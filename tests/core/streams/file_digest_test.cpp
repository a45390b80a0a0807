#include "core/streams/file_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../temp_folder.h"

namespace trellion {
namespace {

std::string hex(const FileDigest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The algorithm's published examples: the empty message, one block, a message
// whose padding takes a second block, and a million bytes.
TEST(FileDigestTest, DigestsOfThePublishedExamples) {
    const struct Case {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(digestOfBytes(c.bytes.data(), c.bytes.size())), c.digest)
            << c.bytes.size() << " bytes";
    }
}

// A file is digested whole, across the reads it takes, from its start
// wherever its position stands, and its position is left where it was.
TEST(FileDigestTest, AFileIsDigestedWholeFromWhereverItStands) {
    testing::TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    const std::filesystem::path file = folder.path() / "big.bin";
    testing::TempFolder::write(file, bytes);
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(lseek(descriptor, 1000, SEEK_SET), 1000);
    EXPECT_EQ(digestOfFile(descriptor), digestOfBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 1000);
    close(descriptor);
    EXPECT_FALSE(digestOfFile(-1));
}

}  // namespace
}  // namespace trellion
