#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "scan/ClassicProbe.h"
#include "scan/ProbeStatus.h"
#include "report/MemoryResultTable.h"
#include "support/FakeServer.h"
#include "support/FullBacklogListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const Bytes& ValidCertificate()
{
    static const Bytes der = [] {
        CertificateRequest request;
        request.subject = {{"CN", "fake.test"}};
        request.notBefore = std::time(nullptr) - 3600;
        request.notAfter = std::time(nullptr) + 86400;
        request.key = KeyKind::EcP256;
        return TestCertificate::Make(request).Der();
    }();
    return der;
}

uint32_t Stated(const Bytes& certificate)
{
    return static_cast<uint32_t>(certificate.size());
}

Bytes SameRecordReply(size_t serverHelloLength, const Bytes& certificate, uint32_t statedLength)
{
    return TlsRecord(22, Concat({ServerHelloMessage(serverHelloLength), CertificateMessage(certificate, statedLength)}));
}

Bytes NextRecordReply(size_t serverHelloLength, const Bytes& certificate)
{
    return Concat({TlsRecord(22, ServerHelloMessage(serverHelloLength)),
                   TlsRecord(22, CertificateMessage(certificate, Stated(certificate)))});
}

Bytes Slice(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(std::min(to, bytes.size())));
}

// Script: read the hello, then send the reply in chunks with a pause between
// them (so each chunk is a receive of its own), then an ending step.
std::vector<ServerStep> Chunks(const std::vector<Bytes>& chunks, ServerStep ending = ServerStep::CloseConnection())
{
    std::vector<ServerStep> script{ServerStep::Read(70)};
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0)
            script.push_back(ServerStep::PauseFor(300ms));
        script.push_back(ServerStep::SendBytes(chunks[i]));
    }
    script.push_back(ServerStep::PauseFor(300ms));
    script.push_back(std::move(ending));
    return script;
}

struct Case {
    const char* name;
    std::vector<ServerStep> script; // empty: nothing listens on the port
    int expected;
    bool hangingConnect = false;
};

std::vector<Case> Cases()
{
    const Bytes& certificate = ValidCertificate();
    const Bytes sameRecord = SameRecordReply(100, certificate, Stated(certificate));
    const size_t certificateStart = 9 + 100 + 10;
    const Bytes bigCertificate = Filler(10240, 0x30);
    return {
        {"refused connection", {}, ProbeConnectFailed},
        {"hanging connect", {}, ProbeTimedOutConnect, true},
        {"silent peer", {ServerStep::Read(70), ServerStep::Hold()}, ProbeTimedOutReceive},
        {"peer closes", {ServerStep::Read(70), ServerStep::CloseConnection()}, ProbeReplyTooShort},
        {"peer resets", {ServerStep::Read(70), ServerStep::ResetConnection()}, ProbeReceiveFailed},
        {"89 bytes", Chunks({Slice(sameRecord, 0, 89)}), ProbeReplyTooShort},
        {"alert record", Chunks({TlsRecord(21, Filler(100, 2))}), ProbeNotServerHello},
        {"ServerHello 191, Certificate in the same record",
         Chunks({SameRecordReply(191, certificate, Stated(certificate))}), ProbeOk},
        {"ServerHello 192", Chunks({SameRecordReply(192, certificate, Stated(certificate))}), ProbeNoCertificate},
        {"Certificate in the next record", Chunks({NextRecordReply(100, certificate)}), ProbeOk},
        {"Certificate in a later receive", Chunks({Slice(sameRecord, 0, 109), Slice(sameRecord, 109, SIZE_MAX)}),
         ProbeNoCertificate},
        {"record boundary inside the next header",
         Chunks({Slice(NextRecordReply(100, certificate), 0, 111),
                 Slice(NextRecordReply(100, certificate), 111, SIZE_MAX)}),
         ProbeNoCertificate},
        {"first receive ends inside the certificate length",
         Chunks({Slice(sameRecord, 0, certificateStart - 1), Slice(sameRecord, certificateStart - 1, SIZE_MAX)}),
         ProbeCertificateIncomplete},
        {"stated 10240", Chunks({SameRecordReply(100, bigCertificate, 10240)}), ProbeCertificateIncomplete},
        {"stated 10241", Chunks({SameRecordReply(100, bigCertificate, 10241)}), ProbeCertificateTooLarge},
        {"certificate completed by the second receive",
         Chunks({Slice(sameRecord, 0, certificateStart + 40), Slice(sameRecord, certificateStart + 40, SIZE_MAX)}),
         ProbeOk},
        {"certificate needing a third receive",
         Chunks({Slice(sameRecord, 0, certificateStart + 40), Slice(sameRecord, certificateStart + 40, certificateStart + 80),
                 Slice(sameRecord, certificateStart + 80, SIZE_MAX)}),
         ProbeCertificateIncomplete},
        {"peer closes before the certificate is complete", Chunks({Slice(sameRecord, 0, certificateStart + 40)}),
         ProbeCertificateIncomplete},
        {"peer silent before the certificate is complete",
         Chunks({Slice(sameRecord, 0, certificateStart + 40)}, ServerStep::Hold()), ProbeTimedOutReceive},
    };
}

