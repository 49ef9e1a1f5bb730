#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// ByteReader reads big-endian fields from bytes received from outside. Every read
// checks the bytes that remain; a read past the end fails and leaves the reader
// where it was.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // ReadU8 reads one byte.
    bool ReadU8(uint8_t& value);
    // ReadU16 reads a 16-bit number.
    bool ReadU16(uint16_t& value);
    // ReadU24 reads a 24-bit number.
    bool ReadU24(uint32_t& value);
    // ReadBytes takes the next count bytes.
    bool ReadBytes(size_t count, std::span<const uint8_t>& bytes);
    // ReadVector8 takes a field whose length is given by a leading byte.
    bool ReadVector8(std::span<const uint8_t>& bytes) { return ReadVector(1, bytes); }
    // ReadVector16 takes a field whose length is given by a leading 16-bit number.
    bool ReadVector16(std::span<const uint8_t>& bytes) { return ReadVector(2, bytes); }
    // ReadVector24 takes a field whose length is given by a leading 24-bit number.
    bool ReadVector24(std::span<const uint8_t>& bytes) { return ReadVector(3, bytes); }
    // Remaining returns the number of bytes not read yet.
    size_t Remaining() const { return m_bytes.size() - m_offset; }
    // Offset returns the number of bytes read so far.
    size_t Offset() const { return m_offset; }

private:
    bool ReadVector(size_t lengthSize, std::span<const uint8_t>& bytes);

    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
};
