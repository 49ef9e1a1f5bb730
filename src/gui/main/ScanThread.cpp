#include "main/ScanThread.h"

#include "main/CMirelundDlg.h"
#include "main/SlicedUiQueue.h"
#include "report/ResultRow.h"
#include "scan/BatchScan.h"
#include "scan/TargetSource.h"

#include <QProgressBar>

#include <sstream>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The scans of a batch, many threads busy with handshakes and certificates, would
// otherwise keep the window's thread waiting for a processor. A thread's nice
// value is its own on Linux, and the threads it starts take it over.
constexpr int ScanNiceness = 10;

void YieldToTheWindow()
{
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, thread) + ScanNiceness);
}

} // namespace

TargetFeed FeedOfBlocks(std::vector<TargetBlock> blocks)
{
    return [blocks = std::move(blocks), block = size_t{0}, inBlock = uint32_t{0}](
               std::vector<RefusedTarget>&) mutable -> std::optional<ScanTarget> {
        while (block < blocks.size() && inBlock == blocks[block].count) {
            ++block;
            inBlock = 0;
        }
        if (block == blocks.size())
            return std::nullopt;
        return blocks[block].At(inBlock++);
    };
}

TargetFeed FeedOfTargets(std::vector<ScanTarget> targets)
{
    return [targets = std::move(targets), next = size_t{0}](
               std::vector<RefusedTarget>&) mutable -> std::optional<ScanTarget> {
        if (next == targets.size())
            return std::nullopt;
        return targets[next++];
    };
}

TargetFeed FeedOfFile(const std::string& path, const TargetDefaults& defaults)
{
    // The source reads the file as targets are taken; the refusals it tells go to
    // the list of the call that takes the next target.
    auto refusedNow = std::make_shared<std::vector<RefusedTarget>*>(nullptr);
    // A window has no standard input to read targets from; "-" is a file name here.
    auto noInput = std::make_shared<std::istringstream>();
    auto source = std::make_shared<TargetSource>(
        std::vector<TargetInput>{{TargetInput::File, path}}, defaults,
        [refusedNow](const std::string& given, const std::string& message) {
            (*refusedNow)->push_back({given, message});
        },
        *noInput);
    return [source, refusedNow, noInput](std::vector<RefusedTarget>& refused) -> std::optional<ScanTarget> {
        *refusedNow = &refused;
        const std::optional<GivenTarget> next = source->Next();
        *refusedNow = nullptr;
        if (!next)
            return std::nullopt;
        return next->target;
    };
}

void ScanThread(CMirelundDlg* dialog, ScanJob job)
{
    YieldToTheWindow();
    ScanOptions options;
    options.trustStore = TrustStore::System();

    std::vector<RefusedTarget> refused;
    const BatchScan::NextTarget next = [&] { return job.feed(refused); };

    // Row of each started target by its index. Pieces reach the user-interface
    // thread in order and rows are started in index order, so a target's row
    // exists, at its index here, before its result arrives; the list cannot be
    // cleared while a scan runs.
    auto rows = std::make_shared<std::vector<int>>();
    // A batch of many fast targets would flood the event loop with rows: they go
    // over in slices, between which the window paints and takes input.
    const auto toWindow = std::make_shared<SlicedUiQueue>(job.gate);
    const BatchScan::Started started = [&](uint64_t index, const ScanTarget& target) {
        const std::optional<int> rescanRow =
            index < job.rescanRows.size() ? std::optional<int>(job.rescanRows[index]) : std::nullopt;
        toWindow->Push([table = job.table, rows, rescanRow, cells = ScanningRow(target), progress = job.progress,
                        countsStarted = job.total == 0]() mutable {
            rows->push_back(rescanRow ? table.RestartScanRow(*rescanRow, cells) : table.AppendScanRow(cells));
            if (countsStarted)
                progress->setMaximum(progress->maximum() + 1);
        });
    };
    const BatchScan::Finished finished = [&](uint64_t index, ScanResult result) {
        toWindow->Push([table = job.table, rows, index, result = std::move(result), progress = job.progress]() mutable {
            table.FinishScanRow((*rows)[index], std::move(result));
            progress->setValue(progress->value() + 1);
        });
    };
    BatchScan(options, job.jobs).Run(next, started, finished, *job.stop);
    toWindow->Push([dialog, refused = std::move(refused), sourceName = job.sourceName] {
        dialog->LeaveScanningState();
        if (!refused.empty())
            dialog->ShowRefusedTargets(sourceName, refused);
    });
}
