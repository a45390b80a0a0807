// Feeds arbitrary bytes to the DIB block reader: a picture it accepts must
// hold its header, colour table and every pixel row inside its block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "core/dib_block.h"
#include "core/memory_reserve.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(size), data, 1) != 0) {
        return 0;
    }
    {
        qrn_charade_CSink sink(ref);
        qrn_CReadStream stream(sink);
        stream.setSwapsBytes(size > 0 && (data[0] & 1) == 0);
        try {
            GlobalMemoryHolder dib(readDibBlock(stream));
            if (dib.handle() != nullptr) {
                const auto* bytes = static_cast<const unsigned char*>(dib.lock());
                DibHeader header{};
                readDibHeader(bytes, globalSize(dib.handle()), &header);
                const std::uint64_t rows =
                    dibRowBytes(header.width, dibBitsPerPixel(header)) *
                    static_cast<std::uint64_t>(std::llabs(static_cast<long long>(header.height)));
                // Touch the last pixel byte: ASan reports any access past the block.
                const unsigned char* bits = dibBitsPointer(bytes);
                volatile unsigned char last = bits[rows - 1];
                (void)last;
                qrn_charade_CSink outSink(ref);
                qrn_CWriteStream out(outSink);
                writeDibBlock(out, dib.handle());
            }
        } catch (VqdErrTag) {
        } catch (const std::exception&) {
        }
    }
    freeStream(ref);
    return 0;
}
