// Opening, closing and freeing streams, and taking their contents.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/memory/memory_reserve.h"
#include "core/platform/native_path.h"
#include "core/streams/memory_chain.h"
#include "core/streams/stream_files.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

// Creates, ends and empties streams over a file, chained memory, a fixed buffer or nothing. Each
// opener gets its record from newRecord and fills in the fields of its kind; the caller keeps a
// StreamRef, which later calls turn back into the record. closeFileStream flushes, closes and
// releases a file stream, but only marks the other kinds closed, so their bytes remain until
// freeStream or, for chained memory, streamTakeContents. Failures are kept in the record's
// stickyError, which closing reports and which keeps contents from being taken.
constexpr std::size_t kFileBufferBytes = std::size_t{1} << 16;

// The reference is written to the caller only once a record exists, so on a null return the output
// is unchanged.
StreamRecord* newRecord(StreamRef* out, StreamKind kind, std::uint32_t padFlag) {
    const StreamRef ref = newStreamRef();
    StreamRecord* stream = streamRecordAt(ref);
    if (stream == nullptr) {
        return nullptr;
    }
    stream->kind = kind;
    stream->padFlag = padFlag;
    *out = ref;
    return stream;
}

// `reserveFlag` is kAllocNoReserve when the size comes from outside data.
VqdErrTag makeMemoryStream(std::uint32_t firstBlockSize, StreamRef* out, int padFlag,
                           AllocFlags reserveFlag) {
    // A first block always has some size: zero asks for the default, which also gives an empty
    // copy a block of its own.
    if (firstBlockSize == 0) {
        firstBlockSize = kDefaultFirstBlockSize;
    }
    StreamRef ref = 0;
    StreamRecord* stream = newRecord(&ref, StreamKind::chainedMemory, padFlag);
    if (stream == nullptr) {
        return kResultOutOfMemory;
    }
    stream->data = static_cast<unsigned char*>(
        allocWithReserve(firstBlockSize, static_cast<AllocFlags>(kAllocZero | reserveFlag)));
    if (stream->data == nullptr) {
        // The record was already handed out, so it has to be given back here or it would stay
        // taken with no reference to reach it.
        releaseStreamRef(ref);
        return kResultOutOfMemory;
    }
    stream->firstBlockCapacity = firstBlockSize;
    *out = ref;
    return 0;
}

VqdErrTag makeMemoryStreamCopy(StreamRef* out, std::uint32_t length, const void* bytes, int padFlag,
                               AllocFlags reserveFlag) {
    const VqdErrTag made = makeMemoryStream(length, out, padFlag, reserveFlag);
    if (made != 0) {
        return made;
    }
    StreamRecord* stream = openStreamRecord(*out);
    if (length > 0) {
        // The whole copy fits in the first block, because that block was made with this same
        // length. With a length of zero the copy is skipped, so the source pointer is not read.
        std::memcpy(stream->data, bytes, length);
    }
    stream->size = length;
    return 0;
}

VqdErrTag openFile(std::u16string_view path, const char* mode, std::FILE** file) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return kErrInvalidName;
    }
    // The C standard does not oblige fopen to set errno, so a value left by an earlier call could
    // otherwise be reported as this failure.
    errno = 0;
    *file = std::fopen(native.c_str(), mode);
    if (*file == nullptr) {
        return fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    }
    return 0;
}

}  // namespace

// Only a chained memory stream owns its data block. The block of a fixed buffer stream belongs to
// whoever passed it in and is left alone; the scratch buffer is freed for every kind.
void freeStreamStorage(StreamRecord& stream) {
    if (stream.kind == StreamKind::chainedMemory) {
        freeMemoryChain(stream);
        freeWithReserve(stream.data);
        stream.data = nullptr;
    }
    freeWithReserve(stream.scratch);
    stream.scratch = nullptr;
    stream.scratchCapacity = 0;
}

// Takes over the open file in every case: when no record can be had the file is closed here, so
// callers must not close it again after a failure. The buffer is set before anything else touches
// the file, as setvbuf requires.
VqdErrTag adoptFileStream(std::FILE* file, StreamRef* out) {
    StreamRecord* stream = newRecord(out, StreamKind::file, 1);
    if (stream == nullptr) {
        std::fclose(file);
        return kResultOutOfMemory;
    }
    // Documents are read and written record by record: a larger buffer than
    // the file system's block makes that a few large transfers.
    std::setvbuf(file, nullptr, _IOFBF, kFileBufferBytes);
    stream->file = file;
    stream->filePosition = -1;
    stream->digester.reset();
    return 0;
}

