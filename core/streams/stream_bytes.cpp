// Reading, writing and seeking the bytes of a stream of any kind.
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/memory/memory_reserve.h"
#include "core/streams/memory_chain.h"
#include "core/streams/stream_files.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

// The least that streamReadToScratch asks for, so that small reads share one allocation: a read of
// 10 bytes gets 256, and a following one of 200 fits in the same buffer.
constexpr std::uint32_t kMinimumScratch = 256;
// The highest position and so the largest size of a stream, 4294967295. It is signed and 64 bits
// wide so that streamSeek can compare a negative target with it as it stands.
constexpr std::int64_t kHighestPosition = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kFileReadBufferBytes = 1u << 16;
constexpr std::uint32_t kFileWriteBufferBytes = 1u << 16;

// A document is read record by record, and a record reader peeks at a
// header and steps back: through the stream's own buffer, refilled from the
// position on, neither costs a system call.
VqdErrTag readBufferedFile(StreamRecord& stream, void* buffer, std::uint32_t count) {
    const std::uint64_t position = stream.position;
    const std::uint64_t bufferEnd = std::uint64_t{stream.readBufferStart} + stream.readBufferLength;
    // A hit needs the whole range in the buffer. With bytes 0 to 65535 held, a read of 10 at 65530
    // would end at 65540, so it misses and the buffer is filled anew from 65530; a step back
    // before 65530 then misses as well.
    if (position >= stream.readBufferStart && position + count <= bufferEnd) {
        if (count > 0) {
            std::memcpy(buffer, stream.readBuffer + (position - stream.readBufferStart), count);
        }
        return 0;
    }
    // Emptied before the seek and the refill, so that a failure of either leaves no range that a
    // later read would take for valid.
    stream.readBufferLength = 0;
    if (const VqdErrTag moved = fileSeek(stream.file, stream.position); moved != 0) {
        return moved;
    }
    if (stream.readBuffer == nullptr && count < kFileReadBufferBytes) {
        stream.readBuffer =
            static_cast<unsigned char*>(allocWithReserve(kFileReadBufferBytes, kAllocNoReserve));
    }
    // Without a buffer, or for a read at least as large as one, the bytes go straight to the
    // caller. Past this point `count` is below 65536, so one refill is enough unless the file ends
    // first.
    if (stream.readBuffer == nullptr || count >= kFileReadBufferBytes) {
        const VqdErrTag read = readFileBytes(stream.file, buffer, count);
        if (read == 0) {
            noteFileBytes(stream, stream.position, buffer, count, false);
        }
        return read;
    }
    errno = 0;
    const std::size_t got = std::fread(stream.readBuffer, 1, kFileReadBufferBytes, stream.file);
    if (got < kFileReadBufferBytes && std::ferror(stream.file)) {
        return fileCodeForErrno(errno);
    }
    stream.readBufferStart = stream.position;
    stream.readBufferLength = static_cast<std::uint32_t>(got);
    noteFileBytes(stream, stream.readBufferStart, stream.readBuffer, got, false);
    // The file ended before `count` bytes. What did arrive stays in the buffer, so a seek back
    // into that range is served without another file read.
    if (got < count) {
        return kErrEndOfData;
    }
    if (count > 0) {
        std::memcpy(buffer, stream.readBuffer, count);
    }
    return 0;
}

// Writes `count` bytes at `position` of the file, moving the file's own
// position there first only when it stands elsewhere.
VqdErrTag putFileBytes(StreamRecord& stream, std::uint32_t position, const void* bytes,
                       std::uint32_t count) {
    if (stream.filePosition != position) {
        if (const VqdErrTag moved = fileSeek(stream.file, position); moved != 0) {
            // No stream position equals -1, so the next transfer has to seek instead of relying on
            // where the failed call left the file.
            stream.filePosition = -1;
            return moved;
        }
    }
    const VqdErrTag written = writeFileBytes(stream.file, bytes, count);
    stream.filePosition = written == 0 ? std::int64_t{position} + count : -1;
    return written;
}

