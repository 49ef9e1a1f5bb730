/*
 * Runs the batch side of vantorel-scan. After parsing, --serve is handed to the server; otherwise
 * a Batch pulls targets from a TargetSource, scans them with BatchScan and prints rows through a
 * RowPrinter. Then the report or metrics file is written and the exit status is chosen. Batch
 * keeps the given texts, the progress line, the printer and its flags under one mutex. Printed and
 * Check run inside the printer's Add or Flush, so they already hold it.
 */
#include "ScanCommand.h"

#include "OpenFileLimit.h"
#include "ProgressLine.h"
#include "RowCheck.h"
#include "RowPrinter.h"
#include "ScanRequest.h"
#include "ServeCommand.h"
#include "report/AtomicFile.h"
#include "report/ReportWriter.h"
#include "report/ResultRow.h"
#include "scan/BatchScan.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>

namespace {

// WriteReport writes every row as the report that the path's extension names and
// prints the file's absolute path; on failure it prints the writer's message.
bool WriteReport(const MemoryResultTable& table, const std::string& path, std::ostream& out, std::ostream& err)
{
    // ParseScanArguments has already refused report paths of no list type, so the type is present
    // here.
    const ReportResult result = ReportWriter(table).Write(*ReportTypeForPath(path), path);
    if (!result.written) {
        err << result.failureText << std::endl;
        return false;
    }
    std::error_code ignored;
    out << std::filesystem::absolute(path, ignored).string() << std::endl;
    return true;
}

// WriteMetricsFile writes the metrics of every row to path whole, then prints
// the file's absolute path; on failure it prints why.
bool WriteMetricsFile(ResultLineWriter& metrics, const std::string& path, std::ostream& out, std::ostream& err)
{
    std::ostringstream text;
    // End writes every metric gathered row by row in Printed; it goes to a string first so that
    // the file is written whole.
    metrics.End(text);
    std::string message;
    if (!WriteFileAtomically(path, text.str(), message)) {
        err << "vantorel-scan: " << message << std::endl;
        return false;
    }
    std::error_code ignored;
    out << std::filesystem::absolute(path, ignored).string() << std::endl;
    return true;
}

// JobsAllowed caps the jobs asked for by the open files the system grants.
unsigned JobsAllowed(unsigned asked, std::ostream& err)
{
    const unsigned long openFiles = RaiseOpenFileLimit();
    // Example: when the open-file limit allows 1000 jobs and 4096 are asked for, 1000 run and a
    // notice goes to err.
    const unsigned allowed = JobsWithinOpenFiles(openFiles);
    if (asked <= allowed)
        return asked;
    err << "vantorel-scan: only " << openFiles << " open files allowed; scanning " << allowed
        << " targets at once instead of " << asked << "\n";
    return allowed;
}

// Batch joins the target source, the scans and the printed rows: the texts as
// given wait here, by index, until their rows are printed.
class Batch {
public:
    Batch(const ScanRequest& request, const ScanConsole& console, MemoryResultTable* reportRows,
          ResultLineWriter* metrics)
        : m_request(request),
          m_console(console),
          m_source(request.inputs, request.defaults,
                   [this](const std::string& given, const std::string& message) { Refuse(given, message); },
                   console.in),
          m_printer(MakeResultLineWriter(request.format), request.unordered, reportRows, console.out,
                    [this] { StepAsideForRows(); },
                    [this](const std::string& given, const ScanResult& result) { Printed(given, result); }),
          m_metrics(metrics)
    {
        // --quiet gives Never and --progress gives Always; otherwise the line shows only when err
        // is a terminal.
        if (request.progress == ProgressMode::Always ||
            (request.progress == ProgressMode::WhenTerminal && console.errIsTerminal))
            m_progress.emplace(console.err);
    }

    void Run(const ScanStop& stop)
    {
        m_printer.Begin();
        BatchScan scan(m_request.options, JobsAllowed(m_request.jobs, m_console.err));
        // Start notices are not used; each result goes to Finish.
        scan.Run([this] { return Next(); }, [](uint64_t, const ScanTarget&) {},
                 [this](uint64_t index, ScanResult result) { Finish(index, std::move(result)); }, stop);
        // Rows still held are waiting behind an index that never finished; they print now, before
        // the format's closing text.
        std::lock_guard lock(m_mutex);
        m_printer.Flush();
        m_printer.End();
        if (m_progress)
            m_progress->End();
    }

