/*
 * Follows a server's reply through stages: Feed caps what it takes at MaxReplyBytes, cuts the
 * bytes into records with RecordStream and hands each record to ReadRecord, which routes it by
 * m_stage. In the hello stages, handshake bytes gather until a ServerHello is whole. A choice of
 * TLS 1.2 or older moves to reading certificates in the clear from the same assembler. A TLS 1.3
 * choice derives handshake keys from the transcript and the key share, and later records go to a
 * Tls13FlightReader. A retry request rewrites the transcript and queues a second hello;
 * FirstRecord must come first, as it starts the transcript those keys hash.
 */
#include "tls/ModernReplyReader.h"

#include "scan/ProbeStatus.h"
#include "tls/Tls13KeySchedule.h"
#include "tls/TlsConstants.h"

#include <algorithm>

ModernReplyReader::ModernReplyReader(std::unique_ptr<ModernHello> hello, size_t capacity)
    : m_hello(std::move(hello)), m_capacity(capacity), m_tls12Certificates(false, capacity)
{
}

std::vector<uint8_t> ModernReplyReader::FirstRecord()
{
    // The transcript holds the bare handshake message, without the record header, because the TLS
    // 1.3 key derivation hashes messages only.
    m_transcript.Add(m_hello->Message());
    return m_hello->Record();
}

const std::vector<std::vector<uint8_t>>& ModernReplyReader::Chain() const
{
    // Once a TLS 1.3 flight exists its chain is the answer; otherwise it is the TLS 1.2 reader's
    // chain, which stays empty if that stage was never reached.
    return m_tls13Flight ? m_tls13Flight->Chain() : m_tls12Certificates.Chain();
}

// EndOfReply is the step when the reply ends early with status: once the leaf
// is whole, the certificates that arrived are the answer, as the leaf alone was
// before the rest of the chain was read.
ReplyStep ModernReplyReader::EndOfReply(int status) const
{
    return Chain().empty() ? ReplyStep::Fail(status) : ReplyStep{ReplyStep::Certificate};
}

ReplyStep ModernReplyReader::PeerClosed() const
{
    // A close before any ServerHello was accepted counts as a short reply; a close later counts as
    // an incomplete certificate, though EndOfReply still answers Certificate when some
    // certificates arrived.
    const bool beforeServerHello = m_stage == Stage::ServerHello || m_stage == Stage::RetriedServerHello;
    return EndOfReply(beforeServerHello ? ProbeReplyTooShort : ProbeCertificateIncomplete);
}

ReplyStep ModernReplyReader::Feed(std::span<const uint8_t> bytes)
{
    // The cap keeps m_received at or below MaxReplyBytes: with 1000 bytes of room left and a chunk
    // of 4000, only 1000 are taken, and the check after the loop ends the reply.
    const size_t taken = std::min(bytes.size(), MaxReplyBytes - m_received);
    m_received += taken;
    m_records.Append(bytes.first(taken));

    ReplyStep outcome;
    ReceivedRecord record;
    // One chunk may hold several whole records, so every complete record is read before returning.
    for (;;) {
        const RecordStream::Result result = m_records.Next(record);
        if (result == RecordStream::Result::NeedMore) {
            break;
        }
        const ReplyStep step =
            result == RecordStream::Result::Malformed ? ReplyStep::Fail(ProbeNotServerHello) : ReadRecord(record);
        // Failed goes through EndOfReply so that certificates already read still make a
        // Certificate result.
        if (step.kind == ReplyStep::Failed || step.kind == ReplyStep::Certificate) {
            m_stage = Stage::Done;
            return step.kind == ReplyStep::Failed ? EndOfReply(step.status) : step;
        }
        // SendRetry is remembered but the loop goes on, since the same chunk may carry further
        // records, such as the compatibility ChangeCipherSpec.
        if (step.kind == ReplyStep::SendRetry) {
            outcome = step;
        }
    }
    // Bytes past the cap were dropped, so the reply cannot be finished.
    if (taken < bytes.size()) {
        m_stage = Stage::Done;
        return EndOfReply(ProbeNoCertificate);
    }
    // This is NeedMore, or SendRetry when a retry request arrived in this chunk.
    return outcome;
}

