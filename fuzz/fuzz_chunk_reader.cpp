// Feeds arbitrary bytes to the chunk reader: every length, tag and pad must be
// checked against what the stream holds.
#include <cstddef>
#include <cstdint>

#include "core/memory/memory_reserve.h"
#include "core/records/chunk_record.h"
#include "core/result_codes.h"
#include "fuzz_engine.h"

using namespace trellion;

// Copies the input into a memory stream and walks it with one reader, chosen once by bits 2 and 3
// of the first byte. That byte is not consumed: it also stays in the stream as data. The walk ends
// at the first nonzero result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    StreamRef ref = 0;
    // The first byte picks how the run of chunks is walked.
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    if (newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(size), data, mode & 1) !=
        0) {
        return 0;
    }
    // The cap ends the walk even if a reader keeps returning 0 without moving forward.
    for (int records = 0; records < 4096; ++records) {
        // Bit 1 makes a zero tag with zero length end the walk; without it the reader is called
        // there too.
        if (streamPeekChunkTag(ref) == 0 && streamPeekChunkLength(ref) == 0 && (mode & 2)) {
            break;
        }
        VqdErrTag result = 0;
        switch ((mode >> 2) % 4) {
            case 0: {
                const unsigned char* body = nullptr;
                std::uint32_t length = 0;
                std::uint32_t tag = 0;
                result = streamReadChunk(ref, &length, &tag, &body);
                break;
            }
            case 1: {
                void* block = nullptr;
                std::uint32_t length = 0;
                std::uint32_t tag = 0;
                result = streamReadChunkNew(ref, &tag, &length, &block, kAllocZero);
                // Runs whatever the result was, so a block handed out by a failed read is not
                // leaked.
                freeWithReserve(block);
                break;
            }
            case 2: {
                unsigned char buffer[16];
                // The last argument is the top four bits, 0 to 15, so it stays below the 16 bytes
                // of buffer. Mode 0x5A gives reader 2 and the value 5.
                result = streamReadChunkInto(ref, nullptr, nullptr, buffer, mode >> 4);
                if (result == kResultReadShort || result == kResultReadWithWarning) {
                    // The seek's own result replaces the short read or warning, so the walk goes
                    // on one byte later.
                    result = streamSeek(ref, 1, kSeekFromCurrent);
                }
                break;
            }
            default: {
                std::u16string line;
                result = streamReadLine(ref, &line);
                break;
            }
        }
        if (result != 0) {
            break;
        }
    }
    freeStream(ref);
    return 0;
}
