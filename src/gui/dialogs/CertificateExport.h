#pragma once

#include "cert/CertificateTrust.h"

#include <QByteArray>

// What an export writes: the selected certificate as PEM or DER, or the whole
// chain as PEM.
enum class CertificateExportFormat { Pem, Der, PemChain };

// PemCertificate encodes DER bytes as one PEM block: base64 in lines of 64
// characters between the CERTIFICATE armour lines, each line ending in "\n".
QByteArray PemCertificate(const CertificateBytes& der);

// ExportBytes gives the file content of format for chain (leaf first) with the
// certificate at selected chosen; a chain export holds every certificate, leaf first.
QByteArray ExportBytes(const CertificateChain& chain, std::size_t selected, CertificateExportFormat format);
