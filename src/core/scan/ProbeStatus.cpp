/*
 * Gives each probe code the text a result row shows. Several codes share one message, so the row
 * cannot tell them apart, and any code not listed gets the generic error text.
 */
#include "scan/ProbeStatus.h"

const char* ProbeStatusText(int code)
{
    switch (code) {
    case ProbeOk:
        // A caller must not build a std::string from this null; ScanHost's StatusText checks for
        // ProbeOk before calling here.
        return nullptr;
    case ProbeSocketFailed:
        return "Error: Network initialization failed.";
    case ProbeConnectFailed:
    // A refused connect, a failed receive and a connect time-out all read alike, as no SSL service
    // on this host.
    case ProbeReceiveFailed:
    case ProbeTimedOutConnect:
        return "No SSL service running on this host";
    case ProbeSendFailed:
        return "Error: Failed to send request to this host";
    case ProbeReplyTooShort:
    case ProbeNotServerHello:
        return "Error: Improper response received from this host";
    case ProbeNoCertificate:
        return "No SSL certificate found in the server response";
    case ProbeCertificateTooLarge:
        return "Error: Insufficient buffer to copy certificate data";
    case ProbeTimedOutSend:
    case ProbeTimedOutReceive:
        return "Remote host did not respond in time";
    case ProbeInternalError:
        return "Error: Internal error has occured";
    case ProbeStopped:
        return "Scan stopped";
    case ProbeStartTlsRefused:
        return "Server refused STARTTLS";
    case ProbeStartTlsNotOffered:
        return "Server does not offer STARTTLS";
    case ProbeStartTlsUnexpected:
        return "Unexpected reply to STARTTLS";
    default:
        return "Error: Unknown error has occured while attempting SSL connection";
    }
}
