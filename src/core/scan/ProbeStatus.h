#pragma once

// The outcome of one probe. The numbers are those the rows have always shown;
// 13 described an I/O thread that no longer exists and is not used again.
enum ProbeStatus {
    ProbeOk = 0,
    ProbeSocketFailed = 1,
    ProbeConnectFailed = 2,
    ProbeSendFailed = 3,
    ProbeReceiveFailed = 4,
    ProbeReplyTooShort = 5,
    ProbeNotServerHello = 6,
    ProbeNoCertificate = 7,
    ProbeCertificateTooLarge = 8,
    ProbeTimedOutSend = 9,
    ProbeTimedOutConnect = 10,
    ProbeTimedOutReceive = 11,
    ProbeInternalError = 12, // the modern hello's random bytes or key shares could not be made
    ProbeCertificateIncomplete = 14,
    ProbeStopped = 15, // a stop request woke the probe
    ProbeStartTlsRefused = 16,    // the server turned the switch to TLS down
    ProbeStartTlsNotOffered = 17, // the server does not offer the switch to TLS
    ProbeStartTlsUnexpected = 18  // a reply of the preamble could not be read
};

// ProbeStatusText returns the row's status text for a failed probe, or nullptr
// for ProbeOk, whose text the decoded certificate gives.
const char* ProbeStatusText(int code);
