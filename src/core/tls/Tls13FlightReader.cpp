/*
 * Decrypts each record of the TLS 1.3 flight and feeds its handshake content to the certificate
 * reader.
 */
#include "tls/Tls13FlightReader.h"

#include "scan/ProbeStatus.h"
#include "tls/TlsConstants.h"

ReplyStep Tls13FlightReader::Read(const ReceivedRecord& record)
{
    // The compatibility ChangeCipherSpec is skipped without calling Open, so it uses no record
    // sequence number.
    if (record.type == tls::ContentChangeCipherSpec) {
        return {};
    }
    uint8_t innerType = 0;
    if (record.type != tls::ContentApplicationData || !m_protection.Open(record, innerType, m_content) ||
        innerType != tls::ContentHandshake) {
        return ReplyStep::Fail(ProbeNotServerHello);
    }
    // The assembler joins messages that span records before the certificate reader sees them.
    m_assembler.Append(m_content);
    return m_certificates.Read(m_assembler);
}
