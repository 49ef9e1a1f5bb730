/*
 * Drives the main dialog through real scans of TLS servers on loopback, as a user would: Enter in
 * the host field, a file of targets from the list's menu or dropped onto it, and the Rescan menu
 * item. A TLS peer started once in initTestCase serves a freshly made certificate to every test.
 * Each test gets a newly opened dialog from the fixture in init, aimed at that peer, and the
 * dialog is closed again in cleanup. ScanWithEnter and ScanFile start a scan and then wait for
 * ScanningChanged to fire on both its start and its end, so the row checks that follow see the
 * finished list. Fake servers and extra peers stand for the refused, closed, untrusted and expired
 * targets.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "main/RowOutcome.h"
#include "support/FakeServer.h"
#include "support/MessageBoxCatcher.h"
#include "support/TestFiles.h"
#include "support/TestPki.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"
#include "support/WindowAnswerer.h"
#include "support/PropertyOf.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// gnutls-serv with TLS 1.0 and the old RSA suites, which the classic hello offers.
const char* const LegacyPriority = "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA";
// Upper bound for every wait on a scan or a modal window below; a QTRY wait that passes it fails
// the test instead of hanging.
const int ScanLimitMs = 30000;

// PickMenuItem answers a pop-up menu by choosing its item of that text with the keys.
std::function<void(QWidget*)> PickMenuItem(const QString& text)
{
    // The lambda holds its own copy of text, so it can outlive the caller's string; it is given to
    // a WindowAnswerer, which calls it with the pop-up once it appears.
    return [text](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        // When several actions carry the text, the last one stays active. When none does, this
        // loop makes no action active before Return is pressed.
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    };
}

}

// Scans of a real TLS server on loopback, started from the dialog as a user would.
class ScanCommandTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    // Runs once for the whole class, so the certificate files and m_peer are shared by every test.
    void initTestCase();
    void init();
    // Closing the dialog after each test lets the next init open a new one, so row counts start
    // again from an empty list.
    void cleanup() { Close(); }

    void enterInHostFieldScansAndEachScanAppendsARow();
    void controlsAreLockedDuringTheScanAndUnlockedAfter_data();
    void controlsAreLockedDuringTheScanAndUnlockedAfter();
    void viewCertShowsTheScannedCertificate();
    void batchGivesOneRowPerTargetInTargetOrder();
    void fileOfTargetsGivesOneRowPerTargetWithItsOutcome_data();
    void fileOfTargetsGivesOneRowPerTargetWithItsOutcome();
    void rescanScansTheSelectedRowsAgainInTheirRows();

private:
    // Presses Enter in the host field and waits until the scan has ended.
    void ScanWithEnter();
    // Scans a file of targets from the list's menu or by a drop onto the list,
    // and waits until the scan has ended.
    void ScanFile(const QString& path, bool dropped);

    // Shared TLS server for the whole class. init puts its port in the port field; tests that need
    // other servers start their own.
    std::unique_ptr<TlsPeer> m_peer;
};

void ScanCommandTest::initTestCase()
{
    // The files are written before the server starts, because the server is launched with these
    // paths.
    const std::string certificatePath = FilePath("server.pem").toStdString();
    const std::string keyPath = FilePath("server.key").toStdString();
    CertificateRequest request;
    request.subject = {{"CN", "Vantorel Test Server"}, {"O", "Orvenhale Tests"}};
    request.notBefore = UtcTime(2020, 1, 2);
    request.notAfter = UtcTime(2040, 3, 4);
    TestCertificate::Make(request)
        .WritePemFiles(certificatePath, keyPath);
    // The literal {port} argument is left for TlsPeer to fill in, and tests read the chosen port
    // back through Port(). LegacyPriority lets the server accept the classic hello.
    m_peer = std::make_unique<TlsPeer>(
        "gnutls-serv",
        std::vector<std::string>{"--port", "{port}", "--x509certfile", certificatePath, "--x509keyfile", keyPath,
                                 "--priority", LegacyPriority},
        FilePath("gnutls-serv.log").toStdString());
    // If the peer never becomes ready, initTestCase fails, and QtTest then skips every test of the
    // class.
    QVERIFY(m_peer->IsReady());
}

void ScanCommandTest::init()
{
    // Host and port start out aimed at the shared peer, so a plain Enter scans it; tests with
    // other targets overwrite these fields.
    Open();
    Find<QLineEdit>("m_hostEdit")->setText("127.0.0.1");
    Find<QLineEdit>("m_portEdit")->setText(QString::number(m_peer->Port()));
}

void ScanCommandTest::ScanWithEnter()
{
    // The spy exists before the key press, so the change made at the start of the scan is counted.
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    QTest::keyClick(Find<QLineEdit>("m_hostEdit"), Qt::Key_Return);
    // The scanning property is already true when keyClick returns, before any wait.
    QVERIFY(PropertyOf<bool>(&Dialog(), "scanning"));
    WaitForScanToEnd();
    // Exactly two changes: one when the scan began and one when it ended.
    QCOMPARE(scanning.count(), 2);
}

void ScanCommandTest::enterInHostFieldScansAndEachScanAppendsARow()
{
    // The expected dates are the certificate's notBefore and notAfter from initTestCase, written
    // month first.
    const QStringList row = {"127.0.0.1",  QString::number(m_peer->Port()), "Vantorel Test Server",
                             "01/02/2020", "03/04/2040", "This SSL certificate is VALID"};
    auto* list = Find<QTreeWidget>("m_resultsList");

    ScanWithEnter();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(list, 0), row);
    QVERIFY(!list->topLevelItem(0)->icon(0).isNull());

    // A second scan of the same target appends a row instead of replacing the first, so both rows
    // hold the same texts.
    ScanWithEnter();
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(RowTexts(list, 0), row);
    QCOMPARE(RowTexts(list, 1), row);

    // After a scan, the host and port just used are in the stored settings, along with an HTTPS
    // entry of 1.
    const QVariantMap stored = StoredSettingsNow();
    QCOMPARE(stored.value("ServerAddress").toString(), QString("127.0.0.1"));
    QCOMPARE(stored.value("Port").toString(), QString::number(m_peer->Port()));
    QCOMPARE(stored.value("HTTPS").toInt(), 1);
}

// View Cert stays disabled after the scan because Enter selects no row. Start, host and port stay
// enabled throughout, and Start reads Stop Scan while the scan runs.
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
    // Starts at the opposite of the expected value, so the check fails if the handler never ran
    // with scanning true.
    bool seenDuring = !enabledDuring;
    QString captionDuring;
    // The state is read at the moment the scan begins, because the scan has already ended by the
    // time ScanWithEnter returns.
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
    // Selecting row 0 is what enables View Cert.
    ClickList(list, Qt::LeftButton, RowCentre(list, 0));
    QVERIFY(viewCert->isEnabled());

    QString title;
    QStringList general;
    bool enabledMeanwhile = true;
    // The viewer is modal. The answerer reads its labels and then clicks Close, so the viewer's
    // event loop ends and the test goes on.
    WindowAnswerer answerer(WindowAnswerer::ModalWindow, [&](QWidget* viewer) {
        title = viewer->windowTitle();
        for (const char* name : {"m_issuedToLabel", "m_issuedByLabel", "m_validFromLabel", "m_validToLabel"})
            general << viewer->findChild<QLabel*>(name)->text();
        // Records that View Cert is disabled while the viewer is open.
        enabledMeanwhile = viewCert->isEnabled();
        QTest::mouseClick(viewer->findChild<QPushButton*>("m_closeButton"), Qt::LeftButton);
    });
    QTest::mouseClick(viewCert, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Answered(), 1, ScanLimitMs);
    // The button is enabled again only after the viewer has closed, so this waits for that.
    QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ScanLimitMs);

    QCOMPARE(title, QString("SSL Certificate of 127.0.0.1:%1").arg(m_peer->Port()));
    // The viewer shows the certificate's subject common name as both issued-to and issued-by, and
    // its dates as UTC.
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
    // Targets without a port of their own, here the two of the range, take the one in this field.
    Find<QLineEdit>("m_portEdit")->setText(closingPort);
    auto* progress = Find<QProgressBar>("m_scanProgress");
    bool progressShownDuring = false;
    bool linkShownDuring = true;
    // Records how the progress bar and the enterprise link look at the moment the scan begins.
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
    // Five rows: the repeated target is scanned again, not merged with the first.
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(RowTexts(list, 0), valid);
    QCOMPARE(RowTexts(list, 1).mid(0, 2), QStringList({"127.0.0.1", closingPort}));
    // The status of the closing server's row is only required to be present and not the valid
    // text; its exact wording is not pinned.
    QVERIFY(!RowTexts(list, 1).at(5).isEmpty());
    QVERIFY(RowTexts(list, 1).at(5) != valid.at(5));
    // Refused addresses get empty name and date columns.
    QCOMPARE(RowTexts(list, 2), QStringList({"127.0.0.2", closingPort, "", "", "", noService}));
    QCOMPARE(RowTexts(list, 3), QStringList({"127.0.0.3", closingPort, "", "", "", noService}));
    QCOMPARE(RowTexts(list, 4), valid);

    QVERIFY(progressShownDuring);
    QVERIFY(!linkShownDuring);
    // The bar counts one step per target, so the five targets leave it full at 5 once the scan has
    // ended.
    QCOMPARE(progress->maximum(), 5);
    QCOMPARE(progress->value(), 5);
    QVERIFY(progress->isHidden());
    QVERIFY(Find<QWidget>("m_enterpriseLink")->isVisible());
}

void ScanCommandTest::ScanFile(const QString& path, bool dropped)
{
    auto* list = Find<QTreeWidget>("m_resultsList");
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    if (dropped) {
        // The same mime data goes to a drag-enter and then a drop on the viewport. Acceptance of
        // the enter is checked because a real drag delivers the drop only after that.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        QVERIFY(drop.isAccepted());
    } else {
        // The file dialog, once open, is answered as a user would: the file named, then Open.
        WindowAnswerer dialogs(WindowAnswerer::ModalWindow, [&path](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog != nullptr);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        WindowAnswerer menus(WindowAnswerer::PopupMenu, PickMenuItem("Scan Targets from File..."));
        // A right click on empty space below the rows opens the list's menu.
        ClickList(list, Qt::RightButton, BelowTheRows(list));
        // Both counts are compared without waiting: the menu and the modal dialog both run inside
        // the click.
        QCOMPARE(menus.Answered(), 1);
        QCOMPARE(dialogs.Answered(), 1);
    }
    QVERIFY(PropertyOf<bool>(&Dialog(), "scanning"));
    // Waits until both the start change and the end change have been seen.
    QTRY_VERIFY_WITH_TIMEOUT(scanning.count() >= 2, ScanLimitMs);
}

void ScanCommandTest::fileOfTargetsGivesOneRowPerTargetWithItsOutcome_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("from the list's menu") << false;
    QTest::newRow("dropped onto the list") << true;
}

// One peer per outcome: a chain the system trusts naming 127.0.0.1, a certificate
// of no known issuer, an expired one and no server at all; the file also names a
// range and a line that is no target, which is told after the scan.
void ScanCommandTest::fileOfTargetsGivesOneRowPerTargetWithItsOutcome()
{
    QFETCH(bool, dropped);
    // The directory is created first because TestPki writes its files under it.
    QVERIFY(QDir().mkpath(FilePath("pki")));
    TestPki pki(FilePath("pki/").toStdString());
    QVERIFY(pki.IsReady());
    CertificateRequest expired;
    expired.subject = {{"CN", "Expired Test Server"}};
    expired.notBefore = UtcTime(2019, 1, 1);
    expired.notAfter = UtcTime(2021, 1, 1);
    TestCertificate::Make(expired).WritePemFiles(FilePath("expired.pem").toStdString(),
                                                 FilePath("expired.key").toStdString());
    // The trusted server uses the certificate and key TestPki made under the name near; the
    // outdated one uses the expired certificate made just above.
    const auto trusted = OpensslServerOn("127.0.0.1:{port}", pki.Pem("near"), pki.Key("near"),
                                         FilePath("near.log").toStdString());
    const auto outdated = OpensslServerOn("127.0.0.1:{port}", FilePath("expired.pem").toStdString(),
                                          FilePath("expired.key").toStdString(), FilePath("expired.log").toStdString());
    QVERIFY(trusted->IsReady() && outdated->IsReady());
    // The system's trust store, as the window reads it, is the test's root alone.
    qputenv("SSL_CERT_FILE", QByteArray::fromStdString(pki.Pem("root")));
    const auto restoreStore = qScopeGuard([] { qunsetenv("SSL_CERT_FILE"); });
    // Nothing listens on this port. It is also put in the port field below, so the range line uses
    // it too.
    const QString closedPort = QString::number(FreeLoopbackPort());
    const QString file = FilePath("targets.txt");
    // Traced, the file gives six rows: four single targets plus two from the range. The comment
    // and blank lines give none, and the bad line is reported in one message after the scan,
    // naming both the line and the file.
    WriteFileBytes(file.toStdString(), QString("# servers of the test\n"
                                               "127.0.0.1:%1\n"
                                               "127.0.0.1:%2\n\n"
                                               "127.0.0.1:%3\n"
                                               "127.0.0.1:%4\n"
                                               "no target here!\n"
                                               "127.0.0.2-3\n")
                                           .arg(trusted->Port())
                                           .arg(m_peer->Port())
                                           .arg(outdated->Port())
                                           .arg(closedPort)
                                           .toStdString());
    Find<QLineEdit>("m_portEdit")->setText(closedPort);
    // Captures message boxes so the report of the bad line does not block the scan.
    MessageBoxCatcher boxes;

    ScanFile(file, dropped);

    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 6);
    // The shared peer's certificate is not signed by the test root, so its row is Doubtful. The
    // closed port and both range addresses have nothing serving.
    const QList<RowOutcome> outcomes = {RowOutcome::Trusted,       RowOutcome::Doubtful,      RowOutcome::OutOfDate,
                                        RowOutcome::NoCertificate, RowOutcome::NoCertificate, RowOutcome::NoCertificate};
    const QStringList addresses = {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.3"};
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QCOMPARE(list->topLevelItem(row)->text(0), addresses[row]);
        // QIcon has no equality, so each icon is compared as a 24-pixel image against the icon for
        // its outcome.
        QCOMPARE(list->topLevelItem(row)->icon(0).pixmap(24).toImage(),
                 OutcomeIcon(outcomes[row]).pixmap(24).toImage());
    }
    QCOMPARE(list->topLevelItem(0)->text(2), QString("near.test"));
    QCOMPARE(list->topLevelItem(2)->text(5), QString("This SSL certificate is EXPIRED"));
    QCOMPARE(boxes.Caught().size(), 1);
    QVERIFY2(boxes.Caught()[0].text.contains("\"no target here!\""), qPrintable(boxes.Caught()[0].text));
    QVERIFY(boxes.Caught()[0].text.contains(file));
}

void ScanCommandTest::rescanScansTheSelectedRowsAgainInTheirRows()
{
    // The test runs its own server so that it can stop it between the two scans; the server reuses
    // the certificate written in initTestCase.
    auto peer = OpensslServerOn("127.0.0.1:{port}", FilePath("server.pem").toStdString(),
                                FilePath("server.key").toStdString(), FilePath("rescan.log").toStdString());
    QVERIFY(peer->IsReady());
    const QString peerPort = QString::number(peer->Port());
    // Rows 0 and 2 scan the new peer, and row 1 scans a second target whose row should be left
    // untouched.
    Find<QLineEdit>("m_hostEdit")->setText(QString("127.0.0.1:%1 127.0.0.1:1 127.0.0.1:%1").arg(peerPort));
    ScanWithEnter();
    auto* list = Find<QTreeWidget>("m_resultsList");
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(RowTexts(list, 2).at(2), QString("Vantorel Test Server"));
    const QStringList untouched = RowTexts(list, 1);
    // Stopping the server makes the rescanned rows come back empty. That shows they really were
    // scanned again rather than kept.
    peer.reset();

    // Only rows 0 and 2 are selected, so the rescan must leave row 1 as it was.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    WindowAnswerer menus(WindowAnswerer::PopupMenu, PickMenuItem("Rescan"));
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    // The press of the right button on a selected row keeps the selection.
    ClickList(list, Qt::RightButton, RowCentre(list, 2));
    QCOMPARE(menus.Answered(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(scanning.count() >= 2, ScanLimitMs);

    QCOMPARE(list->topLevelItemCount(), 3);
    const QStringList gone = {"127.0.0.1", peerPort, "", "", "", "No SSL service running on this host"};
    QCOMPARE(RowTexts(list, 0), gone);
    QCOMPARE(RowTexts(list, 2), gone);
    QCOMPARE(RowTexts(list, 1), untouched);
    QCOMPARE(list->topLevelItem(2)->icon(0).pixmap(24).toImage(),
             OutcomeIcon(RowOutcome::NoCertificate).pixmap(24).toImage());
    // Viewing a row shows what its last scan found: there is nothing to see now.
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(!Find<QPushButton>("m_viewCertButton")->isEnabled());
}

QTEST_MAIN(ScanCommandTest)
#include "DialogScanTest.moc"
