#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "support/FakeServer.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"
#include "support/WindowAnswerer.h"
#include "support/PropertyOf.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// gnutls-serv with TLS 1.0 and the old RSA suites, which the classic hello offers.
const char* const LegacyPriority = "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA";
const int ScanLimitMs = 30000;

}

// Scans of a real TLS server on loopback, started from the dialog as a user would.
class ScanCommandTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { Close(); }

    void enterInHostFieldScansAndEachScanAppendsARow();
    void controlsAreLockedDuringTheScanAndUnlockedAfter_data();
    void controlsAreLockedDuringTheScanAndUnlockedAfter();
    void viewCertShowsTheScannedCertificate();
    void batchGivesOneRowPerTargetInTargetOrder();

private:
    // Presses Enter in the host field and waits until the scan has ended.
    void ScanWithEnter();

    std::unique_ptr<TlsPeer> m_peer;
};

void ScanCommandTest::initTestCase()
{
    const std::string certificatePath = FilePath("server.pem").toStdString();
    const std::string keyPath = FilePath("server.key").toStdString();
    CertificateRequest request;
    request.subject = {{"CN", "Vantorel Test Server"}, {"O", "Orvenhale Tests"}};
    request.notBefore = UtcTime(2020, 1, 2);
    request.notAfter = UtcTime(2040, 3, 4);
    TestCertificate::Make(request)
        .WritePemFiles(certificatePath, keyPath);
    m_peer = std::make_unique<TlsPeer>(
        "gnutls-serv",
        std::vector<std::string>{"--port", "{port}", "--x509certfile", certificatePath, "--x509keyfile", keyPath,
                                 "--priority", LegacyPriority},
        FilePath("gnutls-serv.log").toStdString());
    QVERIFY(m_peer->IsReady());
}

void ScanCommandTest::init()
{
    Open();
    Find<QLineEdit>("m_hostEdit")->setText("127.0.0.1");
    Find<QLineEdit>("m_portEdit")->setText(QString::number(m_peer->Port()));
}

void ScanCommandTest::ScanWithEnter()
{
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    QTest::keyClick(Find<QLineEdit>("m_hostEdit"), Qt::Key_Return);
    QVERIFY(PropertyOf<bool>(&Dialog(), "scanning"));
    WaitForScanToEnd();
    QCOMPARE(scanning.count(), 2);
}

void ScanCommandTest::enterInHostFieldScansAndEachScanAppendsARow()
{
    const QStringList row = {"127.0.0.1",  QString::number(m_peer->Port()), "Vantorel Test Server",
                             "01/02/2020", "03/04/2040", "This SSL certificate is VALID"};
    auto* list = Find<QTreeWidget>("m_resultsList");

    ScanWithEnter();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(list, 0), row);
    QVERIFY(!list->topLevelItem(0)->icon(0).isNull());

    ScanWithEnter();
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(RowTexts(list, 0), row);
    QCOMPARE(RowTexts(list, 1), row);

    const QVariantMap stored = StoredSettingsNow();
    QCOMPARE(stored.value("ServerAddress").toString(), QString("127.0.0.1"));
    QCOMPARE(stored.value("Port").toString(), QString::number(m_peer->Port()));
    QCOMPARE(stored.value("HTTPS").toInt(), 1);
}

void ScanCommandTest::controlsAreLockedDuringTheScanAndUnlockedAfter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabledDuring");
    QTest::addColumn<bool>("enabledAfter");
    QTest::newRow("https") << "m_httpsRadio" << false << true;
    QTest::newRow("ldaps") << "m_ldapsRadio" << false << true;
    QTest::newRow("clear all") << "m_clearButton" << false << true;
    QTest::newRow("view cert") << "m_viewCertButton" << false << false;
    QTest::newRow("report") << "m_reportButton" << false << true;
    QTest::newRow("start") << "m_startButton" << true << true;
    QTest::newRow("host") << "m_hostEdit" << true << true;
    QTest::newRow("port") << "m_portEdit" << true << true;
}

