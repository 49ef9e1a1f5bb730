/*
 * Reads big-endian numbers and length-prefixed fields from a span. Each read checks Remaining
 * first, so short input returns false with the offset unchanged. The spans handed back point into
 * the caller's bytes, not copies.
 */
#include "tls/ByteReader.h"

bool ByteReader::ReadU8(uint8_t& value)
{
    if (Remaining() < 1) {
        return false;
    }
    value = m_bytes[m_offset];
    m_offset += 1;
    return true;
}

bool ByteReader::ReadU16(uint16_t& value)
{
    if (Remaining() < 2) {
        return false;
    }
    // The bytes are promoted to int before shifting; 0x01 0x02 gives 258.
    value = static_cast<uint16_t>((m_bytes[m_offset] << 8) | m_bytes[m_offset + 1]);
    m_offset += 2;
    return true;
}

bool ByteReader::ReadU24(uint32_t& value)
{
    if (Remaining() < 3) {
        return false;
    }
    value = (uint32_t{m_bytes[m_offset]} << 16) | (uint32_t{m_bytes[m_offset + 1]} << 8) |
            m_bytes[m_offset + 2];
    m_offset += 3;
    return true;
}

bool ByteReader::ReadBytes(size_t count, std::span<const uint8_t>& bytes)
{
    if (Remaining() < count) {
        return false;
    }
    bytes = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return true;
}

bool ByteReader::ReadVector(size_t lengthSize, std::span<const uint8_t>& bytes)
{
    if (Remaining() < lengthSize) {
        return false;
    }
    size_t length = 0;
    for (size_t i = 0; i < lengthSize; ++i) {
        length = (length << 8) | m_bytes[m_offset + i];
    }
    // Subtracting from Remaining(), which is known to be at least lengthSize here, avoids adding
    // offset and length.
    if (Remaining() - lengthSize < length) {
        return false;
    }
    bytes = m_bytes.subspan(m_offset + lengthSize, length);
    m_offset += lengthSize + length;
    return true;
}
