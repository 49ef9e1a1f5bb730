#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// HandshakeMessage is one handshake message; its spans stay valid until the
// assembler is given more bytes.
struct HandshakeMessage {
    uint8_t type = 0;
    uint32_t length = 0;            // the body length the header states
    std::span<const uint8_t> body;  // the body, or as much of it as has arrived
    std::span<const uint8_t> whole; // header and body; empty while incomplete
};

// HandshakeAssembler joins handshake messages from record fragments: a message
// may span several records and a record may hold several messages.
class HandshakeAssembler {
public:
    enum class Result { Complete, Partial, Nothing };

    // Append adds the fragment of one handshake record.
    void Append(std::span<const uint8_t> fragment);
    // Next takes the next message when it is Complete. Partial leaves it waiting
    // and shows its header and the body bytes received so far; Nothing means not
    // even a header has arrived.
    Result Next(HandshakeMessage& message);
    // Empty tells whether no bytes of a further message are waiting.
    bool Empty() const { return m_offset == m_buffer.size(); }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_offset = 0;
};