void ScanCommandTest::controlsAreLockedDuringTheScanAndUnlockedAfter()
{
    QFETCH(QString, name);
    QFETCH(bool, enabledDuring);
    QFETCH(bool, enabledAfter);
    auto* control = Find<QWidget>(name.toUtf8().constData());
    auto* startButton = Find<QPushButton>("m_startButton");
    bool seenDuring = !enabledDuring;
    QString captionDuring;
    connect(&Dialog(), &CMirelundDlg::ScanningChanged, this, [&](bool scanning) {
        if (scanning) {
            seenDuring = control->isEnabled();
            captionDuring = startButton->text();
        }
    });

    ScanWithEnter();
    QCOMPARE(seenDuring, enabledDuring);
    QCOMPARE(captionDuring, QString("Stop Scan"));
    QCOMPARE(control->isEnabled(), enabledAfter);
    QCOMPARE(startButton->text(), QString("Start Scan"));
}

void ScanCommandTest::viewCertShowsTheScannedCertificate()
{
    ScanWithEnter();
    auto* list = Find<QTreeWidget>("m_resultsList");
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(list, Qt::LeftButton, RowCentre(list, 0));
    QVERIFY(viewCert->isEnabled());

    QString title;
    QStringList general;
    bool enabledMeanwhile = true;
    WindowAnswerer answerer(WindowAnswerer::ModalWindow, [&](QWidget* viewer) {
        title = viewer->windowTitle();
        for (const char* name : {"m_issuedToLabel", "m_issuedByLabel", "m_validFromLabel", "m_validToLabel"})
            general << viewer->findChild<QLabel*>(name)->text();
        enabledMeanwhile = viewCert->isEnabled();
        QTest::mouseClick(viewer->findChild<QPushButton*>("m_closeButton"), Qt::LeftButton);
    });
    QTest::mouseClick(viewCert, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Answered(), 1, ScanLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ScanLimitMs);

    QCOMPARE(title, QString("SSL Certificate of 127.0.0.1:%1").arg(m_peer->Port()));
    QCOMPARE(general, QStringList({"Vantorel Test Server", "Vantorel Test Server", "2020-01-02 00:00:00 UTC",
                                   "2040-03-04 00:00:00 UTC"}));
    QVERIFY(!enabledMeanwhile);
}

void ScanCommandTest::batchGivesOneRowPerTargetInTargetOrder()
{
    // The fake listens on 127.0.0.1 only: at its port the rest of 127.0.0.0/8 refuses.
    FakeServer closing({ServerStep::CloseConnection()});
    const QString peerPort = QString::number(m_peer->Port());
    const QString closingPort = QString::number(closing.Port());
    Find<QLineEdit>("m_hostEdit")->setText(
        QString("127.0.0.1:%1, 127.0.0.1:%2 ;127.0.0.2-3  127.0.0.1:%1").arg(peerPort, closingPort));
    Find<QLineEdit>("m_portEdit")->setText(closingPort);
    auto* progress = Find<QProgressBar>("m_scanProgress");
    bool progressShownDuring = false;
    bool linkShownDuring = true;
    connect(&Dialog(), &CMirelundDlg::ScanningChanged, this, [&](bool scanning) {
        if (scanning) {
            progressShownDuring = progress->isVisible();
            linkShownDuring = Find<QWidget>("m_enterpriseLink")->isVisible();
        }
    });

    ScanWithEnter();
    const QStringList valid = {"127.0.0.1",  peerPort, "Vantorel Test Server",
                               "01/02/2020", "03/04/2040", "This SSL certificate is VALID"};
    const QString noService = "No SSL service running on this host";
    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(RowTexts(list, 0), valid);
    QCOMPARE(RowTexts(list, 1).mid(0, 2), QStringList({"127.0.0.1", closingPort}));
    QVERIFY(!RowTexts(list, 1).at(5).isEmpty());
    QVERIFY(RowTexts(list, 1).at(5) != valid.at(5));
    QCOMPARE(RowTexts(list, 2), QStringList({"127.0.0.2", closingPort, "", "", "", noService}));
    QCOMPARE(RowTexts(list, 3), QStringList({"127.0.0.3", closingPort, "", "", "", noService}));
    QCOMPARE(RowTexts(list, 4), valid);

    QVERIFY(progressShownDuring);
    QVERIFY(!linkShownDuring);
    QCOMPARE(progress->maximum(), 5);
    QCOMPARE(progress->value(), 5);
    QVERIFY(progress->isHidden());
    QVERIFY(Find<QWidget>("m_enterpriseLink")->isVisible());
}

QTEST_MAIN(ScanCommandTest)
#include "DialogScanTest.moc"