ReplyStep ModernReplyReader::ReadRecord(const ReceivedRecord& record)
{
    switch (m_stage) {
    case Stage::ServerHello:
    case Stage::RetriedServerHello:
        // Fragments accumulate because a ServerHello may be split over several records.
        if (record.type == tls::ContentHandshake) {
            m_handshake.Append(record.fragment);
            return ReadServerHello();
        }
        // A TLS 1.3 server may send its compatibility ChangeCipherSpec right
        // after the retry request.
        if (record.type == tls::ContentChangeCipherSpec && m_stage == Stage::RetriedServerHello) {
            return {};
        }
        // An alert counts as the first record only before any handshake byte and before any retry;
        // TurnedAway reads this flag.
        m_alertFirst = record.type == tls::ContentAlert && m_stage == Stage::ServerHello && m_handshake.Empty();
        return ReplyStep::Fail(ProbeNotServerHello);
    case Stage::Tls12:
        if (record.type == tls::ContentHandshake) {
            m_handshake.Append(record.fragment);
            // The TLS 1.2 reader shares the assembler, so messages that followed the ServerHello
            // in the same record are read here too.
            return m_tls12Certificates.Read(m_handshake);
        }
        // ChangeCipherSpec before a certificate means a resumed session, which
        // shows none.
        return ReplyStep::Fail(record.type == tls::ContentChangeCipherSpec ? ProbeNoCertificate
                                                                           : ProbeNotServerHello);
    case Stage::Tls13:
        // m_tls13Flight was set by StartTls13 before the stage became Tls13.
        return m_tls13Flight->Read(record);
    // Records after the end fall through to failure.
    case Stage::Done:
        break;
    }
    return ReplyStep::Fail(ProbeNotServerHello);
}

ReplyStep ModernReplyReader::ReadServerHello()
{
    HandshakeMessage message;
    // An incomplete message waits for the next record.
    if (m_handshake.Next(message) != HandshakeAssembler::Result::Complete) {
        return {};
    }
    ServerHello serverHello;
    if (message.type != tls::HandshakeServerHello || !ParseServerHello(message.body, serverHello)) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    // version comes from supported_versions when the server sent it, so TLS 1.3 is recognised even
    // when the legacy field says otherwise.
    if (serverHello.version == tls::VersionTls13) {
        return serverHello.retryRequest ? AcceptRetryRequest(serverHello, message.whole)
                                        : StartTls13(serverHello, message.whole);
    }
    // A retry request below TLS 1.3 fails, and so does a pre-1.3 answer to the retried hello or a
    // version outside SSL 3.0 to TLS 1.2.
    if (serverHello.retryRequest || m_stage == Stage::RetriedServerHello ||
        serverHello.version < tls::VersionSsl30 || serverHello.version > tls::VersionTls12) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    m_stage = Stage::Tls12;
    m_chosenHello = serverHello;
    // The assembler may already hold the Certificate message that followed in the same record.
    return m_tls12Certificates.Read(m_handshake);
}

ReplyStep ModernReplyReader::AcceptRetryRequest(const ServerHello& serverHello, std::span<const uint8_t> message)
{
    const Tls13CipherSuite* suite = FindTls13CipherSuite(serverHello.cipherSuite);
    // Only one retry is answered, and no handshake bytes may follow it; the first ClientHello in
    // the transcript is replaced by its message hash under the suite's digest.
    if (m_stage == Stage::RetriedServerHello || suite == nullptr || !m_handshake.Empty() ||
        !m_transcript.ReplaceWithMessageHash(suite->digest()) ||
        !m_hello->Retry(serverHello.keyShareGroup, serverHello.cookie)) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    // This order gives the transcript the message hash, then the retry request, then the second
    // hello.
    m_transcript.Add(message);
    m_transcript.Add(m_hello->Message());
    m_retryRecord = m_hello->Record();
    // The suite is kept so that StartTls13 can insist the final ServerHello uses the same one.
    m_retrySuite = serverHello.cipherSuite;
    m_stage = Stage::RetriedServerHello;
    return {ReplyStep::SendRetry};
}

// The session id echo is not checked: the keys come from the transcript as
// received, so a wrong echo changes nothing in the certificate that is read.
ReplyStep ModernReplyReader::StartTls13(const ServerHello& serverHello, std::span<const uint8_t> message)
{
    const Tls13CipherSuite* suite = FindTls13CipherSuite(serverHello.cipherSuite);
    const KeyShare* share = m_hello->ShareFor(serverHello.keyShareGroup);
    // This is always true when no retry took place.
    const bool suiteAsRetried = m_stage != Stage::RetriedServerHello || serverHello.cipherSuite == m_retrySuite;
    std::vector<uint8_t> sharedSecret;
    // Nothing may follow the ServerHello in the clear, since the rest of a TLS 1.3 flight comes
    // encrypted.
    if (suite == nullptr || share == nullptr || !suiteAsRetried || !m_handshake.Empty() ||
        !share->DeriveSecret(serverHello.keyShare, sharedSecret)) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    // The transcript now covers ClientHello through ServerHello, which is what the server
    // handshake secret is hashed over.
    m_transcript.Add(message);
    const Tls13KeySchedule schedule(*suite);
    std::vector<uint8_t> transcriptHash;
    std::vector<uint8_t> trafficSecret;
    TrafficKeys keys;
    if (!m_transcript.Hash(suite->digest(), transcriptHash) ||
        !schedule.ServerHandshakeTrafficSecret(sharedSecret, transcriptHash, trafficSecret) ||
        !schedule.KeysFromSecret(trafficSecret, keys)) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    m_tls13Flight.emplace(Tls13RecordProtection(*suite, std::move(keys)), m_capacity);
    m_stage = Stage::Tls13;
    m_chosenHello = serverHello;
    // NeedMore: the encrypted flight follows.
    return {};
}
