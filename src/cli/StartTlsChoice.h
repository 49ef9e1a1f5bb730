#pragma once

#include "scan/ScanHost.h"

#include <string>

// ReadStartTlsChoice reads a STARTTLS choice (the endpoint's starttls= value)
// into options: "none", or empty, asks for TLS from the first byte, which is
// all a scan speaks so far. Any other value is refused with a message.
bool ReadStartTlsChoice(const std::string& text, ScanOptions& options, std::string& message);
