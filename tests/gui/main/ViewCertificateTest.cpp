#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "dialogs/CertificateViewerDialog.h"
#include "main/ResultsListTable.h"
#include "main/UiThreadGate.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"
#include "support/TestFiles.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"
#include "support/WindowAnswerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <openssl/objects.h>
#include <string>

namespace {

const int ThreadLimitMs = 30000;
const char* const Address = "127.0.0.1";

QStringList Row(const QString& address, const QString& subject)
{
    return {address, "443", subject, subject.isEmpty() ? "" : "06/07/2021", subject.isEmpty() ? "" : "08/09/2041",
            subject.isEmpty() ? "No SSL service running on this host" : "This SSL certificate is VALID"};
}

// A TLS 1.3 server of its own certificate, on a port of its own.
struct ViewerPeer {
    std::vector<uint8_t> der;
    std::unique_ptr<TlsPeer> server;
};

// What the viewer showed and what the main window looked like meanwhile.
struct ViewerSeen {
    QString title;
    QWidget* parent = nullptr;
    QString issuedTo;
    QString connection; // empty when the viewer shows none
    bool viewCertEnabled = true;
    QStringList path;   // the certification path from top to bottom
    QString selected;   // the path's current item
    QString trust;
    QString name;       // empty when the viewer shows none
};

}

// View Cert and the double click: the certificate the selected row keeps, in the
// viewer, from a thread of its own.
class ViewCertificateTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { Close(); }

    void eachRowShowsItsOwnCertificate();
    void doubleClickShowsTheViewerOfARowWithACertificate_data();
    void doubleClickShowsTheViewerOfARowWithACertificate();
    void aRowWithoutCertificateStartsNoViewer();
    void viewCertWithNoRowSelectedStartsNothing();
    void enterOnAKeyboardSelectedRowShowsTheViewer_data();
    void enterOnAKeyboardSelectedRowShowsTheViewer();
    void aRowShowsTheChainAndTrustOfItsScan();

private:
    // StartPeer runs a TLS 1.3 server of a certificate for subject with the extensions given.
    ViewerPeer StartPeer(const std::string& subject, std::vector<std::pair<int, std::string>> extensions = {});
    // ScanPeer scans 127.0.0.1 at the peer's port through the window and waits for its row.
    void ScanPeer(const ViewerPeer& peer);
    // An answerer that records the viewer, then closes it with its Close button.
    std::unique_ptr<WindowAnswerer> CloseViewers(QList<ViewerSeen>& seen);

    ViewerPeer m_small;
    ViewerPeer m_large;
    QTreeWidget* m_list = nullptr;
};

void ViewCertificateTest::initTestCase()
{
    m_small = StartPeer("Vantorel Viewer Test");
    // About 10100 bytes: more than the classic reply buffer holds, within what a probe takes.
    std::string names;
    for (int i = 0; i < 346; ++i)
        names += (i == 0 ? "DNS:san-" : ",DNS:san-") + std::to_string(1000 + i) + ".large.viewer.test";
    m_large = StartPeer("Vantorel Large Viewer Test", {{NID_subject_alt_name, names}});
    QVERIFY(m_large.der.size() > 10000 && m_large.der.size() < 10240);
}

void ViewCertificateTest::init()
{
    // Opening waits until the version check started with the dialog has ended, so
    // the threads started below are viewers.
    Open();
    m_list = Find<QTreeWidget>("m_resultsList");
}

ViewerPeer ViewCertificateTest::StartPeer(const std::string& subject, std::vector<std::pair<int, std::string>> extensions)
{
    CertificateRequest request;
    request.key = KeyKind::EcP256;
    request.subject = {{"CN", subject}};
    request.notBefore = UtcTime(2021, 6, 7);
    request.notAfter = UtcTime(2041, 8, 9);
    request.extensions = std::move(extensions);
    const TestCertificate certificate = TestCertificate::Make(request);
    const std::string certificateFile = FilePath(QString::fromStdString(subject + ".pem")).toStdString();
    const std::string keyFile = FilePath(QString::fromStdString(subject + ".key")).toStdString();
    certificate.WritePemFiles(certificateFile, keyFile);
    auto server = std::make_unique<TlsPeer>(
        "openssl",
        std::vector<std::string>{"s_server", "-accept", "{port}", "-www", "-quiet", "-tls1_3", "-cert",
                                 certificateFile, "-key", keyFile},
        FilePath(QString::fromStdString(subject + ".log")).toStdString());
    if (!server->IsReady())
        qFatal("openssl s_server did not start for %s", subject.c_str());
    return {certificate.Der(), std::move(server)};
}

