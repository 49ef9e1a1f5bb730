/*
 * Builds the six cells the results list shows for a scan, first while it runs and again once it
 * ends. It also writes two display texts: how the certificate was read, and a target written back
 * as text.
 */
#include "report/ResultRow.h"

#include "scan/ScanResult.h"
#include "tls/TlsNames.h"

namespace {

constexpr const char* StatusScanning = "Scanning for SSL certificate...";

} // namespace

ResultRow ScanningRow(const ScanTarget& target)
{
    ResultRow row;
    row[ColumnAddress] = target.address.Text();
    row[ColumnPort] = std::to_string(target.port);
    row[ColumnStatus] = StatusScanning;
    return row;
}

ResultRow FinishedRow(const ScanResult& result)
{
    ResultRow row;
    row[ColumnAddress] = result.addressText;
    row[ColumnPort] = std::to_string(result.target.port);
    // Without facts the subject and date cells stay empty; a missing subject is also an empty
    // cell.
    if (result.facts) {
        row[ColumnSubject] = result.facts->subject.value_or("");
        row[ColumnIssueDate] = result.facts->issueDate;
        row[ColumnExpiryDate] = result.facts->expiryDate;
    }
    row[ColumnStatus] = result.statusText;
    return row;
}

std::string ConnectionText(const ScanResult& result)
{
    // No probe gives an empty text whatever else is set. Otherwise a missing version or suite is
    // left out, leaving just "classic hello" or "modern hello" at least.
    if (result.probe == ProbeKind::None)
        return {};
    std::string text;
    if (result.protocolVersion)
        text += ProtocolVersionName(*result.protocolVersion) + ", ";
    if (result.cipherSuite)
        text += CipherSuiteName(*result.cipherSuite) + ", ";
    return text + (result.probe == ProbeKind::Classic ? "classic hello" : "modern hello");
}

std::string TargetText(const ScanTarget& target)
{
    std::string text = target.serverName.empty() ? target.address.HostText() : target.serverName;
    text += ':';
    text += std::to_string(target.port);
    return text;
}