// A document is written record by record, a few bytes at a time, and a
// writer may step back over what it just wrote: records gather in the
// stream's own buffer, which goes to the file (and to the digest) a block at
// a time.
VqdErrTag writeBufferedFile(StreamRecord& stream, const void* data, std::uint32_t count) {
    if (stream.writeBuffer == nullptr) {
        stream.writeBuffer =
            static_cast<unsigned char*>(allocWithReserve(kFileWriteBufferBytes, kAllocNoReserve));
    }
    // The buffer is an optimisation only: when no memory can be had for it, each write goes to the
    // file directly, and the next call tries the allocation again.
    if (stream.writeBuffer == nullptr) {
        noteFileBytes(stream, stream.position, data, count, true);
        return putFileBytes(stream, stream.position, data, count);
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t position = stream.position;
    while (count > 0) {
        const std::uint64_t end = std::uint64_t{stream.writeBufferStart} + stream.writeBufferLength;
        // The buffer holds one unbroken run of bytes, so it is flushed and restarted when the
        // position lies before it, beyond its end or at its full length. With 65530 bytes held
        // from 0, a write of 10 puts 6 at the end, flushes, and puts the other 4 at the start of a
        // buffer that now begins at 65536. A failed flush surfaces here, though the bytes it lost
        // may come from earlier writes that returned 0.
        if (position < stream.writeBufferStart || position > end ||
            position - stream.writeBufferStart == kFileWriteBufferBytes) {
            if (const VqdErrTag flushed = flushFileWrites(stream); flushed != 0) {
                return flushed;
            }
            stream.writeBufferStart = position;
        }
        const std::uint32_t offset = position - stream.writeBufferStart;
        const std::uint32_t taken = std::min(count, kFileWriteBufferBytes - offset);
        std::memcpy(stream.writeBuffer + offset, bytes, taken);
        // A step back that overwrites the middle must not shorten the run: with 100 bytes held, 4
        // new ones at offset 20 leave the length at 100.
        stream.writeBufferLength = std::max(stream.writeBufferLength, offset + taken);
        position += taken;
        bytes += taken;
        count -= taken;
    }
    return 0;
}

// A file opened for writing and read back: what was written first goes to
// the file.
VqdErrTag readWrittenFile(StreamRecord& stream, void* buffer, std::uint32_t count) {
    if (const VqdErrTag flushed = flushFileWrites(stream); flushed != 0) {
        return flushed;
    }
    if (stream.filePosition != stream.position) {
        if (const VqdErrTag moved = fileSeek(stream.file, stream.position); moved != 0) {
            stream.filePosition = -1;
            return moved;
        }
    }
    const VqdErrTag read = readFileBytes(stream.file, buffer, count);
    stream.filePosition = read == 0 ? std::int64_t{stream.position} + count : -1;
    return read;
}

// Sends the bytes to the storage of the stream's kind. The stream's position, size and sticky
// error are left to writeStreamBytes, which settles them once the result is known.
VqdErrTag writeBytes(StreamRecord& stream, const void* bytes, std::uint32_t count) {
    switch (stream.kind) {
        case StreamKind::file:
            // A file opened for reading refuses every write.
            return stream.readOnlyFile ? writeFileBytes(stream.file, bytes, count)
                                       : writeBufferedFile(stream, bytes, count);
        case StreamKind::chainedMemory:
            return writeMemoryChain(stream, stream.position, bytes, count);
        case StreamKind::fixedBuffer:
            // Writes are bounded by the capacity, reads by the size written so far. The sum is
            // made in 64 bits so that it cannot wrap below the limit.
            if (std::uint64_t{stream.position} + count > stream.bufferCapacity) {
                return kErrFixedBufferFull;
            }
            if (count > 0) {
                std::memcpy(stream.data + stream.position, bytes, count);
            }
            return 0;
        // Nothing is stored, but writeStreamBytes still advances position and size, so a null
        // stream tells how long the output would have been.
        case StreamKind::null:
            return 0;
        default:
            return kErrNotSupported;
    }
}

VqdErrTag readBytes(StreamRecord& stream, void* buffer, std::uint32_t count) {
    switch (stream.kind) {
        case StreamKind::file:
            return stream.readOnlyFile ? readBufferedFile(stream, buffer, count)
                                       : readWrittenFile(stream, buffer, count);
        case StreamKind::chainedMemory:
            return readMemoryChain(stream, stream.position, buffer, count);
        case StreamKind::fixedBuffer:
            if (std::uint64_t{stream.position} + count > stream.size) {
                return kErrEndOfData;
            }
            if (count > 0) {
                std::memcpy(buffer, stream.data + stream.position, count);
            }
            return 0;
        case StreamKind::null:
            return 0;
        default:
            return kErrNotSupported;
    }
}

// Whether a read of `count` bytes could succeed, judged before memory is taken for it. The 32-bit
// limit matters even for a null stream, whose bytes left have no real bound, because callers
// narrow the count afterwards.
bool sizeAllows(const StreamRecord& stream, std::uint64_t count) {
    return count <= std::numeric_limits<std::uint32_t>::max() && streamBytesLeft(stream) >= count;
}

}  // namespace

