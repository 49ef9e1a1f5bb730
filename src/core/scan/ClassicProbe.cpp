#include "scan/ClassicProbe.h"

#include "scan/ProbeSocket.h"
#include "tls/ClassicHello.h"
#include "tls/ClassicReply.h"

#include <array>

ProbeOutcome ClassicProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake)
{
    const Deadline deadline = SocketClock::now() + timeout;
    ProbeSocket socket(wake);
    std::array<uint8_t, ClassicReplyCapacity> reply;
    size_t received = 0;
    int status = socket.Connect(target, deadline);
    if (status == ProbeOk)
        status = socket.SendAll(ClassicHello, deadline);
    if (status == ProbeOk)
        status = socket.Receive(reply, received, deadline);
    if (status != ProbeOk)
        return ProbeOutcome::Failed(status);

    ProbeOutcome outcome;
    outcome.TakeServerHello(ReadClassicServerHello(reply.data(), received));
    const CertificateLocation location = LocateClassicCertificate(reply.data(), received, ProbeCertificateCapacity);
    outcome.status = location.status;
    if (location.status == ProbeOk && received - location.offset < location.length) {
        // A full buffer brings nothing, as a receive of zero bytes would. There is
        // never a third receive.
        size_t brought = 0;
        if (received < reply.size())
            outcome.status =
                socket.Receive(std::span(reply).subspan(received), brought, SocketClock::now() + timeout);
        received += brought;
        if (outcome.status == ProbeOk && received - location.offset < location.length)
            outcome.status = ProbeCertificateIncomplete;
    }
    if (outcome.status == ProbeOk)
        outcome.certificate.assign(reply.begin() + static_cast<long>(location.offset),
                                   reply.begin() + static_cast<long>(location.offset + location.length));
    return outcome;
}
