/*
 * Writes, reads, skips and peeks at chunk records on the stream behind a StreamRef. The header
 * helpers and paddedFor are shared by both directions, so readers and writers agree on where the
 * next record starts. Except for the calls that take a block or buffer, bodies are returned in the
 * stream's own scratch buffer, and a later body read may overwrite them. Completed bodies also
 * raise the stream's largestChunk.
 */
#include "core/records/chunk_record.h"

#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

constexpr std::uint64_t kUncheckedBodyLimit = 65535;

// With padFlag set, a length of 5 gives 6 and a length of 6 stays 6; without it the length is
// returned as it is.
std::uint64_t paddedFor(const StreamRecord& stream, std::uint32_t length) {
    return stream.padFlag != 0 ? roundUpEven(length) : length;
}

// Keeps a running maximum of padded body lengths, header not counted. Callers use it only after
// the whole chunk has succeeded, so a failed one leaves no trace in it.
void noteChunk(StreamRecord& stream, std::uint64_t paddedLength) {
    if (stream.largestChunk < paddedLength) {
        stream.largestChunk = paddedLength;
    }
}

// On failure the stream goes back to `start` and the failure's code stays sticky.
VqdErrTag backOnFailure(StreamRecord& stream, std::uint32_t start, VqdErrTag result) {
    if (result != 0) {
        restorePosition(stream, start);
    }
    return result;
}

VqdErrTag writeChunkHeader(StreamRecord& stream, std::uint32_t length, std::uint32_t tag) {
    unsigned char header[kChunkHeaderBytes];
    storeU32(header, length);
    storeU32(header + 4, tag);
    return writeStreamBytes(stream, header, kChunkHeaderBytes);
}

VqdErrTag readChunkHeader(StreamRecord& stream, std::uint32_t* tag, std::uint32_t* length,
                          std::uint64_t* paddedLength) {
    unsigned char header[kChunkHeaderBytes] = {};
    const VqdErrTag result = readStreamBytes(stream, header, kChunkHeaderBytes);
    if (result != 0) {
        return result;
    }
    const std::uint32_t storedLength = loadU32(header);
    if (tag != nullptr) {
        *tag = loadU32(header + 4);
    }
    if (length != nullptr) {
        *length = storedLength;
    }
    if (paddedLength != nullptr) {
        *paddedLength = paddedFor(stream, storedLength);
    }
    return 0;
}

}  // namespace

VqdErrTag streamWriteChunkHeader(std::uint32_t length, std::uint32_t tag,
                                 std::uint64_t* paddedLength, StreamRef ref) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    const VqdErrTag result = writeChunkHeader(*stream, length, tag);
    // The output is set only on success, and the caller then has to write that many body bytes
    // itself, pad byte included.
    if (result == 0 && paddedLength != nullptr) {
        *paddedLength = paddedFor(*stream, length);
    }
    return result;
}

VqdErrTag streamWriteChunk(StreamRef ref, std::uint32_t length, std::uint32_t tag,
                           const void* body) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    // Taken before the header, so that a failure in the body or the pad byte also takes the header
    // back.
    const std::uint32_t start = stream->position;
    const std::uint64_t padded = paddedFor(*stream, length);
    VqdErrTag result = writeChunkHeader(*stream, length, tag);
    // An empty chunk never touches `body`, so null is allowed with a length of 0.
    if (result == 0 && length > 0) {
        result = writeStreamBytes(*stream, body, length);
        // Rounding up to even adds at most one, so a single zero byte always completes the
        // padding.
        if (result == 0 && padded > length) {
            const unsigned char pad = 0;
            result = writeStreamBytes(*stream, &pad, 1);
        }
    }
    if (result == 0) {
        noteChunk(*stream, padded);
    }
    return backOnFailure(*stream, start, result);
}

VqdErrTag streamReadChunkHeader(StreamRef ref, std::uint32_t* tag, std::uint32_t* length,
                                std::uint64_t* paddedLength) {
    StreamRecord* stream = openStreamRecord(ref);
    return stream == nullptr ? kErrBadFileHandle
                             : readChunkHeader(*stream, tag, length, paddedLength);
}

VqdErrTag streamReadChunkBody(StreamRef ref, std::uint64_t paddedLength,
                              const unsigned char** body) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    // Succeeds without setting *body, so a caller should initialise its pointer before the call.
    if (paddedLength == 0) {
        return 0;
    }
    // A damaged length must not make the scratch buffer huge.
    if (paddedLength > kUncheckedBodyLimit && streamBytesLeft(*stream) < paddedLength) {
        if (stream->kind != StreamKind::null) {
            restorePosition(*stream, stream->size);
        }
        return stream->stickyError = kErrEndOfData;
    }
    // Nothing has been read at this point, so running out of memory leaves the position at the
    // start of the body.
    if (!growScratch(*stream, paddedLength)) {
        return kResultOutOfMemory;
    }
    const VqdErrTag result =
        readStreamBytes(*stream, stream->scratch, static_cast<std::uint32_t>(paddedLength));
    // *body is set only on success and points to memory that the stream keeps; the caller must not
    // free it.
    if (result == 0) {
        noteChunk(*stream, paddedLength);
        *body = stream->scratch;
    }
    return result;
}

VqdErrTag streamReadChunk(StreamRef ref, std::uint32_t* length, std::uint32_t* tag,
                          const unsigned char** body) {
    std::uint64_t padded = 0;
    // The header outputs are already filled when the body read fails, and this call does not
    // itself go back to the header.
    const VqdErrTag result = streamReadChunkHeader(ref, tag, length, &padded);
    return result != 0 ? result : streamReadChunkBody(ref, padded, body);
}

