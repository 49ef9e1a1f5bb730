/*
 * Feed appends received bytes to the record stream and moves each handshake record's fragment into
 * one assembler. ReadHandshake consumes the ServerHello once, then hands that assembler to the TLS
 * 1.2 certificate reader.
 */
#include "tls/ClassicChainReader.h"

#include "scan/ProbeStatus.h"
#include "tls/TlsConstants.h"

ReplyStep ClassicChainReader::Feed(std::span<const uint8_t> bytes)
{
    m_records.Append(bytes);
    ReceivedRecord record;
    for (;;) {
        const RecordStream::Result result = m_records.Next(record);
        if (result == RecordStream::Result::NeedMore) {
            return {};
        }
        // Any record other than a handshake record, an alert among them, ends the reply as
        // unreadable.
        if (result == RecordStream::Result::Malformed || record.type != tls::ContentHandshake) {
            return ReplyStep::Fail(ProbeNotServerHello);
        }
        m_handshake.Append(record.fragment);
        const ReplyStep step = ReadHandshake();
        if (step.kind != ReplyStep::NeedMore) {
            return step;
        }
    }
}

ReplyStep ClassicChainReader::ReadHandshake()
{
    if (!m_pastServerHello) {
        HandshakeMessage message;
        // A Partial ServerHello waits here; only a complete one is consumed.
        if (m_handshake.Next(message) != HandshakeAssembler::Result::Complete) {
            return {};
        }
        if (message.type != tls::HandshakeServerHello) {
            return ReplyStep::Fail(ProbeNotServerHello);
        }
        m_pastServerHello = true;
    }
    return m_certificates.Read(m_handshake);
}
