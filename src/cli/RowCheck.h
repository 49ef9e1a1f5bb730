#pragma once

#include "scan/ScanResult.h"

#include <ctime>
#include <string>

// CheckFailure tells why a row fails --check: no certificate was read, the
// chain is not trusted, the leaf does not name the target, or fewer than
// warnDays days are left at now; empty when the row passes. Reasons are joined
// by "; ", as "not trusted: self-signed certificate".
std::string CheckFailure(const ScanResult& result, std::time_t now, int warnDays);
