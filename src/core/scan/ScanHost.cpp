#include "scan/ScanHost.h"

#include "scan/ClassicProbe.h"
#include "scan/ModernProbe.h"
#include "scan/ProbeStatus.h"
#include "scan/ProbeThread.h"

namespace {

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
    return ValidityStatusText(facts->validity);
}

// RaceProbes runs the modern probe alongside the classic one, so that a host
// that answers neither costs one time-out, and decides as asking one after the
// other would: the classic certificate first; the modern outcome only after a
// refusal of the classic hello, and then only a certificate or a stop, since a
// stop is not the server's answer.
ProbeOutcome RaceProbes(const ScanTarget& target, const ScanOptions& options, const ScanStop& stop,
                        ProbeKind& reader)
{
    ProbeThread modern(ModernProbe, target, options.timeout);
    ProbeOutcome classic = ClassicProbe(target, options.timeout, stop.Wake());
    reader = ProbeKind::Classic;
    // Otherwise the modern probe's outcome cannot count: its destructor wakes it.
    if (!CallsForModernProbe(classic.status))
        return classic;
    ProbeOutcome outcome = modern.Await(stop);
    if (outcome.status != ProbeOk && outcome.status != ProbeStopped)
        return classic;
    reader = ProbeKind::Modern;
    return outcome;
}

// TrustOf checks the chain against the name typed (a host name or --sni), else
// the address.
std::optional<CertificateTrust> TrustOf(const ScanResult& result, const TrustStore& store)
{
    const bool byAddress = result.target.serverName.empty();
    const std::string& name = byAddress ? result.addressText : result.target.serverName;
    return CheckTrust(result.chain, name, byAddress, store, std::time(nullptr));
}

} // namespace

ScanResult ScanHost(const ScanTarget& target, const ScanOptions& options, const ScanStop& stop)
{
    const auto begun = std::chrono::steady_clock::now();
    ProbeKind reader = ProbeKind::Classic;
    // Once the stop has been requested no probe connects.
    ProbeOutcome outcome = stop.Requested()     ? ProbeOutcome::Failed(ProbeStopped)
                           : options.classicOnly ? ClassicProbe(target, options.timeout, stop.Wake())
                                                 : RaceProbes(target, options, stop, reader);
    ScanResult result;
    result.target = target;
    result.addressText = target.address.Text();
    result.status = outcome.status;
    result.protocolVersion = outcome.protocolVersion;
    result.cipherSuite = outcome.cipherSuite;
    result.starttls = outcome.preamble;
    if (outcome.status == ProbeOk) {
        result.probe = reader;
        result.certificate = outcome.chain.front();
        result.chain = std::move(outcome.chain);
        result.facts = DecodeCertificate(result.addressText, result.certificate);
        if (options.trustStore)
            result.trust = TrustOf(result, *options.trustStore);
    }
    result.statusText = StatusText(result.status, result.facts);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    return result;
}
