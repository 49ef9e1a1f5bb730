// The list rows benchmark's program: the window's results list takes N rows as a
// batch gives them (each row added when its scan starts, then filled when it
// ends, in the same order) and the time of each half is printed:
//   rows=N append-seconds=A finish-seconds=F

#include "main/ResultsListTable.h"
#include "main/UiThreadGate.h"
#include "report/ResultRow.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ScanResult ResultOfTarget(int index, const char* status)
{
    ScanResult result;
    result.addressText = "10.0." + std::to_string(index / 256 % 256) + "." + std::to_string(index % 256);
    result.target.port = 443;
    result.statusText = status;
    return result;
}

void TimeRows(int count)
{
    CEnhancedListCtrl list;
    list.setColumnCount(ResultColumnCount);
    ResultsListTable table(&list, std::make_shared<UiThreadGate>());
    std::vector<int> ids;
    ids.reserve(count);
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < count; ++index)
        ids.push_back(table.AppendScanRow(FinishedRow(ResultOfTarget(index, "Scanning..."))));
    const double appendSeconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    for (int index = 0; index < count; ++index)
        table.FinishScanRow(ids[index], ResultOfTarget(index, "Connection timed out"));
    const double finishSeconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("rows=%d append-seconds=%.3f finish-seconds=%.3f\n", count, appendSeconds, finishSeconds);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vantorel-list-rows COUNT...\n");
        return 2;
    }
    for (int arg = 1; arg < argc; ++arg)
        TimeRows(std::atoi(argv[arg]));
    return 0;
}
