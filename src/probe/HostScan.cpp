#include "probe/HostScan.h"

#include "probe/ProbeExchange.h"
#include "probe/ProbeHello.h"
#include "probe/ProbeStatus.h"
#include "results/ResultTable.h"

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

} // namespace

int ScanHost(ResultTable& table, const ScanTarget& target, const std::atomic<int>& stopScan,
             [[maybe_unused]] const ScanOptions& options)
{
    PrepareProbe(&table);
    if (stopScan.load() != 0)
        return -1;
    const std::string addressText = FormatDottedAddress(target.address);
    const int row = table.AppendRow(addressText);
    table.SetCell(row, ColumnStatus, StatusScanning);
    table.SetCell(row, ColumnPort, std::to_string(target.port));
    // Every probe of the scan runs here and leaves its code; only the classic one exists.
    const int code = RunClassicProbe(row, addressText, target.port);
    if (code != ProbeOk)
        table.SetCell(row, ColumnStatus, ProbeStatusText(code));
    return row;
}
