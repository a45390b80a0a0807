// Byte sinks: objects with a position, a size and counts of how much can still
// be read or written, that move raw bytes. Unlike the rest of the engine they
// report failure by throwing: a stream layer code as a VqdErrTag value,
// limits as std::underflow_error and std::overflow_error. Their callers catch
// everything at their own boundary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "core/streams/stream.h"

namespace trellion {

// A platform failure with its error code; the message is empty.
class qrn_XPlatformError : public std::runtime_error {
  public:
    explicit qrn_XPlatformError(std::int32_t code) : std::runtime_error(""), code_(code) {}
    std::int32_t code() const { return code_; }

  private:
    std::int32_t code_;
};

inline constexpr std::uint32_t kUnlimitedWritable = 2147483647;

class qrn_CSink {
  public:
    virtual ~qrn_CSink() = default;
    virtual bool canRead() { return readAvailable() > 0; }
    virtual bool canWrite() { return writeAvailable() > 0; }
    virtual std::uint32_t readAvailable() { return 0; }
    virtual std::uint32_t writeAvailable() { return 0; }
    virtual std::uint32_t size() { return 0; }
    virtual void setSize(std::uint32_t) {}
    virtual std::uint32_t position() { return 0; }
    virtual void seek(std::uint32_t) {}
    // Returns the readable count after going back to the start.
    virtual std::uint32_t reset() {
        flush();
        return 0;
    }
    virtual void flush() {}
    virtual void read(void* buffer, std::uint32_t count) = 0;
    // Returns the writable count left.
    virtual std::uint32_t write(const void* bytes, std::uint32_t count) = 0;
};

// A sink over a stream handle.
class qrn_charade_CSink : public qrn_CSink {
  public:
    explicit qrn_charade_CSink(StreamRef ref);
    std::uint32_t readAvailable() override { return readable_; }
    std::uint32_t writeAvailable() override { return writable_; }
    std::uint32_t size() override;
    std::uint32_t position() override;
    void seek(std::uint32_t position) override;
    std::uint32_t reset() override;
    void read(void* buffer, std::uint32_t count) override;
    std::uint32_t write(const void* bytes, std::uint32_t count) override;

  private:
    StreamRef ref_;
    std::uint32_t readable_;
    std::uint32_t writable_ = kUnlimitedWritable;
};

// The same over a run-time library file.
class qrn_COS_FileSink : public qrn_CSink {
  public:
    explicit qrn_COS_FileSink(std::FILE* file);
    std::uint32_t readAvailable() override { return readable_; }
    std::uint32_t writeAvailable() override { return writable_; }
    std::uint32_t size() override;
    std::uint32_t position() override;
    void seek(std::uint32_t position) override;
    std::uint32_t reset() override;
    void read(void* buffer, std::uint32_t count) override;
    std::uint32_t write(const void* bytes, std::uint32_t count) override;

  private:
    std::FILE* file_;
    std::uint32_t readable_;
    std::uint32_t writable_ = kUnlimitedWritable;
};

// Forwards the informational operations to an inner sink.
class qrn_CSinkAdapter : public qrn_CSink {
  public:
    explicit qrn_CSinkAdapter(qrn_CSink& inner) : inner_(inner) {}
    std::uint32_t readAvailable() override { return inner_.readAvailable(); }
    std::uint32_t writeAvailable() override { return inner_.writeAvailable(); }
    std::uint32_t size() override { return inner_.size(); }
    void setSize(std::uint32_t size) override { inner_.setSize(size); }
    std::uint32_t position() override { return inner_.position(); }
    void seek(std::uint32_t position) override { inner_.seek(position); }

  protected:
    qrn_CSink& inner_;
};

// Reads at most `limit` bytes from the inner sink. When it goes away it
// consumes what is left of the limited region, so the inner sink ends just
// after it.
class qrn_CLimitingReadSink : public qrn_CSinkAdapter {
  public:
    qrn_CLimitingReadSink(qrn_CSink& inner, std::uint32_t limit)
        : qrn_CSinkAdapter(inner), left_(limit) {}
    ~qrn_CLimitingReadSink() override;
    std::uint32_t readAvailable() override;
    std::uint32_t writeAvailable() override { return 0; }
    std::uint32_t size() override { return left_; }
    void setSize(std::uint32_t) override {}
    void seek(std::uint32_t) override {}
    void read(void* buffer, std::uint32_t count) override;
    std::uint32_t write(const void* bytes, std::uint32_t count) override;

  private:
    std::uint32_t left_;
};

}  // namespace trellion
