#pragma once

#include "cert/CertificateDecoding.h"
#include "cert/CertificateTrust.h"
#include "scan/HostRules.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Preamble;

// Which probe read the certificate.
enum class ProbeKind { None, Classic, Modern };

// What one scan found: a value the caller puts where it wants (a row of the
// window, a line of vantorel-scan, a report).
struct ScanResult {
    ScanTarget target;
    std::string addressText;              // the address as the row shows it
    int status = 0;                       // a ProbeStatus; ProbeOk when a certificate was read
    std::string statusText;               // the row's status text
    std::vector<uint8_t> certificate;     // the leaf's DER bytes; empty when none was read
    CertificateChain chain;               // every certificate the server sent, leaf first
    std::optional<CertificateTrust> trust; // when a trust store was given and a certificate read
    std::optional<CertificateFacts> facts; // what the row shows of the certificate
    ProbeKind probe = ProbeKind::None;      // which probe read the certificate, None when none did
    std::optional<uint16_t> protocolVersion; // as the ServerHello chose it, when known
    std::optional<uint16_t> cipherSuite;
    const Preamble* starttls = nullptr;     // the preamble that ran before TLS; nullptr: TLS from the start
    std::chrono::milliseconds elapsed{0};   // wall time of the scan
};
