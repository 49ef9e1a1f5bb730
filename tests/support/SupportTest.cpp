#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <openssl/x509.h>

// The certificates the tests make carry exactly the subject and dates asked for.
TEST(TestCertificate, MakesSelfSignedCertificatesWithTheRequestedFields)
{
    for (KeyKind key : {KeyKind::Rsa2048, KeyKind::EcP256}) {
        SCOPED_TRACE(key == KeyKind::Rsa2048 ? "RSA" : "EC");
        const std::string longName(600, 'n');
        CertificateRequest request;
        request.subject = {{"O", "Örvenhäle"}, {"CN", longName}};
        request.notBefore = UtcTime(2013, 3, 5, 23, 30);
        request.notAfter = UtcTime(2051, 1, 2);
        request.key = key;
        const std::vector<uint8_t> der = TestCertificate::Make(request).Der();

        const unsigned char* cursor = der.data();
        X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
        ASSERT_NE(certificate, nullptr);
        EXPECT_EQ(cursor, der.data() + der.size());
        X509_NAME* subject = X509_get_subject_name(certificate);
        EXPECT_EQ(X509_NAME_entry_count(subject), 2);
        const ASN1_STRING* commonName = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, 1));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(commonName)),
                              ASN1_STRING_length(commonName)),
                  longName);
        for (auto [field, expected] : {std::pair{X509_get0_notBefore(certificate), request.notBefore},
                                       std::pair{X509_get0_notAfter(certificate), request.notAfter}}) {
            ASN1_TIME* wanted = ASN1_TIME_set(nullptr, expected);
            EXPECT_EQ(ASN1_TIME_compare(field, wanted), 0);
            ASN1_TIME_free(wanted);
        }
        X509_free(certificate);
    }
}
