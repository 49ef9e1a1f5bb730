/*
 * Collects record fragments in m_buffer, where m_offset marks the start of the first message Next
 * has not yet taken.
 */
#include "tls/HandshakeAssembler.h"

#include "tls/ByteReader.h"

void HandshakeAssembler::Append(std::span<const uint8_t> fragment)
{
    // Consumed bytes are dropped only here, which is why spans from Next lose validity on Append.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_offset));
    m_offset = 0;
    m_buffer.insert(m_buffer.end(), fragment.begin(), fragment.end());
}

HandshakeAssembler::Result HandshakeAssembler::Next(HandshakeMessage& message)
{
    const std::span<const uint8_t> waiting = std::span<const uint8_t>(m_buffer).subspan(m_offset);
    ByteReader reader(waiting);
    if (!reader.ReadU8(message.type) || !reader.ReadU24(message.length)) {
        return Result::Nothing;
    }
    // m_offset stays put, so the next call returns the same message with more of its body.
    if (reader.Remaining() < message.length) {
        message.body = waiting.subspan(4);
        message.whole = {};
        return Result::Partial;
    }
    message.body = waiting.subspan(4, message.length);
    message.whole = waiting.subspan(0, 4 + message.length);
    m_offset += 4 + message.length;
    return Result::Complete;
}
