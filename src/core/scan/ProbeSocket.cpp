/*
 * Turns each TcpSocket result into a ProbeStatus code chosen per call, so connect, send and
 * receive failures and time-outs stay apart in the row. A wake from the stop event becomes
 * ProbeStopped for all three calls.
 */
#include "scan/ProbeSocket.h"

#include "scan/ProbeStatus.h"

namespace {

// StatusOf turns a socket call's result into the probe's code for it.
int StatusOf(SocketResult result, int failed, int timedOut)
{
    switch (result) {
    case SocketResult::Done:
        return ProbeOk;
    case SocketResult::TimedOut:
        return timedOut;
    case SocketResult::Woken:
        return ProbeStopped;
    case SocketResult::Failed:
        // Failed leaves the switch, so it shares the call's own failure code with any value the
        // four cases do not name.
        break;
    }
    return failed;
}

} // namespace

int ProbeSocket::Connect(const ScanTarget& target, Deadline deadline)
{
    if (!m_socket.Open(target.address.Family()))
        return ProbeSocketFailed;
    return StatusOf(m_socket.Connect(target.address, static_cast<uint16_t>(target.port), deadline, &m_wake),
                    ProbeConnectFailed, ProbeTimedOutConnect);
}

int ProbeSocket::SendAll(std::span<const uint8_t> bytes, Deadline deadline)
{
    size_t offset = 0;
    // One send may take fewer bytes than asked, so the loop resends from offset until every byte
    // is out, each pass bounded by the same deadline.
    while (offset < bytes.size()) {
        size_t sent = 0;
        const int status = StatusOf(m_socket.Send(bytes.data() + offset, bytes.size() - offset, sent, deadline, &m_wake),
                                    ProbeSendFailed, ProbeTimedOutSend);
        if (status != ProbeOk)
            return status;
        offset += sent;
    }
    return ProbeOk;
}

int ProbeSocket::Receive(std::span<uint8_t> buffer, size_t& received, Deadline deadline)
{
    return StatusOf(m_socket.Receive(buffer.data(), buffer.size(), received, deadline, &m_wake), ProbeReceiveFailed,
                    ProbeTimedOutReceive);
}
