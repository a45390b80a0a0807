/*
 * Feeds an incremental Base64 encoder whole and split inputs and compares the joined output. Block
 * calls return the characters written and carry leftover bits in the state, which starts zeroed
 * for each input; the end call writes the rest with its padding.
 */
#include "core/encodings/base64.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trellion {
namespace {

// Encodes `input` in pieces of `pieceSize` bytes.
std::string encodeInPieces(const std::string& input, std::size_t pieceSize) {
    Base64State state{};
    std::string out;
    // The last byte of a three-byte group completes two digits, hence twice the piece size. The
    // extra 8 leave room for the end call.
    std::vector<char> buffer(2 * pieceSize + 8);
    for (std::size_t at = 0; at < input.size(); at += pieceSize) {
        const std::size_t size = std::min(pieceSize, input.size() - at);
        const int written = base64EncodeBlock(
            static_cast<int>(size), reinterpret_cast<const unsigned char*>(input.data() + at),
            &state, buffer.data());
        out.append(buffer.data(), static_cast<std::size_t>(written));
    }
    const int end = base64EncodeEnd(buffer.data(), &state);
    out.append(buffer.data(), static_cast<std::size_t>(end));
    return out;
}

TEST(Base64, MatchesTheStandardEncodingHoweverTheInputIsSplit) {
    // The test vectors of RFC 4648, and bytes above 127.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00\x80", 4), "+/8AgA=="},
    };
    for (const auto& [input, expected] : cases) {
        // Pieces of 1, 2 and 4 bytes cut the three-byte groups at different places; 64 takes each
        // input in one call.
        for (const std::size_t piece : {1u, 2u, 4u, 64u}) {
            EXPECT_EQ(encodeInPieces(input, piece), expected) << input << " in " << piece;
        }
    }
}

TEST(Base64, DigitsAndTheStateAfterEachStep) {
    EXPECT_EQ(base64Digit(0), 'A');
    EXPECT_EQ(base64Digit(26), 'a');
    EXPECT_EQ(base64Digit(52), '0');
    EXPECT_EQ(base64Digit(63), '/');
    EXPECT_EQ(base64Digit(64), '=');
    EXPECT_EQ(base64Digit(1000), '=');

    Base64State state{};
    char out[8];
    const unsigned char bytes[] = {'f', 'o', 'o', 'b'};
    // "foo" gives four digits and 'b' a fifth, 'Y', with two bits left over. The end call turns
    // those into "g==".
    EXPECT_EQ(base64EncodeBlock(4, bytes, &state, out), 5);
    EXPECT_EQ(state.step, 1);
    EXPECT_EQ(state.groupsCompleted, 1u);
    EXPECT_EQ(base64EncodeEnd(out, &state), 3);
    Base64State empty{};
    EXPECT_EQ(base64EncodeEnd(out, &empty), 0);
}

}  // namespace
}  // namespace trellion
