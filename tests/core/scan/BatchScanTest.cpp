#include "scan/BatchScan.h"
#include "scan/ProbeStatus.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// CertificateScript answers the classic hello with a certificate for commonName after pause.
std::vector<ServerStep> CertificateScript(const std::string& commonName, std::chrono::milliseconds pause)
{
    const Bytes certificate = EcLeafDer(commonName, UtcTime(2020, 1, 1), UtcTime(2099, 1, 1));
    return {ServerStep::Read(70), ServerStep::PauseFor(pause),
            ServerStep::SendBytes(ClassicCertificateReply(certificate)),
            ServerStep::PauseFor(200ms)};
}

// PortTargets hands out count targets, the i-th at ports[i % ports.size()],
// and counts how often it was asked.
class PortTargets {
public:
    PortTargets(std::vector<uint16_t> ports, uint64_t count) : m_ports(std::move(ports)), m_count(count) {}

    BatchScan::NextTarget Generator()
    {
        return [this]() -> std::optional<ScanTarget> {
            ++m_calls;
            if (m_handed == m_count)
                return std::nullopt;
            return LoopbackTarget(m_ports[m_handed++ % m_ports.size()]);
        };
    }
    uint64_t Calls() const { return m_calls; }

private:
    std::vector<uint16_t> m_ports;
    uint64_t m_count;
    uint64_t m_handed = 0;
    uint64_t m_calls = 0;
};

// BatchLog records what the callbacks were told and how many scans were
// started but not yet finished at most.
class BatchLog {
public:
    BatchScan::Started OnStarted()
    {
        return [this](uint64_t index, const ScanTarget& target) {
            const std::lock_guard lock(m_mutex);
            m_started.push_back(index);
            m_targets[index] = target;
            m_peak = std::max(m_peak, m_started.size() - m_finished.size());
        };
    }
    BatchScan::Finished OnFinished()
    {
        return [this](uint64_t index, ScanResult result) {
            const std::lock_guard lock(m_mutex);
            EXPECT_EQ(m_targets.count(index), 1u) << "finished before it started: " << index;
            m_finished.push_back(index);
            m_results[index] = std::move(result);
        };
    }
    size_t StartedCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_started.size();
    }

    mutable std::mutex m_mutex;
    std::vector<uint64_t> m_started;
    std::vector<uint64_t> m_finished;
    std::map<uint64_t, ScanTarget> m_targets;
    std::map<uint64_t, ScanResult> m_results;
    size_t m_peak = 0;
};

std::vector<uint64_t> Sorted(std::vector<uint64_t> indices)
{
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::vector<uint64_t> Count(uint64_t count)
{
    std::vector<uint64_t> indices(count);
    for (uint64_t i = 0; i < count; ++i)
        indices[i] = i;
    return indices;
}

// WaitUntil polls done for up to a minute; a batch that never gets there fails the test.
template <typename Done>
bool WaitUntil(Done done)
{
    for (int i = 0; i < 6000 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

} // namespace

// Every target is scanned once, its result carries its own index, and no more
// than jobs scans are ever between Started and Finished.
TEST(BatchScan, ReportsEveryIndexOnceWithItsOwnResult)
{
    const std::vector<std::string> names = {"a.test", "b.test", "c.test"};
    std::vector<std::unique_ptr<FakeServer>> servers;
    std::vector<uint16_t> ports;
    for (const std::string& name : names) {
        servers.push_back(std::make_unique<FakeServer>(CertificateScript(name, 30ms)));
        ports.push_back(servers.back()->Port());
    }
    struct Case {
        const char* name;
        unsigned jobs;
        uint64_t targets;
    };
    const Case cases[] = {
        {"one at a time", 1, 5},
        {"three at a time", 3, 14},
        {"more jobs than targets", 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortTargets targets(ports, c.targets);
        BatchLog log;
        const ScanStop stop;
        BatchScan(ScanOptions{}, c.jobs).Run(targets.Generator(), log.OnStarted(), log.OnFinished(), stop);

        EXPECT_EQ(log.m_started, Count(c.targets)) << "Started hears of the targets in generator order";
        EXPECT_EQ(Sorted(log.m_finished), Count(c.targets));
        EXPECT_LE(log.m_peak, c.jobs);
        EXPECT_EQ(targets.Calls(), c.targets + 1) << "the generator is not asked again after it ran dry";
        for (const auto& [index, result] : log.m_results) {
            SCOPED_TRACE(index);
            EXPECT_EQ(result.target.port, ports[index % ports.size()]);
            EXPECT_EQ(result.status, ProbeOk);
            ASSERT_TRUE(result.facts.has_value());
            EXPECT_EQ(result.facts->subject, names[index % names.size()]);
        }
    }
}

TEST(BatchScan, AnEmptyGeneratorStartsNothing)
{
    PortTargets targets({443}, 0);
    BatchLog log;
    const ScanStop stop;
    BatchScan(ScanOptions{}, 4).Run(targets.Generator(), log.OnStarted(), log.OnFinished(), stop);
    EXPECT_TRUE(log.m_started.empty());
    EXPECT_TRUE(log.m_finished.empty());
    EXPECT_EQ(targets.Calls(), 1u);
}

// A stop while jobs scans wait on silent hosts ends each of them as stopped
// and takes no further target; a stop before the run takes none at all.
TEST(BatchScan, AStopEndsTheScansInFlightAndSkipsTheRest)
{
    struct Case {
        const char* name;
        bool stopFirst;
        unsigned jobs;
    };
    const Case cases[] = {
        {"stop while three wait", false, 3},
        {"stop while one waits", false, 1},
        {"stop before the run", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer silent({ServerStep::Hold()});
        PortTargets targets({silent.Port()}, 1000);
        BatchLog log;
        ScanStop stop;
        if (c.stopFirst)
            stop.Request();
        ScanOptions options;
        options.timeout = 10min;
        std::thread batch([&] {
            BatchScan(options, c.jobs).Run(targets.Generator(), log.OnStarted(), log.OnFinished(), stop);
        });
        const size_t inFlight = c.stopFirst ? 0 : c.jobs;
        if (!c.stopFirst) {
            // Each scan connects twice, once per probe.
            ASSERT_TRUE(WaitUntil([&] {
                return log.StartedCount() == inFlight && silent.AcceptedConnections() >= static_cast<int>(2 * inFlight);
            }));
            stop.Request();
        }
        batch.join();

        EXPECT_EQ(log.m_started, Count(inFlight));
        EXPECT_EQ(Sorted(log.m_finished), Count(inFlight));
        EXPECT_EQ(targets.Calls(), inFlight) << "no target is taken after the stop";
        for (const auto& [index, result] : log.m_results) {
            SCOPED_TRACE(index);
            EXPECT_EQ(result.status, ProbeStopped);
        }
    }
}
