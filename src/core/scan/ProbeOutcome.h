#pragma once

#include "cert/CertificateTrust.h"
#include "scan/ProbeStatus.h"
#include "tls/ServerHello.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct Preamble;

// The largest leaf certificate either probe takes.
inline constexpr size_t ProbeCertificateCapacity = 10240;

// What one probe brought back: its code, on ProbeOk the DER bytes of the
// certificates the server sent (leaf first, never empty), and the version and
// suite of the ServerHello when one was read.
struct ProbeOutcome {
    int status = ProbeOk;
    CertificateChain chain;
    std::optional<uint16_t> protocolVersion;
    std::optional<uint16_t> cipherSuite;
    const Preamble* preamble = nullptr; // the plain-text preamble that ran before TLS, if any

    // Failed is an outcome that ends with code and no certificate.
    static ProbeOutcome Failed(int code, const Preamble* preamble = nullptr) { return {code, {}, {}, {}, preamble}; }
    // TakeServerHello records the version and suite of a ServerHello, when one was read.
    void TakeServerHello(const std::optional<ServerHello>& hello)
    {
        if (hello) {
            protocolVersion = hello->version;
            cipherSuite = hello->cipherSuite;
        }
    }
};
