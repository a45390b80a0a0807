/*
 * Frames a DIB block as a chunk and unframes it again. Writing measures the body first, because
 * its length goes out in the header ahead of it, then sends the block and any pad byte. Reading
 * starts after the header and confines the block reader to the stated length.
 */
#include "core/records/picture_chunk.h"

#include <exception>
#include <new>

#include "core/records/chunk_record.h"
#include "core/records/dib_block.h"
#include "core/streams/byte_stream.h"
#include "core/streams/stream_record.h"

namespace trellion {

VqdErrTag writePictureChunk(StreamRef ref, GlobalHandle dib) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    const std::uint32_t start = stream->position;
    try {
        const std::uint64_t size = packedDibSize(dib);
        // The header's length field has 32 bits, so a larger size would be cut by the cast below.
        if (size > UINT32_MAX) {
            throw kErrInvalidArgument;
        }
        const auto length = static_cast<std::uint32_t>(size);
        if (streamWriteChunkHeader(length, kPictureChunkTag, nullptr, ref) != 0) {
            throw streamError(ref);
        }
        qrn_charade_CSink sink(ref);
        qrn_CWriteStream out(sink);
        writeDibBlock(out, dib);
        // The stored length leaves the pad out: a 41-byte DIB gives length 53, then one zero byte.
        if (stream->padFlag != 0 && length % 2 != 0) {
            out.writeUInt8(0);
        }
    } catch (...) {
        restorePosition(*stream, start);
        return kErrNotSupported;
    }
    return 0;
}

VqdErrTag readPictureChunkBody(StreamRef ref, std::uint32_t length, GlobalHandle* dib) {
    *dib = nullptr;
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    try {
        qrn_charade_CSink sink(ref);
        GlobalHandle read = nullptr;
        {
            // Whatever the block leaves unread of the body is consumed when
            // the limited sink goes, so the stream ends after the body.
            qrn_CLimitingReadSink body(sink, length);
            qrn_CReadStream in(body);
            read = readDibBlock(in);
        }
        // Owns the picture until the pad is read; if that throws, *dib stays null.
        GlobalMemoryHolder picture(read);
        // The pad lies beyond the body's limit, so it comes from the outer sink.
        if (stream->padFlag != 0 && length % 2 != 0) {
            unsigned char pad = 0;
            sink.read(&pad, 1);
        }
        *dib = picture.release();
    } catch (VqdErrTag code) {
        return code;
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    } catch (const std::exception&) {
        // The block claims more than its chunk holds.
        return kErrEndOfData;
    }
    return 0;
}

}  // namespace trellion
