#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "support/FakeServer.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const int ScanLimitMs = 30000;

// A peer that takes the hello and never answers: the scan waits out the probe's time-out.
std::vector<ServerStep> SilentPeer()
{
    return {ServerStep::Read(70), ServerStep::Hold()};
}

// The classic and the modern hello go out together, each on a connection of its own.
constexpr int ConnectionsPerScan = 2;

}

// The Stop Scan request and closing the window while a scan waits on a silent peer.
class ScanStopTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stopPressSavesNothingAndStartsNoSecondScan_data();
    void stopPressSavesNothingAndStartsNoSecondScan();
    void stopBeforeTheRowEndsTheScanWithoutARow();
    void secondPressAtOnceStopsTheScanAndStartsNoOther();
    void closingDuringAScanLeavesTheScanNothingToTouch();
    void stopDuringABatchEndsTheProbesInFlightAndStartsNoMore();

private:
    // Starts a scan of the silent peer and waits until it is under way.
    void StartScanOfSilentPeer();

    std::unique_ptr<FakeServer> m_peer;
};

void ScanStopTest::init()
{
    m_peer = std::make_unique<FakeServer>(SilentPeer());
    Open();
    Find<QLineEdit>("m_hostEdit")->setText("127.0.0.1");
    Find<QLineEdit>("m_portEdit")->setText(QString::number(m_peer->Port()));
}

void ScanStopTest::cleanup()
{
    // The peer holds its connections until it stops: its threads end before the
    // fixture waits for the ones started since the dialog opened.
    m_peer.reset();
    Close();
}

void ScanStopTest::StartScanOfSilentPeer()
{
    Find<QPushButton>("m_startButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(Find<QPushButton>("m_startButton")->text(), QString("Stop Scan"), ScanLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->AcceptedConnections(), ConnectionsPerScan, ScanLimitMs);
}

void ScanStopTest::stopPressSavesNothingAndStartsNoSecondScan_data()
{
    QTest::addColumn<QString>("pressedIn");
    QTest::newRow("click") << "";
    QTest::newRow("Enter in host field") << "m_hostEdit";
    QTest::newRow("Enter in port field") << "m_portEdit";
}

void ScanStopTest::stopPressSavesNothingAndStartsNoSecondScan()
{
    QFETCH(QString, pressedIn);
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    StartScanOfSilentPeer();
    const QVariantMap storedAtStart = StoredSettingsNow();
    QCOMPARE(storedAtStart.value("Port").toString(), QString::number(m_peer->Port()));

    // Edits during a scan count only for the next start.
    Find<QLineEdit>("m_hostEdit")->setText("127.0.0.2");
    Find<QLineEdit>("m_portEdit")->setText("1");
    if (pressedIn.isEmpty()) {
        Find<QPushButton>("m_startButton")->click();
    } else {
        QTest::keyClick(Find<QLineEdit>(pressedIn.toUtf8().constData()), Qt::Key_Return);
    }
    QCOMPARE(StoredSettingsNow(), storedAtStart);
    QCOMPARE(Find<QPushButton>("m_startButton")->text(), QString("Stop Scan"));

    // The press wakes the probes in flight: only a woken probe says "Scan stopped".
    QTRY_COMPARE_WITH_TIMEOUT(scanning.count(), 2, ScanLimitMs);
    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(list, 0),
             QStringList({"127.0.0.1", QString::number(m_peer->Port()), "", "", "", "Scan stopped"}));
    // No second scan: the stopped one may not have opened both connections yet.
    QVERIFY(m_peer->AcceptedConnections() <= ConnectionsPerScan);
    QCOMPARE(StoredSettingsNow(), storedAtStart);
}