VqdErrTag openWriteFileStream(StreamRef* out, std::u16string_view path) {
    std::FILE* file = nullptr;
    const VqdErrTag opened = openFile(path, "wb", &file);
    return opened != 0 ? opened : adoptFileStream(file, out);
}

// Opening does not wait: a pipe or a device would block an ordinary open
// until someone writes to it. Only a regular file is a stream to read;
// anything else (a folder, a pipe, a device) reads as no file of that name.
VqdErrTag openReadFileStream(std::u16string_view path, StreamRef* out) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return kErrInvalidName;
    }
    const int descriptor = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    }
    struct stat status {};
    VqdErrTag result = 0;
    if (fstat(descriptor, &status) != 0) {
        result = fileCodeForErrno(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result = kErrFileNotFound;
    } else if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        result = fileCodeForErrno(errno);
    }
    std::FILE* file = result == 0 ? fdopen(descriptor, "rb") : nullptr;
    // The descriptor passes to the FILE only when fdopen succeeds. On this path it is still ours
    // to close, and the error code is taken first because close may change errno.
    if (file == nullptr) {
        if (result == 0) {
            result = fileCodeForErrno(errno);
        }
        close(descriptor);
        return result;
    }
    StreamRef ref = 0;
    if (const VqdErrTag adopted = adoptFileStream(file, &ref); adopted != 0) {
        // No close is needed here, since adoptFileStream has already closed the file.
        return adopted;
    }
    // A file too long for a stream: nothing of it stays open.
    StreamRecord* stream = openStreamRecord(ref);
    stream->readOnlyFile = true;
    result = fileSizeBySeek(stream->file, &stream->size);
    if (result != 0) {
        std::fclose(stream->file);
        releaseStreamRef(ref);
        return result;
    }
    *out = ref;
    return 0;
}

VqdErrTag newMemoryStream(std::uint32_t firstBlockSize, StreamRef* out, int padFlag) {
    return makeMemoryStream(firstBlockSize, out, padFlag, 0);
}

VqdErrTag newMemoryStreamForOutsideData(std::uint32_t firstBlockSize, StreamRef* out, int padFlag) {
    return makeMemoryStream(firstBlockSize, out, padFlag, kAllocNoReserve);
}

// Makes the caller's block the stream's first block without copying, with all of its bytes counted
// as contents. Freeing the stream passes the block to freeWithReserve, so it must come from the
// matching allocator. On failure it still belongs to the caller.
VqdErrTag openMemoryStreamOn(void* heapBlock, StreamRef* out, std::uint32_t length) {
    StreamRecord* stream = newRecord(out, StreamKind::chainedMemory, 1);
    if (stream == nullptr) {
        return kResultOutOfMemory;
    }
    stream->data = static_cast<unsigned char*>(heapBlock);
    stream->firstBlockCapacity = length;
    stream->size = length;
    return 0;
}

VqdErrTag newMemoryStreamCopy(StreamRef* out, std::uint32_t length, const void* bytes,
                              int padFlag) {
    return makeMemoryStreamCopy(out, length, bytes, padFlag, 0);
}

VqdErrTag newMemoryStreamCopyOfOutsideData(StreamRef* out, std::uint32_t length, const void* bytes,
                                           int padFlag) {
    return makeMemoryStreamCopy(out, length, bytes, padFlag, kAllocNoReserve);
}

// The stream writes and reads in the caller's own memory and never frees it, so the buffer has to
// outlive the stream.
VqdErrTag newFixedBufferStream(void* buffer, std::uint32_t capacity, int padFlag, StreamRef* out) {
    StreamRecord* stream = newRecord(out, StreamKind::fixedBuffer, padFlag);
    if (stream == nullptr) {
        return kResultOutOfMemory;
    }
    stream->data = static_cast<unsigned char*>(buffer);
    stream->bufferCapacity = capacity;
    return 0;
}

VqdErrTag newNullStream(StreamRef* out) {
    return newRecord(out, StreamKind::null, 0) == nullptr ? kResultOutOfMemory : 0;
}

