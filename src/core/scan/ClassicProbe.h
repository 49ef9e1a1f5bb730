#pragma once

#include "net/TcpSocket.h"
#include "net/WakeEvent.h"
#include "tls/ClassicHello.h"
#include "tls/ClassicReply.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

inline constexpr std::chrono::milliseconds ProbeTimeout{5000};
inline constexpr std::chrono::milliseconds ProbeGraceWait{500};
// The second receive runs outside the watched part; it gets the same limit as
// the first and, like it, reports running out as a receive time-out.
inline constexpr std::chrono::milliseconds SecondReceiveTimeout{5000};

// ProbeExchange is what ProbeHost lends to its I/O thread. Both hold it through
// a shared_ptr, so a thread that outlives ProbeHost never writes freed memory.
struct ProbeExchange {
    TcpSocket sock;
    std::string address;
    int port = 0;
    std::array<uint8_t, ProbeReplyCapacity> buffer{};
    int length = 0;
    int result = 0;
    // The hello as it stood when the probe started: a late thread of an earlier
    // probe then never reads the process-wide buffer while a new scan rewrites it.
    ProbeHelloBytes hello{};
    // Signalled in place of closing the socket, which would not wake the thread.
    WakeEvent wake;
    std::promise<void> ended;
};

// ProbeIoThread connects, sends the hello and receives once; it stores its
// outcome (0, 2, 3, 4 or 5) in result and returns it.
int ProbeIoThread(const std::shared_ptr<ProbeExchange>& exchange);

// ProbeHost probes one IPv4 address and port for its first certificate. On
// ProbeOk it has set certLength and called DecodeCertificate for row.
int ProbeHost(int row, const std::string& addressText, int port, uint8_t* certBuffer, int& certLength);
