#include "core/streams/file_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../temp_folder.h"

namespace trellion {
namespace {

// Bytes given a piece at a time, at any cut, digest as the whole does; and
// a change of one byte, of the length or of the order is told apart.
TEST(FileDigestTest, PiecesDigestAsTheWholeAndEveryChangeIsToldApart) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += static_cast<char>(i * 31 % 253);
    }
    const FileDigest whole = digestOfBytes(bytes.data(), bytes.size());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{31},
                                    std::size_t{32}, std::size_t{33}, std::size_t{4096}}) {
        Digester digester;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            digester.add(bytes.data() + at, std::min(piece, bytes.size() - at));
        }
        EXPECT_EQ(digester.digest(), whole) << "pieces of " << piece;
        EXPECT_EQ(digester.length(), bytes.size());
    }
    std::set<FileDigest> seen{whole};
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{4999}}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_TRUE(seen.insert(digestOfBytes(changed.data(), changed.size())).second) << at;
    }
    std::string swapped = bytes;
    std::swap(swapped[0], swapped[40]);
    EXPECT_TRUE(seen.insert(digestOfBytes(swapped.data(), swapped.size())).second);
    // Zeros of every length up to two stripes, and none at all.
    for (std::size_t length = 0; length <= 64; ++length) {
        const std::string zeros(length, '\0');
        EXPECT_TRUE(seen.insert(digestOfBytes(zeros.data(), zeros.size())).second) << length;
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
