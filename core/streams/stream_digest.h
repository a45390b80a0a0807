// The digest of a file taken from the bytes its stream wrote or read, so
// that a save or an open learns how the file stands without reading it a
// second time.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/streams/file_digest.h"
#include "core/streams/save_target.h"
#include "core/streams/stream.h"

namespace trellion {

// The size and digest of the bytes a file stream wrote, every one in order
// from the file's start, with its buffered writes handed to the file first;
// none when the writer went back over bytes already in the file or left a
// gap, when a write failed, or the stream is no file stream.
std::optional<std::pair<std::int64_t, FileDigest>> streamWrittenDigest(StreamRef ref);

// The stamp of the file a stream reads: its status, and the digest of the
// bytes the reading saw from the start on, with the rest of the file (what
// the reader left unread) read now; none when the stream is no file stream.
std::optional<FileStamp> fileStampOfReadStream(StreamRef ref);

}  // namespace trellion
