#include "support/DialogTestSupport.h"

#include "main/CMirelundDlg.h"
#include "support/FakeServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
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

}

// The Stop Scan request and closing the window while a scan waits on a silent peer.
class ScanStopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stopPressSavesNothingAndStartsNoSecondScan_data();
    void stopPressSavesNothingAndStartsNoSecondScan();
    void stopBeforeTheRowEndsTheScanWithoutARow();
    void secondPressAtOnceStopsTheScanAndStartsNoOther();
    void closingDuringAScanLeavesTheScanNothingToTouch();

private:
    template <typename Control>
    Control* Find(const char* name) const { return FindControl<Control>(*m_dialog, name); }
    // Starts a scan of the silent peer and waits until it is under way.
    void StartScanOfSilentPeer();

    QTemporaryDir m_folder;
    std::unique_ptr<FakeServer> m_peer;
    std::unique_ptr<CMirelundDlg> m_dialog;
};

void ScanStopTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    UseTemporarySettingsFolder(m_folder.path());
}

void ScanStopTest::init()
{
    ReplaceStoredSettings({});
    m_peer = std::make_unique<FakeServer>(SilentPeer());
    m_dialog = std::make_unique<CMirelundDlg>();
    m_dialog->show();
    Find<QLineEdit>("m_hostEdit")->setText("127.0.0.1");
    Find<QLineEdit>("m_portEdit")->setText(QString::number(m_peer->Port()));
}

void ScanStopTest::cleanup()
{
    m_dialog.reset();
    m_peer.reset();
}

void ScanStopTest::StartScanOfSilentPeer()
{
    Find<QPushButton>("m_startButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(Find<QPushButton>("m_startButton")->text(), QString("Stop Scan"), ScanLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->AcceptedConnections(), 1, ScanLimitMs);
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
    QSignalSpy scanning(m_dialog.get(), &CMirelundDlg::ScanningChanged);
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

    // The press comes after the row was added, so the probe runs to its end.
    QTRY_COMPARE_WITH_TIMEOUT(scanning.count(), 2, ScanLimitMs);
    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(list, 0),
             QStringList({"127.0.0.1", QString::number(m_peer->Port()), "", "", "",
                          "Remote host did not respond in time"}));
    QCOMPARE(m_peer->AcceptedConnections(), 1);
    QCOMPARE(StoredSettingsNow(), storedAtStart);
}

void ScanStopTest::stopBeforeTheRowEndsTheScanWithoutARow()
{
    auto* startButton = Find<QPushButton>("m_startButton");
    // The press lands as the button turns into Stop Scan, before the scan thread
    // starts, so it comes before the scan looks at the stop request.
    connect(m_dialog.get(), &CMirelundDlg::ScanningChanged, this, [startButton](bool scanning) {
        if (scanning) {
            startButton->click();
        }
    });
    QSignalSpy scanning(m_dialog.get(), &CMirelundDlg::ScanningChanged);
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
    QSignalSpy scanning(m_dialog.get(), &CMirelundDlg::ScanningChanged);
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
    // there is one scan, so at most one connection and one row.
    QVERIFY(m_peer->AcceptedConnections() <= 1);
    QVERIFY(Find<QTreeWidget>("m_resultsList")->topLevelItemCount() <= 1);
}

void ScanStopTest::closingDuringAScanLeavesTheScanNothingToTouch()
{
    StartScanOfSilentPeer();
    const std::weak_ptr<const UiThreadGate> gate = m_dialog->WorkerGate();
    m_dialog->close();
    m_dialog.reset();

    // The scan thread ends after the probe's time-out; every call it makes into the
    // window after the close is turned away, so it touches no freed widget.
    QVERIFY(!gate.expired());
    QTRY_VERIFY_WITH_TIMEOUT(gate.expired(), ScanLimitMs);
}

QTEST_MAIN(ScanStopTest)
#include "ScanStopTest.moc"