VqdErrTag flushFileWrites(StreamRecord& stream) {
    if (stream.writeBufferLength == 0) {
        return 0;
    }
    const std::uint32_t length = stream.writeBufferLength;
    // Cleared before the write, so a failed flush is not repeated: its bytes are dropped, and
    // callers keep the returned code as the sticky error.
    stream.writeBufferLength = 0;
    // The digest sees written bytes here, at the flush, and not when they enter the buffer; bytes
    // overwritten while still buffered are therefore noted once, in their final form.
    noteFileBytes(stream, stream.writeBufferStart, stream.writeBuffer, length, true);
    return putFileBytes(stream, stream.writeBufferStart, stream.writeBuffer, length);
}

std::uint64_t streamBytesLeft(const StreamRecord& stream) {
    std::uint64_t end = stream.size;
    if (stream.kind == StreamKind::null) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    // The position can stand past the size, since streamSeek lets an empty stream move anywhere;
    // the unsigned difference would then wrap to a huge count.
    return end > stream.position ? end - stream.position : 0;
}

bool growScratch(StreamRecord& stream, std::uint64_t size) {
    if (stream.scratch != nullptr && stream.scratchCapacity >= size) {
        return true;
    }
    // Scratch sizes come from the data being read, so the reserve stays out of it.
    freeWithReserve(stream.scratch);
    // The old block is already freed, so the capacity goes to 0 before the new request; if that
    // fails, the record shows no scratch buffer at all.
    stream.scratchCapacity = 0;
    stream.scratch = static_cast<unsigned char*>(allocFromOutsideData(size));
    if (stream.scratch == nullptr) {
        return false;
    }
    stream.scratchCapacity = static_cast<std::uint32_t>(size);
    return true;
}

// The common path of every write: it refuses on a sticky error, checks the range, hands the bytes
// to writeBytes and only then moves the position. From 4294967290 a write of 5 is accepted and one
// of 6 gives kErrInvalidArgument.
VqdErrTag writeStreamBytes(StreamRecord& stream, const void* bytes, std::uint32_t count) {
    if (stream.stickyError != 0) {
        return stream.stickyError;
    }
    const std::uint32_t start = stream.position;
    VqdErrTag result = std::uint64_t{start} + count > kHighestPosition
                           ? kErrInvalidArgument
                           : writeBytes(stream, bytes, count);
    if (result != 0) {
        restorePosition(stream, start);
        stream.stickyError = result;
        return result;
    }
    stream.position = start + count;
    // The size only grows: rewriting earlier bytes leaves it as it was.
    if (stream.size < stream.position) {
        stream.size = stream.position;
    }
    return 0;
}

VqdErrTag streamWrite(std::uint32_t count, StreamRef ref, const void* bytes) {
    StreamRecord* stream = openStreamRecord(ref);
    return stream == nullptr ? kErrBadFileHandle : writeStreamBytes(*stream, bytes, count);
}