void ViewCertificateTest::ScanPeer(const ViewerPeer& peer)
{
    Find<QLineEdit>("m_hostEdit")->setText(Address);
    Find<QLineEdit>("m_portEdit")->setText(QString::number(peer.server->Port()));
    QTest::mouseClick(Find<QPushButton>("m_startButton"), Qt::LeftButton);
    WaitForScanToEnd();
}

std::unique_ptr<WindowAnswerer> ViewCertificateTest::CloseViewers(QList<ViewerSeen>& seen)
{
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    return std::make_unique<WindowAnswerer>(WindowAnswerer::ModalWindow, [&seen, viewCert](QWidget* viewer) {
        const auto* connection = viewer->findChild<QLabel*>("m_connectionLabel");
        const auto* name = viewer->findChild<QLabel*>("m_nameLabel");
        auto* path = viewer->findChild<QTreeWidget*>("m_pathTree");
        QStringList pathTexts;
        for (QTreeWidgetItemIterator it(path); *it != nullptr; ++it)
            pathTexts << (*it)->text(0);
        seen.append({viewer->windowTitle(), viewer->parentWidget(),
                     viewer->findChild<QLabel*>("m_issuedToLabel")->text(),
                     connection ? connection->text() : QString(), viewCert->isEnabled(), pathTexts,
                     path->currentItem()->text(0), viewer->findChild<QLabel*>("m_trustLabel")->text(),
                     name->isVisible() ? name->text() : QString()});
        QTest::mouseClick(viewer->findChild<QPushButton*>("m_closeButton"), Qt::LeftButton);
    });
}

// Two ports of one address, each with its own certificate: each row shows its
// own, the large one too, though the address's cache file holds the last only.
void ViewCertificateTest::eachRowShowsItsOwnCertificate()
{
    ScanPeer(m_small);
    ScanPeer(m_large);
    QCOMPARE(m_list->topLevelItem(1)->text(2), QString("Vantorel Large Viewer Test"));
    QCOMPARE(CachedCertificate(Address), m_large.der);
    auto* viewCert = Find<QPushButton>("m_viewCertButton");

    struct Expected {
        const ViewerPeer& peer;
        const char* subject;
    };
    const Expected rows[] = {{m_small, "Vantorel Viewer Test"}, {m_large, "Vantorel Large Viewer Test"}};
    for (int row = 0; row < 2; ++row) {
        ClickList(m_list, Qt::LeftButton, RowCentre(m_list, row));
        QVERIFY(viewCert->isEnabled());
        QList<ViewerSeen> seen;
        const auto answerer = CloseViewers(seen);
        QTest::mouseClick(viewCert, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ThreadLimitMs);

        QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.1:%1").arg(rows[row].peer.server->Port()));
        QCOMPARE(seen[0].parent, &Dialog());
        QCOMPARE(seen[0].issuedTo, QString(rows[row].subject));
        // A self-signed server sends its certificate alone.
        QCOMPARE(seen[0].path, QStringList({rows[row].subject}));
        // A TLS 1.3 server refuses the classic hello; the modern one reads its certificate.
        QVERIFY2(seen[0].connection.startsWith("TLS 1.3, TLS_") && seen[0].connection.endsWith(", modern hello"),
                 qPrintable(seen[0].connection));
        QVERIFY(!seen[0].viewCertEnabled);
    }
}

void ViewCertificateTest::doubleClickShowsTheViewerOfARowWithACertificate_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("started");
    // Cells that name a subject without a certificate behind them start nothing.
    QTest::newRow("scanned row") << "" << true << true;
    QTest::newRow("subject without a certificate") << " X " << false << false;
    QTest::newRow("failed row") << "" << false << false;
}

void ViewCertificateTest::doubleClickShowsTheViewerOfARowWithACertificate()
{
    QFETCH(QString, subject);
    QFETCH(bool, shown);
    QFETCH(bool, started);
    if (shown)
        ScanPeer(m_small);
    else
        AppendListRow(m_list, Row(Address, subject));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    QVERIFY(!viewCert->isEnabled());
    const Threads before = PlainThreads();

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    DoubleClickList(m_list, RowCentre(m_list, 0));
    if (shown) {
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
        QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.1:%1").arg(m_small.server->Port()));
        QVERIFY(!seen[0].viewCertEnabled);
    }
    if (started) {
        // The ending thread enables View Cert again.
        QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ThreadLimitMs);
    } else {
        // A started viewer thread would still run: its first step waits for this thread.
        QVERIFY(ThreadsStartedSince(before).isEmpty());
        QVERIFY(!viewCert->isEnabled());
    }
    WaitForThreadsToEnd(ThreadsStartedSince(before));
    QCOMPARE(seen.size(), shown ? 1 : 0);
}

