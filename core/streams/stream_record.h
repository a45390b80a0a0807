// The record behind a stream handle, shared by the stream library's own files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/streams/file_digest.h"
#include "core/streams/stream.h"

namespace trellion {

// A block of a memory stream's chain; its bytes follow the header.
struct MemoryBlock {
    std::uint32_t size;
    MemoryBlock* next;

    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
};

struct StreamRecord {
    StreamKind kind;
    std::uint32_t padFlag;
    std::FILE* file;      // file streams
    unsigned char* data;  // first block (memory) or the caller's buffer (fixed)
    std::uint32_t bufferCapacity;
    unsigned char* scratch;
    std::uint32_t scratchCapacity;
    std::uint32_t position;
    std::uint64_t largestChunk;
    std::uint32_t size;
    VqdErrTag stickyError;
    MemoryBlock* chain;
    std::uint32_t firstBlockCapacity;
    // The chain's last block and the bytes the chain holds, so that growing
    // never walks it; and the block the last read or write ended in, with its
    // start, where the next one in order begins.
    MemoryBlock* lastBlock;
    std::uint64_t chainCapacity;
    MemoryBlock* cursorBlock;
    std::uint64_t cursorStart;
    // A file opened for reading is read through this buffer, which holds
    // `readBufferLength` bytes of the file from `readBufferStart` on.
    bool readOnlyFile;
    unsigned char* readBuffer;
    std::uint32_t readBufferStart;
    std::uint32_t readBufferLength;
    // A file opened for writing is written through this buffer, which holds
    // the `writeBufferLength` bytes from `writeBufferStart` on not yet handed
    // to the file; and where the file's own position stands (-1 when not
    // known), so that only a write elsewhere moves it.
    unsigned char* writeBuffer;
    std::uint32_t writeBufferStart;
    std::uint32_t writeBufferLength;
    std::int64_t filePosition;
    // A file stream's bytes as they pass, in the file's order from its start
    // (`digestedUpTo` of them so far), so that the file's digest needs no
    // second reading; a writer that goes back over bytes already handed to
    // the file, or leaves a gap, loses it (`digestLost`).
    Digester digester;
    std::uint64_t digestedUpTo;
    bool digestLost;
};

// The bytes `count` at `position` of a file stream, handed to the file or
// read from it. Bytes read again are taken once.
inline void noteFileBytes(StreamRecord& stream, std::uint64_t position, const void* bytes,
                          std::uint64_t count, bool writing) {
    if (stream.digestLost) {
        return;
    }
    if (position == stream.digestedUpTo) {
        stream.digester.add(bytes, count);
        stream.digestedUpTo += count;
    } else if (writing) {
        stream.digestLost = true;
    } else if (position < stream.digestedUpTo && stream.digestedUpTo < position + count) {
        const std::uint64_t seen = stream.digestedUpTo - position;
        stream.digester.add(static_cast<const unsigned char*>(bytes) + seen, count - seen);
        stream.digestedUpTo = position + count;
    }
}

// Hands a file stream's buffered writes to the file; 0, or the code of the
// failure (the buffered bytes are dropped then).
VqdErrTag flushFileWrites(StreamRecord& stream);

// The open record of a handle, or null for 0, a handle out of range or a free record.
StreamRecord* openStreamRecord(StreamRef ref);

// The open record of a handle whose sticky error is clear; otherwise null,
// with the code to return in *result (26 for no stream, else the sticky error).
StreamRecord* usableStreamRecord(StreamRef ref, VqdErrTag* result);

// The record of a handle just handed out by newStreamRef (still free).
StreamRecord* streamRecordAt(StreamRef ref);

// streamWrite and streamRead on a record already looked up.
VqdErrTag writeStreamBytes(StreamRecord& stream, const void* bytes, std::uint32_t count);
VqdErrTag readStreamBytes(StreamRecord& stream, void* buffer, std::uint32_t count);

// Moves the position without looking at or changing the sticky error: the way
// back to a record boundary after a failure. A file is moved to the position
// when it is next written or read.
inline void restorePosition(StreamRecord& stream, std::uint32_t position) {
    stream.position = position;
}

// Makes the scratch buffer at least `size` bytes; false when memory runs out.
bool growScratch(StreamRecord& stream, std::uint64_t size);

// The bytes between the position and the end of the data (its size).
std::uint64_t streamBytesLeft(const StreamRecord& stream);

// Frees what a memory or buffer stream owns (blocks and scratch).
void freeStreamStorage(StreamRecord& stream);

}  // namespace trellion

namespace trellion {

// A file stream over an open file (which the stream then owns): kind file,
// padding on. 100 when no handle is left (the file is then closed).
VqdErrTag adoptFileStream(std::FILE* file, StreamRef* out);

}  // namespace trellion
