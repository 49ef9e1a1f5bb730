#pragma once

#include <optional>
#include <string>
#include <vector>

// One line of a certificate viewer's details list.
struct CertificateField {
    std::string name;
    std::string value;
};

// The texts a read-only certificate viewer shows of one certificate, all in
// UTF-8. Times read like "2013-03-05 23:30:00 UTC".
struct CertificateDetails {
    std::string issuedTo;
    std::string issuedBy;
    std::string validFrom;
    std::string validTo;
    // Version, serial number, signature algorithm, issuer, validity, subject,
    // public key, every extension in certificate order, then the fingerprints.
    std::vector<CertificateField> fields;
};

// ReadCertificateDetails decodes count DER bytes (outside input, any content)
// into the viewer's texts; nullopt when they hold no certificate.
std::optional<CertificateDetails> ReadCertificateDetails(const unsigned char* bytes, int count);
