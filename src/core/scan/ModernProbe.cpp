#include "scan/ModernProbe.h"

#include "net/TcpSocket.h"
#include "cert/CertificateDecoding.h"
#include "scan/HostRules.h"
#include "tls/ModernReplyReader.h"
#include "scan/ProbeStatus.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ReceiveChunk is the size of one receive; the reader joins what it needs.
constexpr size_t ReceiveChunk = 16384;

int SendAll(TcpSocket& socket, const std::vector<uint8_t>& bytes, Deadline deadline)
{
    size_t offset = 0;
    while (offset < bytes.size()) {
        size_t sent = 0;
        const SocketResult result = socket.Send(bytes.data() + offset, bytes.size() - offset, sent, deadline, nullptr);
        if (result == SocketResult::TimedOut) {
            return ProbeTimedOut;
        }
        if (result != SocketResult::Done) {
            return ProbeSendFailed;
        }
        offset += sent;
    }
    return ProbeOk;
}

// Converse sends the hello and reads the reply until the reader has a
// certificate or the conversation ends; returns ProbeOk or the ending code.
int Converse(TcpSocket& socket, ModernReplyReader& reader, Deadline deadline)
{
    int status = SendAll(socket, reader.FirstRecord(), deadline);
    std::array<uint8_t, ReceiveChunk> chunk;
    while (status == ProbeOk) {
        size_t received = 0;
        const SocketResult result = socket.Receive(chunk.data(), chunk.size(), received, deadline, nullptr);
        if (result == SocketResult::TimedOut) {
            return ProbeTimedOutReceive;
        }
        if (result != SocketResult::Done) {
            return ProbeReceiveFailed;
        }
        const ReplyStep step = received == 0 ? reader.PeerClosed() : reader.Feed({chunk.data(), received});
        switch (step.kind) {
        case ReplyStep::Certificate:
            return ProbeOk;
        case ReplyStep::Failed:
            return step.status;
        case ReplyStep::SendRetry:
            status = SendAll(socket, reader.RetryRecord(), deadline);
            break;
        case ReplyStep::NeedMore:
            break;
        }
    }
    return status;
}

} // namespace

int ProbeHostModern(int row, const std::string& addressText, int port, const std::string& serverName,
                    uint8_t* certBuffer, int& certLength)
{
    const Deadline deadline = SocketClock::now() + ModernProbeTimeout;
    uint32_t address = 0;
    if (!ConvertDottedAddress(addressText, address)) {
        return ProbeConnectFailed;
    }
    std::unique_ptr<ModernHello> hello = ModernHello::Create(serverName);
    if (!hello) {
        // The random generator or key generation failed: an internal error.
        return ProbeThreadFailed;
    }
    ModernReplyReader reader(std::move(hello), static_cast<size_t>(std::max(certLength, 0)));
    TcpSocket socket;
    if (!socket.Open()) {
        return ProbeSocketFailed;
    }
    const SocketResult connected = socket.Connect(address, static_cast<uint16_t>(port), deadline, nullptr);
    if (connected != SocketResult::Done) {
        return connected == SocketResult::TimedOut ? ProbeTimedOutConnect : ProbeConnectFailed;
    }
    const int status = Converse(socket, reader, deadline);
    // Nothing more is sent once the certificate is read.
    socket.Close();
    if (status != ProbeOk) {
        return status;
    }
    const std::vector<uint8_t>& certificate = reader.Certificate();
    certLength = static_cast<int>(certificate.size());
    std::memcpy(certBuffer, certificate.data(), certificate.size());
    DecodeCertificate(row, addressText, certBuffer, certLength);
    return ProbeOk;
}
