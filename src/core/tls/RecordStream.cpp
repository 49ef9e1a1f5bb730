/*
 * Buffers received bytes and hands out whole records as spans into that buffer, moving m_offset
 * past each one; Append first erases the bytes already handed out, which is why those spans end
 * with the next Append.
 */
#include "tls/RecordStream.h"

#include "tls/ByteReader.h"
#include "tls/TlsConstants.h"

void RecordStream::Append(std::span<const uint8_t> bytes)
{
    // Records already handed out are dropped first; their spans end here.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_offset));
    m_offset = 0;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

RecordStream::Result RecordStream::Next(ReceivedRecord& record)
{
    ByteReader reader(std::span<const uint8_t>(m_buffer).subspan(m_offset));
    uint8_t type = 0;
    uint16_t version = 0;
    uint16_t length = 0;
    if (!reader.ReadU8(type) || !reader.ReadU16(version) || !reader.ReadU16(length)) {
        return Result::NeedMore;
    }
    // An oversized length fails at once instead of waiting for bytes that never make a valid
    // record.
    if (length > tls::MaxRecordLength) {
        return Result::Malformed;
    }
    std::span<const uint8_t> fragment;
    if (!reader.ReadBytes(length, fragment)) {
        return Result::NeedMore;
    }
    record.type = type;
    record.header = std::span<const uint8_t>(m_buffer).subspan(m_offset, 5);
    record.fragment = fragment;
    // The offset moves past the five header bytes and the fragment.
    m_offset += reader.Offset();
    return Result::Record;
}