// Undecodable bytes in place of a certificate still end the probe with ProbeOk;
// the row then says that no certificate was found.
TEST(ProbeHost, UndecodableCertificateIsStillProbeOk)
{
    const Bytes junk = Filler(300, 0x42);
    FakeServer server(Chunks({SameRecordReply(100, junk, Stated(junk))}));
    MemoryResultTable table;
    PrepareProbe(&table);
    const int row = table.AppendRow("127.0.0.1");
    uint8_t buffer[10240];
    int length = sizeof buffer;
    EXPECT_EQ(ProbeHost(row, "127.0.0.1", server.Port(), buffer, length), ProbeOk);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(Bytes(buffer, buffer + length), junk);
    EXPECT_EQ(table.Cell(row, ColumnStatus), StatusNoCertificate);
}

} // namespace

// Every code that a loopback peer can bring about. The cases run at the same
// time, each against its own server, so the time-outs overlap.
TEST(ProbeHost, EachPeerBehaviourGivesItsCode)
{
    const std::vector<Case> cases = Cases();
    MemoryResultTable table;
    PrepareProbe(&table);
    std::vector<std::unique_ptr<FakeServer>> servers;
    std::vector<std::unique_ptr<FullBacklogListener>> hanging;
    std::vector<int> ports;
    for (const Case& c : cases) {
        table.AppendRow("127.0.0.1");
        if (c.hangingConnect) {
            hanging.push_back(std::make_unique<FullBacklogListener>());
            ports.push_back(hanging.back()->Port());
        } else if (c.script.empty()) {
            ports.push_back(FreeLoopbackPort());
        } else {
            servers.push_back(std::make_unique<FakeServer>(c.script));
            ports.push_back(servers.back()->Port());
        }
    }
    std::vector<int> codes(cases.size(), -1);
    std::vector<int> lengths(cases.size(), 0);
    std::vector<std::thread> probes;
    for (size_t i = 0; i < cases.size(); ++i)
        probes.emplace_back([&, i] {
            std::vector<uint8_t> certificate(10240);
            lengths[i] = 10240;
            codes[i] = ProbeHost(static_cast<int>(i), "127.0.0.1", ports[i], certificate.data(), lengths[i]);
        });
    for (std::thread& probe : probes)
        probe.join();

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(codes[i], cases[i].expected);
        const int row = static_cast<int>(i);
        if (cases[i].expected == ProbeOk) {
            EXPECT_EQ(lengths[i], static_cast<int>(ValidCertificate().size()));
            EXPECT_EQ(table.Cell(row, ColumnSubject), "fake.test");
            EXPECT_EQ(table.Cell(row, ColumnStatus), StatusValid);
        } else {
            // The row is the caller's to fill on failure.
            EXPECT_EQ(table.RowAt(row), MemoryResultTable::Row{"127.0.0.1"});
        }
    }
    EXPECT_EQ(ReadCertificateCache("127.0.0.1"), ValidCertificate());
}

// ProbeWithoutDescriptors uses up every file descriptor, then probes.
int ProbeWithoutDescriptors()
{
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
    uint8_t buffer[16];
    int length = sizeof buffer;
    return ProbeHost(0, "127.0.0.1", 1, buffer, length);
}

// With no descriptor left, the socket cannot be created.
TEST(ProbeHostDeathTest, NoSocketGivesSocketFailed)
{
    EXPECT_EXIT(std::_Exit(ProbeWithoutDescriptors()), testing::ExitedWithCode(ProbeSocketFailed), "");
}
