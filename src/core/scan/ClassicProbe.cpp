#include "scan/ClassicProbe.h"

#include "scan/HelloExchange.h"
#include "scan/ProbeSocket.h"
#include "tls/ClassicChainReader.h"
#include "tls/ClassicHello.h"
#include "tls/ClassicReply.h"

#include <array>

namespace {

// ReadChain reads the Certificate message in full, from the first received
// bytes of reply and, while certificates behind the leaf are missing, from
// further receives into reply, bounded by timeout from now, until the list ends
// or the leaf read here differs from the one the classic reading found (the
// records may hold the leaf whole only once they are). The leaf stays the
// classic one: a chain that does not open with it gives way to the leaf alone,
// and a reply that ends or stalls keeps what arrived whole. Only a stop changes
// status.
CertificateChain ReadChain(ProbeSocket& socket, std::span<uint8_t> reply, size_t received,
                           const CertificateBytes& leaf, std::chrono::milliseconds timeout, int& status)
{
    ClassicChainReader reader(ProbeCertificateCapacity);
    ReplyStep step = reader.Feed(reply.first(received));
    const auto opensWithLeaf = [&] { return !reader.Chain().empty() && reader.Chain().front() == leaf; };
    const Deadline deadline = SocketClock::now() + timeout;
    while (step.kind == ReplyStep::NeedMore && (reader.Chain().empty() || opensWithLeaf())) {
        size_t brought = 0;
        const int code = socket.Receive(reply, brought, deadline);
        if (code == ProbeStopped)
            status = ProbeStopped;
        if (code != ProbeOk || brought == 0)
            break;
        step = reader.Feed(reply.first(brought));
    }
    return opensWithLeaf() ? reader.Chain() : CertificateChain{leaf};
}

} // namespace

ProbeOutcome ClassicProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake)
{
    const Deadline deadline = SocketClock::now() + timeout;
    ProbeSocket socket(wake);
    std::array<uint8_t, ClassicReplyCapacity> reply;
    size_t received = 0;
    const Preamble* preamble = nullptr;
    const int status = ExchangeHello(socket, target, ClassicHello, reply, received, deadline, preamble);
    if (status != ProbeOk)
        return ProbeOutcome::Failed(status, preamble);

    ProbeOutcome outcome;
    outcome.preamble = preamble;
    outcome.TakeServerHello(ReadClassicServerHello(reply.data(), received));
    const CertificateLocation location = LocateClassicCertificate(reply.data(), received, ProbeCertificateCapacity);
    outcome.status = location.status;
    if (location.status == ProbeOk && received - location.offset < location.length) {
        // A full buffer brings nothing, as a receive of zero bytes would. There is
        // never a third receive for the leaf.
        size_t brought = 0;
        if (received < reply.size())
            outcome.status =
                socket.Receive(std::span(reply).subspan(received), brought, SocketClock::now() + timeout);
        received += brought;
        if (outcome.status == ProbeOk && received - location.offset < location.length)
            outcome.status = ProbeCertificateIncomplete;
    }
    if (outcome.status != ProbeOk)
        return outcome;
    const CertificateBytes leaf(reply.begin() + static_cast<long>(location.offset),
                                reply.begin() + static_cast<long>(location.offset + location.length));
    CertificateChain chain = ReadChain(socket, reply, received, leaf, timeout, outcome.status);
    if (outcome.status == ProbeOk)
        outcome.chain = std::move(chain);
    return outcome;
}
