// The stream library: every byte the engine reads or writes goes through a
// stream named by a 16-bit handle. A stream is a file, a growable chain of
// memory blocks, a caller's fixed buffer or a null stream; all four share one
// set of operations that return result codes.
//
// Every stream keeps a sticky error: once an operation fails, later ones
// return that code at once without touching the data, so a caller can run a
// whole sequence of writes and look at the result at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"

namespace trellion {

// 0 stands for no stream; open streams have handles 1 to 32767.
using StreamRef = std::int16_t;

enum class StreamKind : std::uint32_t {
    free = 0,
    file = 1,
    chainedMemory = 2,
    fixedBuffer = 3,
    null = 4
};

struct StreamStatistics {
    VqdErrTag stickyError;
    std::uint32_t size;
    std::uint64_t largestChunk;
};

inline constexpr std::uint32_t kDefaultFirstBlockSize = 2048;

// Table and handles. The table is made at engine start-up and freed at shut-down.
void initStreamTable();
void freeStreamTable();
// The lowest free handle, its record zeroed; 0 when no record can be made.
StreamRef newStreamRef();
void releaseStreamRef(StreamRef ref);

// Opening. Files always pad chunk records to even lengths.
VqdErrTag openWriteFileStream(StreamRef* out, std::u16string_view path);
// Never waits: anything but a regular file (a folder, a pipe, a device)
// gives 24 at once, as a file of that name would that does not exist.
VqdErrTag openReadFileStream(std::u16string_view path, StreamRef* out);
// A first block of `firstBlockSize` bytes (2048 when 0).
VqdErrTag newMemoryStream(std::uint32_t firstBlockSize, StreamRef* out, int padFlag);
// The same for a first block sized by outside data (a length read from a
// document, pasted bytes): it never spends the emergency reserve.
VqdErrTag newMemoryStreamForOutsideData(std::uint32_t firstBlockSize, StreamRef* out, int padFlag);
// Takes ownership of `heapBlock` (from allocWithReserve), holding `length` bytes to read.
VqdErrTag openMemoryStreamOn(void* heapBlock, StreamRef* out, std::uint32_t length);
VqdErrTag newMemoryStreamCopy(StreamRef* out, std::uint32_t length, const void* bytes, int padFlag);
// A copy of outside bytes; never spends the emergency reserve.
VqdErrTag newMemoryStreamCopyOfOutsideData(StreamRef* out, std::uint32_t length, const void* bytes,
                                           int padFlag);
// The caller keeps the buffer for as long as the stream lives.
VqdErrTag newFixedBufferStream(void* buffer, std::uint32_t capacity, int padFlag, StreamRef* out);
VqdErrTag newNullStream(StreamRef* out);

// Closes a file stream and frees its record. Any other stream is only marked
// closed and keeps its data for streamTakeContents. The result is the sticky
// error, with end of data counted as success.
VqdErrTag closeFileStream(StreamStatistics* statistics, StreamRef ref);
// Frees a memory or buffer stream's record and what it owns; files are closed
// with closeFileStream.
void freeStream(StreamRef ref);
// The sticky error; a closed mark is cleared and reads as 0.
VqdErrTag streamError(StreamRef ref);
void streamStatistics(StreamRef ref, StreamStatistics* out);
// The whole contents as one heap block the caller owns (freeWithReserve).
// A memory stream is freed by this; a file stream stays open. Null with
// length 0 on a sticky error, and for a stream that holds no bytes.
void* streamTakeContents(StreamRef ref, std::uint32_t* length);
// Reads the whole stream from offset 0 and restores the position.
VqdErrTag streamReadAll(StreamRef ref, void* buffer, std::uint32_t capacity, std::uint32_t* length);

// Bytes. Failed writes leave the position where they began; failed reads do
// not advance it. Both leave their code sticky.
VqdErrTag streamWrite(std::uint32_t count, StreamRef ref, const void* bytes);
VqdErrTag streamRead(void* buffer, StreamRef ref, std::uint32_t count);
// Reads into the stream's own scratch buffer; the pointer is valid until the
// next scratch read.
VqdErrTag streamReadToScratch(StreamRef ref, const unsigned char** out, std::uint32_t count);
// Reads into a new heap block the caller owns (freeWithReserve). The count is
// checked against what the stream holds before any memory is asked for.
VqdErrTag streamReadNew(StreamRef ref, std::uint64_t count, void** outBlock, AllocFlags flags = 0);

enum SeekWhence : int { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
VqdErrTag streamSeek(StreamRef ref, std::int64_t offset, int whence);
VqdErrTag streamSize(StreamRef ref, std::uint32_t* out);
VqdErrTag streamTell(StreamRef ref, std::uint32_t* out);

// One line of UTF-8 text ended by LF, CR or CR LF. Data that ends before a
// line end gives 25 and no line: a last line without a line end is never
// delivered, so text files read this way must end their last line.
VqdErrTag streamReadLine(StreamRef ref, std::u16string* out);

}  // namespace trellion
