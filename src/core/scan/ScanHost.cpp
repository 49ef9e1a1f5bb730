#include "scan/ScanHost.h"

#include "scan/ModernProbe.h"
#include "scan/ClassicProbe.h"
#include "tls/ClassicHello.h"
#include "scan/ProbeStatus.h"
#include "report/ResultTable.h"

#include <array>

namespace {

constexpr int CertificateCapacity = 10240;
constexpr const char* StatusScanning = "Scanning for SSL certificate...";

// RunClassicProbe probes with the fixed TLS 1.0 hello and returns its code.
int RunClassicProbe(int row, const std::string& addressText, int port)
{
    std::array<uint8_t, CertificateCapacity> certificate{};
    int certLength = CertificateCapacity;
    return ProbeHost(row, addressText, port, certificate.data(), certLength);
}

// RunModernProbe probes once more with the hello of today's servers.
int RunModernProbe(int row, const std::string& addressText, int port, const std::string& serverName)
{
    std::array<uint8_t, CertificateCapacity> certificate{};
    int certLength = CertificateCapacity;
    return ProbeHostModern(row, addressText, port, serverName, certificate.data(), certLength);
}

// CallsForModernProbe tells whether a classic code is how a server of today
// refuses the classic hello. Refused connections, time-outs and internal errors
// are final, so a dead host costs no second wait.
bool CallsForModernProbe(int code)
{
    return code == ProbeReceiveFailed || code == ProbeReplyTooShort || code == ProbeNotServerHello ||
           code == ProbeNoCertificate || code == ProbeCertificateIncomplete;
}

} // namespace

int ScanHost(ResultTable& table, const ScanTarget& target, const std::atomic<int>& stopScan,
             const ScanOptions& options)
{
    PrepareProbe(&table);
    if (stopScan.load() != 0)
        return -1;
    const std::string addressText = FormatDottedAddress(target.address);
    const int row = table.AppendRow(addressText);
    table.SetCell(row, ColumnStatus, StatusScanning);
    table.SetCell(row, ColumnPort, std::to_string(target.port));
    const int code = RunClassicProbe(row, addressText, target.port);
    // When the modern probe fails too, the row keeps the classic probe's text.
    if (!options.classicOnly && CallsForModernProbe(code) &&
        RunModernProbe(row, addressText, target.port, target.serverName) == ProbeOk)
        return row;
    if (code != ProbeOk)
        table.SetCell(row, ColumnStatus, ProbeStatusText(code));
    return row;
}
