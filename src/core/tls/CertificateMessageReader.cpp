/*
 * Reads the messages after the ServerHello up to the Certificate message. Read takes messages from
 * the assembler and passes over those IsSkipped allows. Locate searches the Certificate message
 * again on each call while it grows, and copies only newly found certificates into m_chain.
 */
#include "tls/CertificateMessageReader.h"

#include "scan/ProbeStatus.h"
#include "tls/CertificateList.h"
#include "tls/TlsConstants.h"

bool CertificateMessageReader::IsSkipped(uint8_t type) const
{
    return m_tls13 && (type == tls::HandshakeEncryptedExtensions || type == tls::HandshakeCertificateRequest);
}

ReplyStep CertificateMessageReader::Read(HandshakeAssembler& assembler)
{
    HandshakeMessage message;
    for (;;) {
        const HandshakeAssembler::Result result = assembler.Next(message);
        if (result == HandshakeAssembler::Result::Nothing) {
            // Nothing is waiting yet, so the default step keeps the caller reading.
            return {};
        }
        const bool complete = result == HandshakeAssembler::Result::Complete;
        if (message.type == tls::HandshakeCertificate) {
            return Locate(message, complete);
        }
        // In TLS 1.2 no type is skipped, so any other message before the Certificate one fails.
        if (!IsSkipped(message.type)) {
            return ReplyStep::Fail(ProbeNoCertificate);
        }
        // An incomplete skipped message stays in the assembler, so the next call meets it again.
        if (!complete) {
            return {};
        }
    }
}

ReplyStep CertificateMessageReader::Locate(const HandshakeMessage& message, bool complete)
{
    std::vector<std::span<const uint8_t>> certificates;
    const CertificateSearch search =
        SearchCertificateList(message.body, message.length, m_tls13, m_capacity, certificates);
    // The certificates before those kept already are the same bytes, so only new ones are copied.
    for (size_t i = m_chain.size(); i < certificates.size(); ++i) {
        m_chain.emplace_back(certificates[i].begin(), certificates[i].end());
    }
    switch (search) {
    case CertificateSearch::Found:
        return {ReplyStep::Certificate};
    case CertificateSearch::Partial:
        return complete ? ReplyStep{ReplyStep::Certificate} : ReplyStep{};
    case CertificateSearch::NeedMore:
        // A leaf that still cannot be read once the whole body has arrived fails with the same
        // code as Malformed.
        return complete ? ReplyStep::Fail(ProbeNotServerHello) : ReplyStep{};
    case CertificateSearch::TooLarge:
        return ReplyStep::Fail(ProbeCertificateTooLarge);
    case CertificateSearch::None:
        return ReplyStep::Fail(ProbeNoCertificate);
    case CertificateSearch::Malformed:
        break;
    }
    return ReplyStep::Fail(ProbeNotServerHello);
}