void ViewCertificateTest::aRowWithoutCertificateStartsNoViewer()
{
    AppendListRow(m_list, Row(Address, "Vantorel Viewer Test"));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));
    QVERIFY(!viewCert->isEnabled());
    // Reached without the button, as a stale click would.
    viewCert->setEnabled(true);
    const Threads before = PlainThreads();

    QTest::mouseClick(viewCert, Qt::LeftButton);
    QVERIFY(ThreadsStartedSince(before).isEmpty());
    QVERIFY(Dialog().findChild<CertificateViewerDialog*>() == nullptr);
}

void ViewCertificateTest::viewCertWithNoRowSelectedStartsNothing()
{
    AppendCertificateRow(m_list, Row(Address, "Vantorel Viewer Test"));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));
    QVERIFY(viewCert->isEnabled());
    // Clear All, enabled as after a scan, leaves nothing selected to show.
    Find<QPushButton>("m_clearButton")->setEnabled(true);
    QTest::mouseClick(Find<QPushButton>("m_clearButton"), Qt::LeftButton);
    QVERIFY(!viewCert->isEnabled());
    viewCert->setEnabled(true);
    const Threads before = PlainThreads();

    QTest::mouseClick(viewCert, Qt::LeftButton);
    QVERIFY(ThreadsStartedSince(before).isEmpty());
    QVERIFY(viewCert->isEnabled());
}

void ViewCertificateTest::enterOnAKeyboardSelectedRowShowsTheViewer_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter of the keypad") << int(Qt::Key_Enter);
}

void ViewCertificateTest::enterOnAKeyboardSelectedRowShowsTheViewer()
{
    QFETCH(int, key);
    AppendListRow(m_list, Row(Address, ""));
    ScanPeer(m_small);
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    m_list->setFocus();
    m_list->setCurrentItem(m_list->topLevelItem(0));
    QVERIFY(!viewCert->isEnabled());
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->currentItem(), m_list->topLevelItem(1));
    QVERIFY(viewCert->isEnabled());

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    const Threads before = PlainThreads();
    QTest::keyClick(m_list, Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
    QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.1:%1").arg(m_small.server->Port()));
    WaitForThreadsToEnd(ThreadsStartedSince(before));
    // Enter is the list's: the default button started no scan.
    QVERIFY(!Dialog().property("scanning").toBool());
    QCOMPARE(m_list->topLevelItemCount(), 2);
}

// A row keeps the chain and trust of the scan that filled it and hands them to
// the viewer, whose path has the leaf at the bottom, selected.
void ViewCertificateTest::aRowShowsTheChainAndTrustOfItsScan()
{
    ScanResult result;
    result.addressText = "127.0.0.7";
    result.target.port = 8443;
    result.statusText = "This SSL certificate is VALID";
    result.chain = NamedChainDer({"chain.viewer.test", "Vantorel Test Intermediate", "Vantorel Test Root"});
    result.certificate = result.chain.front();
    result.facts = DescribeCertificate(result.certificate.data(), result.certificate.size(), UtcTime(2030, 1, 1));
    result.trust = CertificateTrust{false, "self-signed certificate in certificate chain", true, "chain.viewer.test"};
    result.probe = ProbeKind::Modern;
    ResultsListTable table(qobject_cast<CEnhancedListCtrl*>(m_list), std::make_shared<UiThreadGate>());
    const int row = table.AppendScanRow(FinishedRow(result));
    table.FinishScanRow(row, result);

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    DoubleClickList(m_list, RowCentre(m_list, row));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
    QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.7:8443"));
    QCOMPARE(seen[0].path, QStringList({"Vantorel Test Root", "Vantorel Test Intermediate", "chain.viewer.test"}));
    QCOMPARE(seen[0].selected, QString("chain.viewer.test"));
    QCOMPARE(seen[0].issuedTo, QString("chain.viewer.test"));
    QCOMPARE(seen[0].connection, QString("modern hello"));
    QCOMPARE(seen[0].trust, QString("Not trusted: self-signed certificate in certificate chain"));
    QCOMPARE(seen[0].name, QString("Names chain.viewer.test"));
    QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>("m_viewCertButton")->isEnabled(), ThreadLimitMs);
}

QTEST_MAIN(ViewCertificateTest)
#include "ViewCertificateTest.moc"
