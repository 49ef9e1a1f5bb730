#pragma once

#include "scan/ProbeStatus.h"
#include "tls/ServerHello.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The largest first certificate either probe takes.
inline constexpr size_t ProbeCertificateCapacity = 10240;

// What one probe brought back: its code, the first certificate's DER bytes on
// ProbeOk, and the version and suite of the ServerHello when one was read.
struct ProbeOutcome {
    int status = ProbeOk;
    std::vector<uint8_t> certificate;
    std::optional<uint16_t> protocolVersion;
    std::optional<uint16_t> cipherSuite;

    // Failed is an outcome that ends with code and no certificate.
    static ProbeOutcome Failed(int code) { return {code, {}, {}, {}}; }
    // TakeServerHello records the version and suite of a ServerHello, when one was read.
    void TakeServerHello(const std::optional<ServerHello>& hello)
    {
        if (hello) {
            protocolVersion = hello->version;
            cipherSuite = hello->cipherSuite;
        }
    }
};
