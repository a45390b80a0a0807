/*
 * Turns bytes into base64 digits over any number of calls. Bits that do not yet fill a digit wait
 * in the caller's state between blocks, which must start with step 0, and the end call writes them
 * out with padding. The end call does not reset the state.
 */
#include "core/encodings/base64.h"

namespace trellion {

char base64Digit(unsigned value) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return value < 64 ? kDigits[value] : '=';
}

int base64EncodeBlock(int count, const unsigned char* bytes, Base64State* state, char* output) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned byte = bytes[i];
        switch (state->step) {
            case 0:
                // Bytes 4D 61 6E give 19, then 16 | 6 = 22, then 4 | 1 = 5, then 46: "TWFu".
                output[written++] = base64Digit(byte >> 2);
                state->carriedBits = (byte & 0x03) << 4;
                state->step = 1;
                break;
            case 1:
                output[written++] = base64Digit(state->carriedBits | (byte >> 4));
                state->carriedBits = (byte & 0x0F) << 2;
                state->step = 2;
                break;
            default:
                output[written++] = base64Digit(state->carriedBits | (byte >> 6));
                output[written++] = base64Digit(byte & 0x3F);
                ++state->groupsCompleted;
                state->step = 0;
                break;
        }
    }
    return written;
}

int base64EncodeEnd(char* output, Base64State* state) {
    if (state->step == 0) {
        return 0;
    }
    // The carried bits are already shifted up with zeros below, so they form a whole digit.
    output[0] = base64Digit(state->carriedBits);
    output[1] = '=';
    if (state->step == 1) {
        output[2] = '=';
        return 3;
    }
    return 2;
}

}  // namespace trellion
