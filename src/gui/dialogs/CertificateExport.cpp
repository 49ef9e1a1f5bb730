/*
 * Turns a certificate chain into export file bytes: raw DER for one certificate, or PEM blocks for
 * one or all.
 */
#include "dialogs/CertificateExport.h"

namespace {

constexpr qsizetype PemLineLength = 64;

QByteArray Bytes(const CertificateBytes& der)
{
    return QByteArray(reinterpret_cast<const char*>(der.data()), static_cast<qsizetype>(der.size()));
}

} // namespace

QByteArray PemCertificate(const CertificateBytes& der)
{
    // Example: 1000 DER bytes give 1336 base64 characters, written as 20 lines of 64 and a last
    // line of 56.
    const QByteArray base64 = Bytes(der).toBase64();
    QByteArray pem("-----BEGIN CERTIFICATE-----\n");
    for (qsizetype start = 0; start < base64.size(); start += PemLineLength)
        pem += base64.mid(start, PemLineLength) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    return pem;
}

QByteArray ExportBytes(const CertificateChain& chain, std::size_t selected, CertificateExportFormat format)
{
    switch (format) {
    case CertificateExportFormat::Pem:
        // at throws std::out_of_range when selected is past the chain's end.
        return PemCertificate(chain.at(selected));
    case CertificateExportFormat::Der:
        return Bytes(chain.at(selected));
    // The chain case leaves the switch and joins one PEM block per certificate, leaf first; an
    // empty chain gives empty bytes.
    case CertificateExportFormat::PemChain:
        break;
    }
    QByteArray pem;
    for (const CertificateBytes& der : chain)
        pem += PemCertificate(der);
    return pem;
}