// Counterpart of writeStreamBytes; a range beyond the highest position counts as end of data here,
// since no stream can hold such bytes.
VqdErrTag readStreamBytes(StreamRecord& stream, void* buffer, std::uint32_t count) {
    if (stream.stickyError != 0) {
        return stream.stickyError;
    }
    const std::uint32_t start = stream.position;
    VqdErrTag result = std::uint64_t{start} + count > kHighestPosition
                           ? kErrEndOfData
                           : readBytes(stream, buffer, count);
    if (result == 0) {
        stream.position = start + count;
    } else {
        restorePosition(stream, start);
    }
    stream.stickyError = result;
    return result;
}

VqdErrTag streamRead(void* buffer, StreamRef ref, std::uint32_t count) {
    StreamRecord* stream = openStreamRecord(ref);
    return stream == nullptr ? kErrBadFileHandle : readStreamBytes(*stream, buffer, count);
}

VqdErrTag streamSeek(StreamRef ref, std::int64_t offset, int whence) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    // End of data is the one sticky error a seek can clear, and only with a target counted from
    // the start or the end. Any other code, or a relative seek, gives the old error back.
    if (stream->stickyError != 0 &&
        (stream->stickyError != kErrEndOfData || whence == kSeekFromCurrent)) {
        return stream->stickyError;
    }
    std::int64_t target = offset;
    if (whence == kSeekFromCurrent) {
        target += stream->position;
    } else if (whence == kSeekFromEnd) {
        // For a size of 100, an offset of -10 from the end gives 90, while -101 gives -1 and is
        // refused below.
        target += stream->size;
    }
    VqdErrTag result = 0;
    // Positions are unsigned 32-bit: a target before the start cannot wrap round.
    if (target < 0 || target > kHighestPosition ||
        (whence != kSeekFromStart && whence != kSeekFromCurrent && whence != kSeekFromEnd)) {
        result = kErrInvalidArgument;
    } else if (stream->size != 0 && stream->size < target) {
        result = kErrEndOfData;
    }
    if (result == 0) {
        stream->position = static_cast<std::uint32_t>(target);
    }
    // Success stores 0 and so lifts an earlier end of data; a refused seek becomes sticky itself
    // and leaves the position alone.
    stream->stickyError = result;
    return result;
}

VqdErrTag streamSize(StreamRef ref, std::uint32_t* out) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    if (stream->kind == StreamKind::file) {
        // Buffered writes are not in the file yet, so its size is asked only after a flush.
        // fileSizeBySeek puts the file's own position back, which keeps `filePosition` true.
        if (const VqdErrTag flushed = flushFileWrites(*stream); flushed != 0) {
            return stream->stickyError = flushed;
        }
        return fileSizeBySeek(stream->file, out);
    }
    *out = stream->size;
    return 0;
}

VqdErrTag streamTell(StreamRef ref, std::uint32_t* out) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    // Every read, write and seek of a file stream keeps the position, so
    // asking the file (a system call per record) is never needed.
    *out = stream->position;
    return 0;
}

VqdErrTag streamReadToScratch(StreamRef ref, const unsigned char** out, std::uint32_t count) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    if (!sizeAllows(*stream, count)) {
        return stream->stickyError = kErrEndOfData;
    }
    // Running out of memory is returned but not made sticky: nothing was read, so the stream can
    // still be used.
    if (!growScratch(*stream, count < kMinimumScratch ? kMinimumScratch : count)) {
        return kResultOutOfMemory;
    }
    const VqdErrTag result = readStreamBytes(*stream, stream->scratch, count);
    if (result == 0) {
        *out = stream->scratch;
    }
    return result;
}

VqdErrTag streamReadNew(StreamRef ref, std::uint64_t count, void** outBlock, AllocFlags flags) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    // The count usually comes from the data itself: check it against what the
    // stream holds before asking for memory, and never spend the reserve on it.
    if (!sizeAllows(*stream, count)) {
        return stream->stickyError = kErrEndOfData;
    }
    void* block = allocFromOutsideData(count, flags);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    // The cast loses nothing, because sizeAllows has refused counts above 32 bits.
    const VqdErrTag result = readStreamBytes(*stream, block, static_cast<std::uint32_t>(count));
    // The caller gets a block only on success, so a failed read has to free it here.
    if (result != 0) {
        freeWithReserve(block);
        return result;
    }
    *outBlock = block;
    return 0;
}

}  // namespace trellion
