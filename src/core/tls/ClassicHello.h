#pragma once

#include <array>
#include <cstdint>

class ResultTable;

inline constexpr int ProbeHelloSize = 70;
using ProbeHelloBytes = std::array<uint8_t, ProbeHelloSize>;

// BuildProbeHello clears the process-wide hello buffer and writes the fixed
// TLS 1.0 ClientHello into it.
void BuildProbeHello();
// ProbeHello returns the process-wide hello buffer.
const ProbeHelloBytes& ProbeHello();
// PrepareProbe records table as the results-list owner, then rebuilds the hello.
void PrepareProbe(ResultTable* table);
// ResultsListOwner returns the table recorded by the latest PrepareProbe.
ResultTable* ResultsListOwner();
