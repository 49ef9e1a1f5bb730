#include "scan/ModernProbe.h"

#include "scan/HelloExchange.h"
#include "scan/ProbeSocket.h"
#include "tls/ModernReplyReader.h"

#include <array>

namespace {

// ReceiveChunk is the size of one receive; the reader joins what it needs.
constexpr size_t ReceiveChunk = 16384;

// Converse connects, sends the hello after the target's preamble and reads
// the reply until the reader has the certificates or the conversation ends;
// returns ProbeOk or the ending code. Once the leaf is whole, a reply that ends
// or stalls before the rest of the chain still counts, with the certificates
// that arrived, as the leaf alone did before.
int Converse(ProbeSocket& socket, const ScanTarget& target, ModernReplyReader& reader, Deadline deadline,
             const Preamble*& preamble)
{
    std::array<uint8_t, ReceiveChunk> chunk;
    size_t received = 0;
    int status = ExchangeHello(socket, target, reader.FirstRecord(), chunk, received, deadline, preamble);
    while (status == ProbeOk) {
        const ReplyStep step = received == 0 ? reader.PeerClosed() : reader.Feed({chunk.data(), received});
        switch (step.kind) {
        case ReplyStep::Certificate:
            return ProbeOk;
        case ReplyStep::Failed:
            return step.status;
        case ReplyStep::SendRetry:
            status = socket.SendAll(reader.RetryRecord(), deadline);
            break;
        case ReplyStep::NeedMore:
            break;
        }
        if (status != ProbeOk)
            break;
        status = socket.Receive(chunk, received, deadline);
        if (status != ProbeOk)
            return status == ProbeStopped || reader.Chain().empty() ? status : ProbeOk;
    }
    return status;
}

// Attempt asks once with a hello of kind on a connection of its own; turnedAway
// tells whether the server refused the hello before answering it.
ProbeOutcome Attempt(const ScanTarget& target, HelloKind kind, Deadline deadline, const WakeEvent& wake,
                     bool& turnedAway)
{
    turnedAway = false;
    std::unique_ptr<ModernHello> hello = ModernHello::Create(target.serverName, kind);
    if (!hello) {
        // The random generator or key generation failed: an internal error.
        return ProbeOutcome::Failed(ProbeInternalError);
    }
    ModernReplyReader reader(std::move(hello), ProbeCertificateCapacity);
    ProbeSocket socket(wake);
    const Preamble* preamble = nullptr;
    const int status = Converse(socket, target, reader, deadline, preamble);
    // A reset (4), a close before any byte (5) or an alert as the first record (6).
    turnedAway = (status == ProbeReceiveFailed || status == ProbeReplyTooShort || status == ProbeNotServerHello) &&
                 reader.TurnedAway();
    ProbeOutcome outcome = ProbeOutcome::Failed(status, preamble);
    outcome.TakeServerHello(reader.ChosenHello());
    if (status == ProbeOk)
        outcome.chain = reader.Chain();
    return outcome;
}

} // namespace

ProbeOutcome ModernProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake)
{
    const Deadline deadline = SocketClock::now() + timeout;
    bool turnedAway = false;
    ProbeOutcome outcome = Attempt(target, HelloKind::Modern, deadline, wake, turnedAway);
    // Servers that choke on TLS 1.3's extensions get the plain hello once; a
    // silent or dead host never gets here, so it costs one time-out.
    if (turnedAway)
        outcome = Attempt(target, HelloKind::Plain, deadline, wake, turnedAway);
    return outcome;
}