    bool Refused() const { return m_refused; }
    bool AllValid() const { return m_allValid; }
    bool AllPassed() const { return m_allPassed; }

private:
    std::optional<ScanTarget> Next()
    {
        // The source is read outside the lock because its refusal callback, Refuse, takes m_mutex,
        // which is not recursive.
        std::optional<GivenTarget> next = m_source.Next();
        std::lock_guard lock(m_mutex);
        // Indexes count from 0 in the order targets are taken, which is the order RowPrinter
        // prints in.
        if (next)
            m_given.emplace(m_taken++, std::move(next->given));
        if (m_progress)
            m_progress->Started(m_taken, !next);
        if (!next)
            return std::nullopt;
        return next->target;
    }

    void Finish(uint64_t index, ScanResult result)
    {
        std::lock_guard lock(m_mutex);
        const bool found = !result.certificate.empty();
        // Any one row whose status column is not valid clears m_allValid for the rest of the run.
        m_allValid = m_allValid && FinishedRow(result)[ColumnStatus] == StatusValid;
        if (m_progress)
            m_progress->Finished(found);
        const auto given = m_given.find(index);
        // Add copies the given text into its held row, so the entry can be erased at once.
        m_printer.Add(index, given->second, std::move(result));
        m_given.erase(given);
    }

    void Printed(const std::string& given, const ScanResult& result)
    {
        if (m_metrics)
            m_metrics->Write(given, result, std::time(nullptr), m_console.out);
        Check(given, result);
    }

    // Check tells a row that fails --check on err, with its reasons, right
    // after the row itself.
    void Check(const std::string& given, const ScanResult& result)
    {
        if (!m_request.check)
            return;
        const std::string failure = CheckFailure(result, std::time(nullptr), m_request.warnDays);
        if (failure.empty())
            return;
        StepAsideForRows();
        m_console.err << "vantorel-scan: " << given << ": " << failure << std::endl;
        m_allPassed = false;
    }

    void Refuse(const std::string& given, const std::string& message)
    {
        std::lock_guard lock(m_mutex);
        StepAsideForRows();
        m_console.err << TargetRefusal(given, message) << std::endl;
        m_refused = true;
    }

    void StepAsideForRows()
    {
        if (m_progress)
            m_progress->Clear();
    }

    const ScanRequest& m_request;
    const ScanConsole& m_console;
    TargetSource m_source;
    RowPrinter m_printer;
    ResultLineWriter* m_metrics; // the rows of a metrics file, when one is asked for
    std::optional<ProgressLine> m_progress;
    std::mutex m_mutex;
    std::map<uint64_t, std::string> m_given; // of the scans in flight
    uint64_t m_taken = 0;
    bool m_refused = false;
    bool m_allValid = true;
    bool m_allPassed = true; // every row passed --check
};

} // namespace

int RunScanCommand(const std::vector<std::string>& arguments, const ScanConsole& console, const ScanStop& stop)
{
    const std::optional<ScanRequest> request = ParseScanArguments(arguments, console.err);
    if (!request) {
        console.err << "Try 'vantorel-scan --help'.\n";
        return ScanRefused;
    }
    if (request->help) {
        console.out << ScanHelpText;
        return ScanAllValid;
    }
    // --serve skips the batch entirely; the server gives its own exit status.
    if (request->serveAddress)
        return RunServeCommand(*request, console, stop);
    // A .prom path takes the metrics writer whatever --format says; any other path is a report
    // built from all rows kept in memory.
    const bool metricsFile = request->reportPath && IsMetricsFilePath(*request->reportPath);
    const bool report = request->reportPath && !metricsFile;
    MemoryResultTable reportRows;
    const std::unique_ptr<ResultLineWriter> metrics =
        metricsFile ? MakeResultLineWriter(LineFormat::Prometheus) : nullptr;
    Batch batch(*request, console, report ? &reportRows : nullptr, metrics.get());
    batch.Run(stop);
    const bool reportFailed =
        (report && !WriteReport(reportRows, *request->reportPath, console.out, console.err)) ||
        (metricsFile && !WriteMetricsFile(*metrics, *request->reportPath, console.out, console.err));
    // A stop wins over every other outcome, then a report failure, then a refused target.
    if (stop.Requested())
        return ScanInterrupted;
    if (reportFailed)
        return ScanReportFailed;
    if (batch.Refused())
        return ScanRefused;
    // Under --check, the check's verdict replaces the valid-status one.
    const bool passed = request->check ? batch.AllPassed() : batch.AllValid();
    return passed ? ScanAllValid : ScanNotAllValid;
}