void ScanStopTest::stopBeforeTheRowEndsTheScanWithoutARow()
{
    auto* startButton = Find<QPushButton>("m_startButton");
    // The press lands as the button turns into Stop Scan, before the scan thread
    // starts, so it comes before the scan looks at the stop request.
    connect(&Dialog(), &CMirelundDlg::ScanningChanged, this, [startButton](bool scanning) {
        if (scanning) {
            startButton->click();
        }
    });
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    startButton->click();

    QTRY_COMPARE_WITH_TIMEOUT(scanning.count(), 2, ScanLimitMs);
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->topLevelItemCount(), 0);
    QCOMPARE(m_peer->AcceptedConnections(), 0);
    QCOMPARE(startButton->text(), QString("Start Scan"));
    QVERIFY(!Find<QPushButton>("m_clearButton")->isEnabled());
    QVERIFY(!Find<QPushButton>("m_reportButton")->isEnabled());
    QVERIFY(Find<QWidget>("m_httpsRadio")->isEnabled());
}

void ScanStopTest::secondPressAtOnceStopsTheScanAndStartsNoOther()
{
    auto* startButton = Find<QPushButton>("m_startButton");
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    // No event loop between the presses: a scan thread has had no chance to
    // call back into the window yet.
    startButton->click();
    startButton->click();
    QCOMPARE(startButton->text(), QString("Stop Scan"));
    QVERIFY(!Find<QWidget>("m_httpsRadio")->isEnabled());
    QCOMPARE(scanning.count(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(startButton->text(), QString("Start Scan"), ScanLimitMs);
    QCOMPARE(scanning.count(), 2);
    // The stop request may come before the scan connects or after; either way
    // there is one scan, so at most its two connections and one row.
    QVERIFY(m_peer->AcceptedConnections() <= ConnectionsPerScan);
    QVERIFY(Find<QTreeWidget>("m_resultsList")->topLevelItemCount() <= 1);
}

void ScanStopTest::closingDuringAScanLeavesTheScanNothingToTouch()
{
    const Threads beforeScan = PlainThreads();
    StartScanOfSilentPeer();
    // The peer's connection threads run once both hellos have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->Received(0).size() >= 70 && m_peer->Received(1).size() >= 70, ScanLimitMs);
    Dialog().close();
    DestroyDialog();

    // The scan thread ends after the probe's time-out; every call it makes into the
    // window after the close is turned away, so it touches no freed widget. Of the
    // threads started with the scan, the peer's connections, which hold until the
    // peer stops, are left.
    QVERIFY(ThreadsStartedSince(beforeScan).size() > ConnectionsPerScan);
    QTRY_COMPARE_WITH_TIMEOUT(ThreadsStartedSince(beforeScan).size(), qsizetype(ConnectionsPerScan), ScanLimitMs);
}

void ScanStopTest::stopDuringABatchEndsTheProbesInFlightAndStartsNoMore()
{
    // Two scans at once: the batch's third target waits for a free place.
    Open({{"ScanJobs", 2}});
    FakeServer second(SilentPeer());
    const QString port = QString::number(m_peer->Port());
    const QString secondPort = QString::number(second.Port());
    Find<QLineEdit>("m_hostEdit")->setText(QString("127.0.0.1:%1 127.0.0.1:%2 127.0.0.1:%1").arg(port, secondPort));
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    auto* startButton = Find<QPushButton>("m_startButton");
    startButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->AcceptedConnections() == ConnectionsPerScan &&
                                 second.AcceptedConnections() == ConnectionsPerScan,
                             ScanLimitMs);
    QVERIFY(Find<QProgressBar>("m_scanProgress")->isVisible());

    startButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(scanning.count(), 2, ScanLimitMs);
    QCOMPARE(startButton->text(), QString("Start Scan"));
    // Only a probe woken by the stop reads "Scan stopped"; one that waited out
    // its time-out would read that the host did not respond in time.
    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(RowTexts(list, 0), QStringList({"127.0.0.1", port, "", "", "", "Scan stopped"}));
    QCOMPARE(RowTexts(list, 1), QStringList({"127.0.0.1", secondPort, "", "", "", "Scan stopped"}));
    QCOMPARE(m_peer->AcceptedConnections(), ConnectionsPerScan);
    QVERIFY(Find<QProgressBar>("m_scanProgress")->isHidden());
}

QTEST_MAIN(ScanStopTest)
#include "ScanStopTest.moc"
