// Typed byte streams over a sink: integers, floats and arrays in a chosen byte
// order. With the swap flag set (the default) every multi-byte value is
// reversed, which on this little-endian machine means big-endian bytes.
// Failures are the sink's exceptions.
#pragma once

#include <cstdint>

#include "core/streams/byte_sink.h"

namespace trellion {

class qrn_CStream {
  public:
    explicit qrn_CStream(qrn_CSink& sink) : sink_(sink) {}
    virtual ~qrn_CStream() = default;
    virtual bool swapsBytes() const { return swap_ != 0; }
    void setSwapsBytes(bool swap) { swap_ = swap ? 1 : 0; }
    qrn_CSink& sink() { return sink_; }

  protected:
    qrn_CSink& sink_;
    std::uint8_t swap_ = 1;
};

class qrn_CReadStream : public qrn_CStream {
  public:
    using qrn_CStream::qrn_CStream;

    std::uint8_t readUInt8();
    std::int8_t readInt8();
    char readChar();
    bool readBool();
    std::uint16_t readUInt16();
    std::int16_t readInt16();
    std::uint32_t readUInt32();
    std::int32_t readInt32();
    float readFloat();
    double readDouble();
    // Consumes `count` bytes one at a time.
    void skip(std::uint32_t count);
    // Raw bytes, never reversed.
    void readBytes(void* buffer, std::uint32_t count);
    // Whole arrays in one read, each element reversed when swapping.
    void readArray16(std::uint16_t* values, std::uint32_t count);
    void readArray16(std::int16_t* values, std::uint32_t count);
    void readArray32(std::uint32_t* values, std::uint32_t count);
    void readArray32(std::int32_t* values, std::uint32_t count);
    void readArray32(float* values, std::uint32_t count);
    void readArray64(double* values, std::uint32_t count);

  private:
    template <typename T>
    T readSwapped() {
        T value{};
        readValue(&value, sizeof value);
        return value;
    }
    void readValue(void* value, int width);
    void readElements(void* values, std::uint32_t count, int width);
};

class qrn_CWriteStream : public qrn_CStream {
  public:
    using qrn_CStream::qrn_CStream;

    void writeUInt8(std::uint8_t value);
    void writeInt8(std::int8_t value);
    void writeChar(char value);
    void writeBool(bool value);
    void write16(std::uint16_t value);
    void write16(std::int16_t value);
    void write32(std::uint32_t value);
    void write32(std::int32_t value);
    void write32(float value);
    void write64(double value);
    void writeBytes(const void* bytes, std::uint32_t count);
    // Without swapping one write of the whole array; with swapping one write
    // per element.
    void writeArray16(const std::uint16_t* values, std::uint32_t count);
    void writeArray32(const std::uint32_t* values, std::uint32_t count);
    void writeArray32(const float* values, std::uint32_t count);
    void writeArray64(const double* values, std::uint32_t count);

  private:
    void writeValue(const void* value, int width);
    void writeElements(const void* values, std::uint32_t count, int width);
};

}  // namespace trellion
