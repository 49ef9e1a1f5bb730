// The window stall benchmark's program: the main dialog scans a file of targets
// while a timer on the user-interface thread measures how long the thread stayed
// away from its event loop. Prints one line when the batch has ended:
//   rows=N seconds=S max-stall-ms=M p99-stall-ms=P stalls-over-50ms=K

#include "main/CMirelundDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// StallMeter ticks every millisecond and keeps how late each tick came.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(TickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }

    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    void Stop() { m_timer.stop(); }

    // StallAt returns the lateness below which the given share of the ticks came.
    double StallAt(double share)
    {
        if (m_stalls.empty())
            return 0;
        std::vector<double> sorted = m_stalls;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * double(sorted.size())))];
    }

    size_t StallsOver(double ms) const
    {
        return std::count_if(m_stalls.begin(), m_stalls.end(), [ms](double stall) { return stall > ms; });
    }

    double Seconds() const { return double(m_clock.nsecsElapsed()) / 1e9; }

private:
    static constexpr int TickMs = 1;

    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_stalls.push_back(std::max(0.0, double(now - m_last) / 1e6 - TickMs));
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_stalls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE-OF-TARGETS\n", argv[0]);
        return 2;
    }
    const QString targets = QString::fromLocal8Bit(argv[1]);
    CMirelundDlg dialog;
    dialog.show();
    StallMeter meter;
    QObject::connect(&dialog, &CMirelundDlg::ScanningChanged, [&](bool scanning) {
        if (scanning)
            return;
        meter.Stop();
        const int rows = dialog.findChild<QTreeWidget*>("m_resultsList")->topLevelItemCount();
        std::printf("rows=%d seconds=%.3f max-stall-ms=%.1f p99-stall-ms=%.1f stalls-over-50ms=%zu\n", rows,
                    meter.Seconds(), meter.StallAt(1.0), meter.StallAt(0.99), meter.StallsOver(50));
        std::fflush(stdout);
        application.quit();
    });
    QTimer::singleShot(0, [&] {
        meter.Start();
        dialog.ScanTargetsFile(targets);
    });
    return application.exec();
}
