#pragma once

#include "tls/CertificateMessageReader.h"
#include "tls/HandshakeAssembler.h"
#include "tls/ModernHello.h"
#include "tls/RecordStream.h"
#include "tls/ReplyStep.h"
#include "tls/ServerHello.h"
#include "tls/Tls13FlightReader.h"
#include "tls/Transcript.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// ModernReplyReader follows a server's reply to the modern hello, byte chunk by
// byte chunk as they arrive, up to the end of the server's certificates. A server that picks
// TLS 1.2 or older is read in the clear; one that picks TLS 1.3 has its flight
// decrypted under the handshake keys derived here; a retry request is answered
// once. It stops behind the certificates, at ServerHelloDone, at an alert, at a reply
// that does not hold together, or past MaxReplyBytes.
class ModernReplyReader {
public:
    static constexpr size_t MaxReplyBytes = 256 * 1024;

    // ModernReplyReader reads the reply to hello; capacity is the size of the
    // caller's certificate buffer.
    ModernReplyReader(std::unique_ptr<ModernHello> hello, size_t capacity);

    // FirstRecord returns the hello record to send first.
    std::vector<uint8_t> FirstRecord();
    // Feed takes the next bytes received from the server.
    ReplyStep Feed(std::span<const uint8_t> bytes);
    // PeerClosed gives the step when the server ends the stream before the end.
    ReplyStep PeerClosed() const;
    // RetryRecord returns the second hello record after Feed asked for SendRetry.
    const std::vector<uint8_t>& RetryRecord() const { return m_retryRecord; }
    // Chain returns the certificates read so far, leaf first: the chain after
    // Feed found it, or what had arrived of it when the reply ended.
    const std::vector<std::vector<uint8_t>>& Chain() const;
    // TurnedAway tells whether the server sent nothing, or an alert as its first
    // record: how servers that do not know the hello's extensions refuse it.
    bool TurnedAway() const { return m_received == 0 || m_alertFirst; }
    // ChosenHello returns the ServerHello the reader went on with (not a retry
    // request); nothing before one was accepted.
    const std::optional<ServerHello>& ChosenHello() const { return m_chosenHello; }

private:
    enum class Stage { ServerHello, RetriedServerHello, Tls12, Tls13, Done };

    ReplyStep EndOfReply(int status) const;
    ReplyStep ReadRecord(const ReceivedRecord& record);
    ReplyStep ReadServerHello();
    ReplyStep AcceptRetryRequest(const ServerHello& serverHello, std::span<const uint8_t> message);
    ReplyStep StartTls13(const ServerHello& serverHello, std::span<const uint8_t> message);

    std::unique_ptr<ModernHello> m_hello;
    size_t m_capacity;
    size_t m_received = 0;
    Stage m_stage = Stage::ServerHello;
    RecordStream m_records;
    HandshakeAssembler m_handshake;
    Transcript m_transcript;
    CertificateMessageReader m_tls12Certificates;
    std::optional<Tls13FlightReader> m_tls13Flight;
    std::optional<ServerHello> m_chosenHello;
    uint16_t m_retrySuite = 0;
    bool m_alertFirst = false;
    std::vector<uint8_t> m_retryRecord;
};
