#include "scan/ScanHost.h"

#include "scan/ClassicProbe.h"
#include "scan/ModernProbe.h"
#include "scan/ProbeStatus.h"

namespace {

using Probe = ProbeOutcome (*)(const ScanTarget&, std::chrono::milliseconds, const WakeEvent&);

// RunProbe runs one probe, or none once the stop has been requested.
ProbeOutcome RunProbe(Probe probe, const ScanTarget& target, const ScanOptions& options, const ScanStop& stop)
{
    if (stop.Requested())
        return ProbeOutcome::Failed(ProbeStopped);
    return probe(target, options.timeout, stop.Wake());
}

// CallsForModernProbe tells whether a classic code is how a server of today
// refuses the classic hello. Refused connections, time-outs, stops and internal
// errors are final, so a dead host costs no second wait.
bool CallsForModernProbe(int code)
{
    return code == ProbeReceiveFailed || code == ProbeReplyTooShort || code == ProbeNotServerHello ||
           code == ProbeNoCertificate || code == ProbeCertificateIncomplete;
}

// StatusText is the row's text for an outcome whose certificate, if any, decoded to facts.
std::string StatusText(int status, const std::optional<CertificateFacts>& facts)
{
    if (status != ProbeOk)
        return ProbeStatusText(status);
    if (!facts)
        return StatusNoCertificate;
    return facts->validNow ? StatusValid : StatusExpired;
}

} // namespace

ScanResult ScanHost(const ScanTarget& target, const ScanOptions& options, const ScanStop& stop)
{
    ProbeOutcome outcome = RunProbe(ClassicProbe, target, options, stop);
    ProbeKind reader = ProbeKind::Classic;
    if (!options.classicOnly && CallsForModernProbe(outcome.status)) {
        ProbeOutcome modern = RunProbe(ModernProbe, target, options, stop);
        // When the modern probe fails too, the classic probe's code stays; a stop
        // is not the server's answer, so it wins.
        if (modern.status == ProbeOk || modern.status == ProbeStopped) {
            outcome = std::move(modern);
            reader = ProbeKind::Modern;
        }
    }
    ScanResult result;
    result.target = target;
    result.addressText = FormatDottedAddress(target.address);
    result.status = outcome.status;
    result.protocolVersion = outcome.protocolVersion;
    result.cipherSuite = outcome.cipherSuite;
    if (outcome.status == ProbeOk) {
        result.probe = reader;
        result.certificate = std::move(outcome.certificate);
        result.facts = DecodeCertificate(result.addressText, result.certificate);
    }
    result.statusText = StatusText(result.status, result.facts);
    return result;
}
