#include "scan/BatchScan.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One target taken from the generator, with its index.
struct BatchJob {
    uint64_t index;
    ScanTarget target;
};

// BatchRun is the state that the workers of one Run share: the generator and
// the callbacks, each behind its own lock.
class BatchRun {
public:
    BatchRun(const ScanOptions& options, const BatchScan::NextTarget& next, const BatchScan::Started& started,
             const BatchScan::Finished& finished, const ScanStop& stop)
        : m_options(options), m_next(next), m_started(started), m_finished(finished), m_stop(stop)
    {
    }

    // Take hands out the next target and tells Started of it, or nothing once
    // the generator has run dry or a stop was requested. Started is told under
    // the generator's lock, so its calls come in index order and never overlap.
    std::optional<BatchJob> Take()
    {
        const std::lock_guard lock(m_takeMutex);
        if (m_exhausted || m_stop.Requested())
            return std::nullopt;
        std::optional<ScanTarget> target = m_next();
        if (!target) {
            m_exhausted = true;
            return std::nullopt;
        }
        BatchJob job{m_nextIndex++, std::move(*target)};
        m_started(job.index, job.target);
        return job;
    }

    // Work scans job, then every target it can take after it.
    void Work(BatchJob job)
    {
        for (;;) {
            ScanResult result = ScanHost(job.target, m_options, m_stop);
            {
                const std::lock_guard lock(m_finishMutex);
                m_finished(job.index, std::move(result));
            }
            std::optional<BatchJob> next = Take();
            if (!next)
                return;
            job = std::move(*next);
        }
    }

private:
    const ScanOptions& m_options;
    const BatchScan::NextTarget& m_next;
    const BatchScan::Started& m_started;
    const BatchScan::Finished& m_finished;
    const ScanStop& m_stop;
    std::mutex m_takeMutex;
    uint64_t m_nextIndex = 0;
    bool m_exhausted = false;
    std::mutex m_finishMutex;
};

} // namespace

BatchScan::BatchScan(const ScanOptions& options, unsigned jobs) : m_options(options), m_jobs(std::max(jobs, 1u))
{
}

void BatchScan::Run(const NextTarget& next, const Started& started, const Finished& finished, const ScanStop& stop)
{
    BatchRun run(m_options, next, started, finished, stop);
    // A worker starts only once there is a target for it, so a short batch gets
    // no more threads than targets; the calling thread is the last worker.
    std::vector<std::jthread> workers;
    std::optional<BatchJob> job = run.Take();
    while (job) {
        if (workers.size() + 1 < m_jobs) {
            try {
                workers.emplace_back([&run, first = *job] { run.Work(first); });
                job = run.Take();
                continue;
            } catch (const std::system_error&) {
                // No thread to be had: fewer scans run at once.
            }
        }
        run.Work(std::move(*job));
        break;
    }
}
