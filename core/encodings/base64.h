// Streaming base64 (RFC 4648 alphabet, "=" padding, no line breaks): a text
// is encoded in blocks of any size, the unfinished 3-byte group carried in the
// caller's state, and finished by base64EncodeEnd. Output has no terminator.
#pragma once

#include <cstdint>

namespace trellion {

struct Base64State {
    int step;              // bytes of the current group seen: 0, 1 or 2
    unsigned carriedBits;  // low bits of the last byte, shifted into place
    std::uint32_t groupsCompleted;
};

// The digit of a 6-bit value; "=" for 64 and above.
char base64Digit(unsigned value);

// Encodes `count` bytes after those already in the state; returns the number
// of digits written.
int base64EncodeBlock(int count, const unsigned char* bytes, Base64State* state, char* output);

// Writes the last group: 3 characters at step 1, 2 at step 2, none at step 0.
int base64EncodeEnd(char* output, Base64State* state);

}  // namespace trellion
