#pragma once

#include "report/ResultTable.h"

#include <array>
#include <string>

struct ScanResult;
struct ScanTarget;

using ResultRow = std::array<std::string, ResultColumnCount>;

// ScanningRow is the row of a scan that has started: its address, its port and
// "Scanning for SSL certificate...".
ResultRow ScanningRow(const ScanTarget& target);
// FinishedRow is the row of a scan that has ended, every cell as the results list shows it.
ResultRow FinishedRow(const ScanResult& result);
// ConnectionText tells how the certificate was read, for instance
// "TLS 1.3, TLS_AES_128_GCM_SHA256, modern hello"; empty when none was read.
std::string ConnectionText(const ScanResult& result);
// TargetText writes a target as a target text that reads back to it: its name,
// or else its address (an IPv6 one in brackets), a colon and the port.
std::string TargetText(const ScanTarget& target);
