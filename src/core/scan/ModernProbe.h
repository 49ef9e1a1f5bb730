#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The modern probe's whole conversation, connect included, ends by this limit.
inline constexpr std::chrono::milliseconds ModernProbeTimeout{5000};

// ProbeHostModern asks addressText and port once more for the first certificate,
// on a new connection and with the modern hello naming serverName (empty for
// none). On ProbeOk it has set certLength and called DecodeCertificate for row;
// on any other code nothing has been written into the row.
int ProbeHostModern(int row, const std::string& addressText, int port, const std::string& serverName,
                    uint8_t* certBuffer, int& certLength);