VqdErrTag closeFileStream(StreamStatistics* statistics, StreamRef ref) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    freeWithReserve(stream->scratch);
    stream->scratch = nullptr;
    stream->scratchCapacity = 0;
    if (statistics != nullptr) {
        // Taken before the record can be released below; afterwards the reference would no longer
        // lead to these figures.
        streamStatistics(ref, statistics);
    }
    // Having read up to the end of the data is no failure of the stream, so closing reports it as
    // success. Any other sticky error is returned.
    VqdErrTag result = stream->stickyError == kErrEndOfData ? 0 : stream->stickyError;
    if (stream->kind == StreamKind::file) {
        // Buffered writes go to the file unless the stream already failed.
        if (const VqdErrTag flushed = result == 0 ? flushFileWrites(*stream) : 0; flushed != 0) {
            result = flushed;
        }
        freeWithReserve(stream->readBuffer);
        freeWithReserve(stream->writeBuffer);
        errno = 0;
        // The file is closed whatever happened before, but a failure here is reported only when
        // there is no earlier one, so the caller sees the first cause.
        if (std::fclose(stream->file) != 0 && result == 0) {
            result = fileCodeForErrno(errno);
        }
        releaseStreamRef(ref);
    } else if (result == 0) {
        // An earlier failure stays sticky, so the contents of a stream that
        // missed a write can never be taken as if they were whole.
        stream->stickyError = kStreamClosedMark;
    }
    return result;
}

void freeStream(StreamRef ref) {
    StreamRecord* stream = openStreamRecord(ref);
    // A file stream is ignored, as its file and buffers are let go in closeFileStream.
    if (stream == nullptr || stream->kind == StreamKind::file) {
        return;
    }
    freeStreamStorage(*stream);
    releaseStreamRef(ref);
}

VqdErrTag streamError(StreamRef ref) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    // Asking for the error also lifts the closed mark, so a memory stream that closed without
    // failure reports 0 and can be used again. A real error is kept.
    if (stream->stickyError == kStreamClosedMark) {
        stream->stickyError = 0;
    }
    return stream->stickyError;
}

void streamStatistics(StreamRef ref, StreamStatistics* out) {
    const StreamRecord* stream = openStreamRecord(ref);
    *out = stream == nullptr
               ? StreamStatistics{kErrBadFileHandle, 0, 0}
               : StreamStatistics{stream->stickyError, stream->size, stream->largestChunk};
}

// Hands the contents to the caller as one block to be freed with freeWithReserve. A chained memory
// stream is used up on success, while other kinds stay open and give a copy. Null with a length of
// 0 means either a failure or an empty stream; an empty memory stream is freed as well.
void* streamTakeContents(StreamRef ref, std::uint32_t* length) {
    *length = 0;
    if (streamError(ref) != 0) {
        return nullptr;
    }
    StreamRecord* stream = openStreamRecord(ref);
    const std::uint32_t size = stream->size;
    const bool memory = stream->kind == StreamKind::chainedMemory;
    if (size == 0) {
        if (memory) {
            freeStream(ref);
        }
        return nullptr;
    }
    // With everything in the first block, that block itself is given away instead of a copy. It is
    // first cut to size: 100 bytes in a block of 4096 leave a block of 100. If that fails, the
    // stream is kept.
    if (memory && stream->chain == nullptr) {
        void* block = stream->data;
        if (stream->firstBlockCapacity > size && reallocWithReserve(0, &block, size) == 0) {
            return nullptr;
        }
        // Detached first, because freeStream would otherwise free the block about to be returned.
        stream->data = nullptr;
        freeStream(ref);
        *length = size;
        return block;
    }
    void* block = allocWithReserve(size, 0);
    if (block == nullptr) {
        return nullptr;
    }
    // Contents spread over several blocks, or held by another kind of stream, are gathered by an
    // ordinary read from the start. Only the new block is freed if that fails.
    if (streamSeek(ref, 0, kSeekFromStart) != 0 || streamRead(block, ref, size) != 0) {
        freeWithReserve(block);
        return nullptr;
    }
    if (memory) {
        freeStream(ref);
    }
    *length = size;
    return block;
}

VqdErrTag streamReadAll(StreamRef ref, void* buffer, std::uint32_t capacity,
                        std::uint32_t* length) {
    VqdErrTag unusable = 0;
    StreamRecord* stream = usableStreamRecord(ref, &unusable);
    if (stream == nullptr) {
        return unusable;
    }
    std::uint32_t size = 0;
    VqdErrTag result = streamSize(ref, &size);
    if (result != 0) {
        return result;
    }
    // Checked before the position moves: 100 bytes offered a buffer of 99 are refused with nothing
    // read.
    if (capacity < size) {
        return kErrBufferTooSmall;
    }
    const std::uint32_t start = stream->position;
    result = streamSeek(ref, 0, kSeekFromStart);
    if (result == 0) {
        result = streamRead(buffer, ref, size);
    }
    // The caller's position comes back whether or not the read succeeded, so reading everything
    // does not disturb a reader halfway through. The length is set only on success.
    restorePosition(*stream, start);
    if (result == 0) {
        *length = size;
    }
    return result;
}

}  // namespace trellion
