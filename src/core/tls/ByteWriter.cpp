/*
 * Appends big-endian fields to a growing vector. Open reserves zeroed length bytes and records
 * where they are. Close, matching the latest Open, fills them with the count of bytes written
 * since.
 */
#include "tls/ByteWriter.h"

void ByteWriter::PutU8(uint8_t value)
{
    m_bytes.push_back(value);
}

void ByteWriter::PutU16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::PutBytes(std::span<const uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Open(size_t lengthSize)
{
    m_open.push_back({m_bytes.size(), lengthSize});
    m_bytes.insert(m_bytes.end(), lengthSize, 0);
}

void ByteWriter::Close()
{
    const OpenBlock block = m_open.back();
    m_open.pop_back();
    size_t length = m_bytes.size() - block.lengthOffset - block.lengthSize;
    // Writes from the last length byte backwards, so 300 bytes under Open16 become 0x01 0x2C.
    for (size_t i = block.lengthSize; i > 0; --i) {
        m_bytes[block.lengthOffset + i - 1] = static_cast<uint8_t>(length);
        length >>= 8;
    }
}
