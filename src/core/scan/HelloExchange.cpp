#include "scan/HelloExchange.h"

#include "scan/Preamble.h"
#include "scan/ProbeSocket.h"
#include "scan/ProbeStatus.h"

namespace {

// ChosenPreamble is the preamble a target starts with; watchGreeting tells
// whether a plain-text greeting may still choose one.
const Preamble* ChosenPreamble(const ScanTarget& target, bool& watchGreeting)
{
    watchGreeting = false;
    switch (target.starttls.kind) {
    case StartTlsChoice::None:
        return nullptr;
    case StartTlsChoice::Protocol:
        return target.starttls.protocol;
    case StartTlsChoice::Auto:
        break;
    }
    const Preamble* protocol = PreambleForPort(target.port);
    watchGreeting = !protocol && !IsImplicitTlsPort(target.port);
    return protocol;
}

int Ask(ProbeSocket& socket, const ScanTarget& target, const Preamble* protocol, std::span<const uint8_t> hello,
        std::span<uint8_t> reply, size_t& received, Deadline deadline)
{
    received = 0;
    int status = socket.Connect(target, deadline);
    if (status == ProbeOk && protocol)
        status = RunPreamble(socket, *protocol, PreambleHost(target), deadline);
    if (status == ProbeOk)
        status = socket.SendAll(hello, deadline);
    if (status == ProbeOk)
        status = socket.Receive(reply, received, deadline);
    return status;
}

// ReadGreeting tells the preamble a plain-text greeting at the start of reply
// calls for, receiving the rest of its opening into reply as far as it needs.
const Preamble* ReadGreeting(ProbeSocket& socket, std::span<uint8_t> reply, size_t& received, Deadline deadline,
                             int& status)
{
    GreetingMatch match = MatchGreeting(reply.first(received));
    while (match.kind == GreetingMatch::NeedMore && received > 0 && received < reply.size()) {
        size_t more = 0;
        status = socket.Receive(reply.subspan(received), more, deadline);
        if (status != ProbeOk || more == 0)
            break;
        received += more;
        match = MatchGreeting(reply.first(received));
    }
    return match.kind == GreetingMatch::Greeting ? match.protocol : nullptr;
}

} // namespace

int ExchangeHello(ProbeSocket& socket, const ScanTarget& target, std::span<const uint8_t> hello,
                  std::span<uint8_t> reply, size_t& received, Deadline deadline, const Preamble*& protocol)
{
    bool watchGreeting = false;
    protocol = ChosenPreamble(target, watchGreeting);
    int status = Ask(socket, target, protocol, hello, reply, received, deadline);
    if (status != ProbeOk || !watchGreeting)
        return status;
    const Preamble* greeted = ReadGreeting(socket, reply, received, deadline, status);
    if (!greeted)
        return status;
    // The hello went to a plain-text server as a command it did not know; a new
    // connection starts the conversation its greeting asks for.
    protocol = greeted;
    return Ask(socket, target, protocol, hello, reply, received, deadline);
}
