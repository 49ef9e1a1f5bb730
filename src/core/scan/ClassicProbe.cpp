#include "scan/ClassicProbe.h"

#include "cert/CertificateDecoding.h"
#include "scan/ProbeStatus.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// ReceiveRest makes the one further receive of a certificate that did not fit
// into the first receive. Returns ProbeOk with received updated, or the code
// that ends the probe.
int ReceiveRest(ProbeExchange& exchange, size_t& received)
{
    const size_t space = exchange.buffer.size() - received;
    size_t brought = 0;
    // A full buffer brings nothing, as a receive of zero bytes would.
    if (space > 0) {
        const SocketResult outcome = exchange.sock.Receive(exchange.buffer.data() + received, space, brought,
                                                           SocketClock::now() + SecondReceiveTimeout, nullptr);
        if (outcome == SocketResult::TimedOut)
            return ProbeTimedOutReceive;
        if (outcome != SocketResult::Done)
            return ProbeReceiveFailed;
    }
    received += brought;
    return ProbeOk;
}

int TimedOutStatus(int result)
{
    if (result == ProbeConnectFailed)
        return ProbeTimedOutConnect;
    if (result == ProbeReceiveFailed)
        return ProbeTimedOutReceive;
    return ProbeTimedOut;
}

} // namespace

int ProbeIoThread(const std::shared_ptr<ProbeExchange>& exchange)
{
    ProbeExchange& io = *exchange;
    const uint32_t address = ntohl(inet_addr(io.address.c_str()));
    const WakeEvent* wake = &io.wake;
    if (io.sock.Connect(address, static_cast<uint16_t>(io.port), NoDeadline, wake) != SocketResult::Done) {
        io.result = ProbeConnectFailed;
        return io.result;
    }
    size_t count = 0;
    // A short send is not looked at; the reply shows whether the hello arrived.
    if (io.sock.Send(io.hello.data(), io.hello.size(), count, NoDeadline, wake) != SocketResult::Done) {
        io.result = ProbeSendFailed;
        return io.result;
    }
    if (io.sock.Receive(io.buffer.data(), static_cast<size_t>(io.length), count, NoDeadline, wake)
        != SocketResult::Done) {
        io.result = ProbeReceiveFailed;
        return io.result;
    }
    io.length = static_cast<int>(count);
    io.result = count >= MinimumFirstReply ? ProbeOk : ProbeReplyTooShort;
    return io.result;
}

int ProbeHost(int row, const std::string& addressText, int port, uint8_t* certBuffer, int& certLength)
{
    auto exchange = std::make_shared<ProbeExchange>();
    if (!exchange->sock.Open())
        return ProbeSocketFailed;
    exchange->address = addressText;
    exchange->port = port;
    exchange->length = static_cast<int>(exchange->buffer.size());
    exchange->result = 0;
    exchange->hello = ProbeHello();
    if (!exchange->wake.IsValid())
        return ProbeThreadFailed;

    std::future<void> ended = exchange->ended.get_future();
    std::thread ioThread;
    try {
        ioThread = std::thread([exchange] {
            ProbeIoThread(exchange);
            exchange->ended.set_value();
        });
    } catch (const std::system_error&) {
        return ProbeThreadFailed;
    }

    const std::future_status waited = ended.wait_for(ProbeTimeout);
    if (waited == std::future_status::timeout) {
        // The wake event stands in for closing the socket: it makes the blocked
        // call fail, and the thread runs to its end.
        exchange->wake.Signal();
        if (ended.wait_for(ProbeGraceWait) != std::future_status::ready) {
            // No thread can be stopped by force; this one keeps its own share of
            // the exchange and ends on its own. Its result is not read.
            ioThread.detach();
            return ProbeTimedOut;
        }
        ioThread.join();
        return TimedOutStatus(exchange->result);
    }
    // wait_for answers "deferred" only for the future of a deferred std::async task,
    // which this code never makes; should it ever, the probe fails here rather than
    // read a result the I/O thread may still be writing.
    if (waited != std::future_status::ready) {
        exchange->wake.Signal();
        ioThread.detach();
        return ProbeWaitFailed;
    }
    ioThread.join();
    if (exchange->result != ProbeOk)
        return exchange->result;

    size_t received = static_cast<size_t>(exchange->length);
    const CertificateLocation location =
        LocateFirstCertificate(exchange->buffer.data(), received, static_cast<size_t>(std::max(certLength, 0)));
    if (location.status != ProbeOk)
        return location.status;
    if (received - location.offset < location.length) {
        const int status = ReceiveRest(*exchange, received);
        if (status != ProbeOk)
            return status;
        // There is never a third receive.
        if (received - location.offset < location.length)
            return ProbeCertificateIncomplete;
    }
    exchange->sock.Close();
    certLength = static_cast<int>(location.length);
    std::memcpy(certBuffer, exchange->buffer.data() + location.offset, location.length);
    DecodeCertificate(row, addressText, certBuffer, certLength);
    return ProbeOk;
}
