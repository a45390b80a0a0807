/*
 * Converts between typed values and the raw bytes of a sink. Single values and arrays pass through
 * one pair of helpers for reading and one for writing, which reverse each element when
 * swapsBytes() says so; raw byte runs go straight to the sink. Nothing is buffered here, so the
 * position is the sink's own, and its exceptions pass through to the caller. Reader and writer
 * must agree on the swap setting, as the bytes carry no mark of it.
 */
#include "core/streams/byte_stream.h"

#include <cstring>

#include "core/streams/byte_order.h"

namespace trellion {

void qrn_CReadStream::readValue(void* value, int width) {
    sink_.read(value, static_cast<std::uint32_t>(width));
    // Asked through the virtual function, not read from swap_, so a derived class can decide the
    // order.
    if (swapsBytes()) {
        reverseInPlace(value, width);
    }
}

void qrn_CReadStream::readElements(void* values, std::uint32_t count, int width) {
    // The product is formed in 64 bits because it can exceed the sink's 32-bit count: 0x40000000
    // elements of 4 bytes make 0x100000000, which would be cut to 0.
    const std::uint64_t bytes = std::uint64_t{count} * static_cast<std::uint32_t>(width);
    if (bytes > UINT32_MAX) {
        throw std::underflow_error("array too long");
    }
    // The array is read in stored order first and then reversed in place, so an exception from the
    // sink leaves no element reversed.
    sink_.read(values, static_cast<std::uint32_t>(bytes));
    if (swapsBytes()) {
        auto* at = static_cast<unsigned char*>(values);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The offset is computed as size_t, since i * width could overflow 32-bit arithmetic.
            reverseInPlace(at + std::size_t{i} * width, width);
        }
    }
}

std::uint8_t qrn_CReadStream::readUInt8() {
    // For one-byte types the reversal does nothing, as width / 2 is 0.
    return readSwapped<std::uint8_t>();
}
std::int8_t qrn_CReadStream::readInt8() {
    return readSwapped<std::int8_t>();
}
char qrn_CReadStream::readChar() {
    return readSwapped<char>();
}
bool qrn_CReadStream::readBool() {
    // Read as an integer because a bool may only hold 0 or 1; here any nonzero byte counts as
    // true.
    return readSwapped<std::uint8_t>() != 0;
}

std::uint16_t qrn_CReadStream::readUInt16() {
    return readSwapped<std::uint16_t>();
}
std::int16_t qrn_CReadStream::readInt16() {
    return readSwapped<std::int16_t>();
}
std::uint32_t qrn_CReadStream::readUInt32() {
    return readSwapped<std::uint32_t>();
}
std::int32_t qrn_CReadStream::readInt32() {
    return readSwapped<std::int32_t>();
}
float qrn_CReadStream::readFloat() {
    // The bytes are put in order inside the float's own storage, with no numeric conversion.
    return readSwapped<float>();
}
double qrn_CReadStream::readDouble() {
    return readSwapped<double>();
}

void qrn_CReadStream::skip(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // If the sink throws partway, the bytes before that point stay consumed.
        readUInt8();
    }
}

void qrn_CReadStream::readBytes(void* buffer, std::uint32_t count) {
    sink_.read(buffer, count);
}

void qrn_CReadStream::readArray16(std::uint16_t* values, std::uint32_t count) {
    readElements(values, count, 2);
}
void qrn_CReadStream::readArray16(std::int16_t* values, std::uint32_t count) {
    readElements(values, count, 2);
}
void qrn_CReadStream::readArray32(std::uint32_t* values, std::uint32_t count) {
    readElements(values, count, 4);
}
void qrn_CReadStream::readArray32(std::int32_t* values, std::uint32_t count) {
    readElements(values, count, 4);
}
void qrn_CReadStream::readArray32(float* values, std::uint32_t count) {
    readElements(values, count, 4);
}
void qrn_CReadStream::readArray64(double* values, std::uint32_t count) {
    readElements(values, count, 8);
}

void qrn_CWriteStream::writeValue(const void* value, int width) {
    // Eight bytes fit the widest value, a double; a wider type would need a larger buffer. Working
    // on a copy leaves the caller's value unreversed.
    unsigned char bytes[8];
    std::memcpy(bytes, value, static_cast<std::size_t>(width));
    if (swapsBytes()) {
        // On a little-endian machine 0x1234 lies in memory as 34 12 and goes out as 12 34.
        reverseInPlace(bytes, width);
    }
    sink_.write(bytes, static_cast<std::uint32_t>(width));
}

void qrn_CWriteStream::writeElements(const void* values, std::uint32_t count, int width) {
    const auto* at = static_cast<const unsigned char*>(values);
    if (!swapsBytes()) {
        const std::uint64_t bytes = std::uint64_t{count} * static_cast<std::uint32_t>(width);
        // Checked before the sink is touched, so an array that is too long writes nothing.
        if (bytes > UINT32_MAX) {
            throw std::overflow_error("array too long");
        }
        sink_.write(at, static_cast<std::uint32_t>(bytes));
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each element is a separate write, so a failure midway leaves the earlier elements in the
        // sink.
        writeValue(at + std::size_t{i} * width, width);
    }
}

void qrn_CWriteStream::writeUInt8(std::uint8_t value) {
    sink_.write(&value, 1);
}
void qrn_CWriteStream::writeInt8(std::int8_t value) {
    sink_.write(&value, 1);
}
void qrn_CWriteStream::writeChar(char value) {
    sink_.write(&value, 1);
}
void qrn_CWriteStream::writeBool(bool value) {
    // Stores exactly 1 or 0, which readBool() turns back into the same value.
    writeUInt8(value ? 1 : 0);
}
void qrn_CWriteStream::write16(std::uint16_t value) {
    // The width must match the parameter's size, because writeValue() sees only an untyped
    // pointer.
    writeValue(&value, 2);
}
void qrn_CWriteStream::write16(std::int16_t value) {
    writeValue(&value, 2);
}
void qrn_CWriteStream::write32(std::uint32_t value) {
    writeValue(&value, 4);
}
void qrn_CWriteStream::write32(std::int32_t value) {
    writeValue(&value, 4);
}
void qrn_CWriteStream::write32(float value) {
    writeValue(&value, 4);
}
void qrn_CWriteStream::write64(double value) {
    writeValue(&value, 8);
}
void qrn_CWriteStream::writeBytes(const void* bytes, std::uint32_t count) {
    // The swap setting has no effect here, so multi-byte values passed this way keep their memory
    // order.
    sink_.write(bytes, count);
}

void qrn_CWriteStream::writeArray16(const std::uint16_t* values, std::uint32_t count) {
    writeElements(values, count, 2);
}
void qrn_CWriteStream::writeArray32(const std::uint32_t* values, std::uint32_t count) {
    writeElements(values, count, 4);
}
void qrn_CWriteStream::writeArray32(const float* values, std::uint32_t count) {
    writeElements(values, count, 4);
}
void qrn_CWriteStream::writeArray64(const double* values, std::uint32_t count) {
    // Swapped doubles go through writeValue() one at a time and fill its buffer completely.
    writeElements(values, count, 8);
}

}  // namespace trellion