VqdErrTag streamReadChunkHead(StreamRef ref, std::uint32_t* length, std::uint32_t* tag,
                              const unsigned char** body, std::uint32_t limit) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    std::uint32_t stored = 0;
    std::uint64_t padded = 0;
    if (const VqdErrTag header = readChunkHeader(*stream, tag, &stored, &padded); header != 0) {
        return header;
    }
    if (length != nullptr) {
        *length = stored;
    }
    // The padded length is what counts against the limit: an odd body of 9 bytes on a padding
    // stream needs a limit of 10 to be read whole.
    if (padded <= limit) {
        return streamReadChunkBody(ref, padded, body);
    }
    // The whole body is checked before its first bytes are read, so a damaged length fails even
    // when `limit` bytes are present.
    if (streamBytesLeft(*stream) < padded) {
        if (stream->kind != StreamKind::null) {
            restorePosition(*stream, stream->size);
        }
        return stream->stickyError = kErrEndOfData;
    }
    // This is the start of the body, after the header. With a body at 8, a padded length of 100
    // and a limit of 10, the read stops at 18 and the position is then set to 108, where the next
    // record starts. The check above has shown that the data reaches that far.
    const std::uint32_t start = stream->position;
    if (const VqdErrTag read = streamReadChunkBody(ref, limit, body); read != 0) {
        return read;
    }
    restorePosition(*stream, static_cast<std::uint32_t>(start + padded));
    noteChunk(*stream, padded);
    return 0;
}

// A limit of 0 makes the body read return at once, so `body` stays null and only the position
// moves.
VqdErrTag streamSkipChunk(StreamRef ref, std::uint32_t* tag, std::uint32_t* length) {
    const unsigned char* body = nullptr;
    return streamReadChunkHead(ref, length, tag, &body, 0);
}

VqdErrTag streamReadChunkNew(StreamRef ref, std::uint32_t* tag, std::uint32_t* length, void** block,
                             AllocFlags flags) {
    std::uint64_t padded = 0;
    VqdErrTag result = streamReadChunkHeader(ref, tag, length, &padded);
    if (result == 0) {
        // The padded length is asked for, so with padding a stored length of 5 gives a read of 6
        // bytes, while *length still says 5.
        result = streamReadNew(ref, padded, block, flags);
    }
    if (result == 0) {
        // The stream is looked up again because this method works only through `ref`; the
        // successful read shows that it is there.
        noteChunk(*openStreamRecord(ref), padded);
    }
    return result;
}

VqdErrTag streamReadChunkInto(StreamRef ref, std::uint32_t* tag, std::uint32_t* length,
                              void* buffer, std::uint32_t bufferSize) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    const std::uint32_t start = stream->position;
    // Tag and length are held in locals, so the caller's variables change only when the chunk fits
    // exactly.
    std::uint32_t storedTag = 0;
    std::uint32_t storedLength = 0;
    std::uint64_t padded = 0;
    VqdErrTag result = readChunkHeader(*stream, &storedTag, &storedLength, &padded);
    if (result != 0) {
        return backOnFailure(*stream, start, result);
    }
    // A longer chunk fills the buffer, then a seek passes over the rest so that an error there is
    // reported in place of the warning. The position goes back in either case, which lets the
    // caller read the same chunk another way.
    if (bufferSize < padded) {
        result = readStreamBytes(*stream, buffer, bufferSize);
        if (result == 0) {
            result =
                streamSeek(ref, static_cast<std::int64_t>(padded - bufferSize), kSeekFromCurrent);
        }
        restorePosition(*stream, start);
        return result != 0 ? result : kResultReadWithWarning;
    }
    // A padded length of 12 with a buffer of 16 fills the first 12 bytes and leaves the last 4 as
    // they were.
    if (padded < bufferSize) {
        result = readStreamBytes(*stream, buffer, static_cast<std::uint32_t>(padded));
        restorePosition(*stream, start);
        return result != 0 ? result : kResultReadShort;
    }
    result = readStreamBytes(*stream, buffer, bufferSize);
    if (result != 0) {
        return backOnFailure(*stream, start, result);
    }
    if (tag != nullptr) {
        *tag = storedTag;
    }
    if (length != nullptr) {
        *length = storedLength;
    }
    noteChunk(*stream, padded);
    return 0;
}

namespace {

// Reads the header at the position and puts the stream back as it was.
bool peekChunkHeader(StreamRef ref, std::uint32_t* tag, std::uint32_t* length) {
    StreamRecord* stream = openStreamRecord(ref);
    // A stream that already has an error is refused, so the reset further down can only clear an
    // error raised by this peek and never an earlier one.
    if (stream == nullptr || stream->stickyError != 0) {
        return false;
    }
    const std::uint32_t start = stream->position;
    const bool read = readChunkHeader(*stream, tag, length, nullptr) == 0;
    restorePosition(*stream, start);
    // Reading at the end of the data may set the error, which would make later calls fail although
    // the caller only looked ahead.
    stream->stickyError = 0;
    return read;
}

}  // namespace

// A stored tag of 0 gives the same result as a failure, so 0 alone does not prove the end of the
// data.
std::uint32_t streamPeekChunkTag(StreamRef ref) {
    std::uint32_t tag = 0;
    return peekChunkHeader(ref, &tag, nullptr) ? tag : 0;
}

// An empty chunk also gives 0, so this cannot tell it from the end of the data.
std::uint32_t streamPeekChunkLength(StreamRef ref) {
    std::uint32_t length = 0;
    return peekChunkHeader(ref, nullptr, &length) ? length : 0;
}

}  // namespace trellion
