#pragma once

// The outcome of one probe. The I/O thread's own outcome uses 0, 2, 3, 4 and 5.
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
    ProbeTimedOut = 9,
    ProbeTimedOutConnect = 10,
    ProbeTimedOutReceive = 11,
    ProbeThreadFailed = 12,
    ProbeWaitFailed = 13,
    ProbeCertificateIncomplete = 14
};

// ProbeStatusText returns the row's status text for a failed probe, or nullptr
// for ProbeOk, whose status decoding has already written.
const char* ProbeStatusText(int code);
