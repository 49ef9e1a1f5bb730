#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// ByteWriter appends big-endian fields and length-prefixed blocks to a message
// under construction. A block opened with Open8/16/24 gets its length written
// when it is closed, so nested blocks need no lengths worked out by hand.
class ByteWriter {
public:
    // PutU8 appends one byte.
    void PutU8(uint8_t value);
    // PutU16 appends a 16-bit number.
    void PutU16(uint16_t value);
    // PutBytes appends bytes as they are.
    void PutBytes(std::span<const uint8_t> bytes);
    // Open8 starts a block whose length goes into one leading byte.
    void Open8() { Open(1); }
    // Open16 starts a block whose length goes into a leading 16-bit number.
    void Open16() { Open(2); }
    // Open24 starts a block whose length goes into a leading 24-bit number.
    void Open24() { Open(3); }
    // Close writes the length of the innermost open block.
    void Close();
    // Bytes returns what has been written.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    struct OpenBlock {
        size_t lengthOffset;
        size_t lengthSize;
    };

    void Open(size_t lengthSize);

    std::vector<uint8_t> m_bytes;
    std::vector<OpenBlock> m_open;
};
