/*
 * Implements sinks over a stream handle and over a FILE, plus one that confines reading to a
 * limited region of another sink. The two positioned sinks turn result codes into thrown VqdErrTag
 * values and keep cached counts of what can still be read or written. Those counts are computed on
 * construction and on seek() and then adjusted after each transfer, so moving the underlying
 * handle or file by other means leaves them out of step.
 */
#include "core/streams/byte_sink.h"

#include <algorithm>

#include "core/streams/stream_files.h"

namespace trellion {
namespace {

void throwIfFailed(VqdErrTag result) {
    if (result != 0) {
        throw result;
    }
}

// A position past the end counts as nothing readable instead of wrapping around to a huge number.
std::uint32_t readableOf(qrn_CSink& sink) {
    const std::uint32_t size = sink.size();
    const std::uint32_t position = sink.position();
    return size > position ? size - position : 0;
}

std::uint32_t lessWritable(std::uint32_t writable, std::uint32_t count) {
    // The unlimited mark is not a real count and must survive writes unchanged. Other counts stop
    // at 0: 10 less 4 is 6, 3 less 5 is 0.
    if (writable == kUnlimitedWritable) {
        return writable;
    }
    return writable > count ? writable - count : 0;
}

// The bookkeeping both positioned sinks share after a transfer: a failure
// leaves nothing more to read (or write) and reaches the caller as the error.
void settleRead(VqdErrTag result, std::uint32_t& readable, std::uint32_t count) {
    if (result != 0) {
        readable = 0;
        throw result;
    }
    readable = readable > count ? readable - count : 0;
}

std::uint32_t settleWrite(VqdErrTag result, std::uint32_t& writable, std::uint32_t count) {
    if (result != 0) {
        // The zero lasts until the next seek(), because lessWritable() cannot raise it again.
        writable = 0;
        throw result;
    }
    writable = lessWritable(writable, count);
    return writable;
}

}  // namespace

qrn_charade_CSink::qrn_charade_CSink(StreamRef ref) : ref_(ref), readable_(0) {
    // Needs ref_ already set, since it calls size() and position() on this object. Either may
    // throw, and then the sink is not constructed.
    readable_ = readableOf(*this);
}

std::uint32_t qrn_charade_CSink::size() {
    std::uint32_t size = 0;
    throwIfFailed(streamSize(ref_, &size));
    return size;
}

std::uint32_t qrn_charade_CSink::position() {
    std::uint32_t position = 0;
    throwIfFailed(streamTell(ref_, &position));
    return position;
}

void qrn_charade_CSink::seek(std::uint32_t position) {
    throwIfFailed(streamSeek(ref_, position, kSeekFromStart));
    // The distance to the end has changed, and a seek also clears the zero counts a failed
    // transfer left behind.
    readable_ = readableOf(*this);
    writable_ = kUnlimitedWritable;
}

std::uint32_t qrn_charade_CSink::reset() {
    seek(0);
    return readable_;
}

void qrn_charade_CSink::read(void* buffer, std::uint32_t count) {
    settleRead(streamRead(buffer, ref_, count), readable_, count);
}

std::uint32_t qrn_charade_CSink::write(const void* bytes, std::uint32_t count) {
    return settleWrite(streamWrite(count, ref_, bytes), writable_, count);
}

qrn_COS_FileSink::qrn_COS_FileSink(std::FILE* file) : file_(file), readable_(0) {
    // Measuring the size moves the file position to the end and back, so reading still starts
    // where the caller left the file.
    readable_ = readableOf(*this);
}

std::uint32_t qrn_COS_FileSink::size() {
    std::uint32_t size = 0;
    throwIfFailed(fileSizeBySeek(file_, &size));
    return size;
}

std::uint32_t qrn_COS_FileSink::position() {
    std::uint32_t position = 0;
    throwIfFailed(fileTell(file_, &position));
    return position;
}

void qrn_COS_FileSink::seek(std::uint32_t position) {
    throwIfFailed(fileSeek(file_, position));
    readable_ = readableOf(*this);
    writable_ = kUnlimitedWritable;
}

std::uint32_t qrn_COS_FileSink::reset() {
    seek(0);
    return readable_;
}

void qrn_COS_FileSink::read(void* buffer, std::uint32_t count) {
    settleRead(readFileBytes(file_, buffer, count), readable_, count);
}

std::uint32_t qrn_COS_FileSink::write(const void* bytes, std::uint32_t count) {
    return settleWrite(writeFileBytes(file_, bytes, count), writable_, count);
}

// With a limit of 10 and 6 bytes read, the remaining 4 are consumed here. The inner sink must
// therefore outlive this one.
qrn_CLimitingReadSink::~qrn_CLimitingReadSink() {
    // A destructor must not throw: a failing inner sink simply ends the draining.
    try {
        unsigned char byte = 0;
        while (left_ > 0 && inner_.canRead()) {
            inner_.read(&byte, 1);
            --left_;
        }
    } catch (...) {
    }
}

std::uint32_t qrn_CLimitingReadSink::readAvailable() {
    // The inner sink may hold less than the limit promises, so the smaller count holds.
    return std::min(left_, inner_.readAvailable());
}

void qrn_CLimitingReadSink::read(void* buffer, std::uint32_t count) {
    // With 3 bytes left and 5 wanted, 3 are delivered and left_ drops to 0 before the exception,
    // so the caller's buffer is partly filled.
    const std::uint32_t allowed = std::min(left_, count);
    inner_.read(buffer, allowed);
    // Reached only if the inner read succeeded; when it throws, the limit is not charged.
    left_ -= allowed;
    if (allowed < count) {
        throw std::underflow_error("qrn_CLimitingReadSink - underflow");
    }
}

std::uint32_t qrn_CLimitingReadSink::write(const void*, std::uint32_t) {
    throw std::overflow_error("qrn_CLimitingReadSink - overflow");
}

}  // namespace trellion
