/*
 * Gives the digest of a file from what its stream has already fed to the record's digester, and
 * reads the file itself only for what that digester missed. Both functions rest on `digestLost`
 * and `digestedUpTo`, which tell whether the digest covers an unbroken run from the start and how
 * far it goes.
 */
#include "core/streams/stream_digest.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/streams/stream_record.h"

namespace trellion {

std::optional<std::pair<std::int64_t, FileDigest>> streamWrittenDigest(StreamRef ref) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr || stream->kind != StreamKind::file || stream->stickyError != 0) {
        return std::nullopt;
    }
    // Must come before the check below, because buffered bytes reach the digester only when they
    // are flushed.
    if (const VqdErrTag flushed = flushFileWrites(*stream); flushed != 0) {
        stream->stickyError = flushed;
        return std::nullopt;
    }
    if (stream->digestLost || stream->digestedUpTo != stream->size) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::int64_t>(stream->digestedUpTo), stream->digester.digest()};
}

std::optional<FileStamp> fileStampOfReadStream(StreamRef ref) {
    const StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr || stream->kind != StreamKind::file) {
        return std::nullopt;
    }
    const int descriptor = fileno(stream->file);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    FileStamp stamp = fileStampOfStatus(status);
    // Bytes seen beyond the file's end: it shrank meanwhile, and is read anew.
    if (stream->digestLost || stream->digestedUpTo > static_cast<std::uint64_t>(status.st_size)) {
        stamp.digest = digestOfFile(descriptor);
        return stamp;
    }
    // Works on a copy, so the stream's own digester still matches `digestedUpTo` if reading goes
    // on.
    Digester digester = stream->digester;
    if (digestRestOfFile(descriptor, stream->digestedUpTo, &digester)) {
        stamp.digest = digester.digest();
    }
    return stamp;
}

}  // namespace trellion
