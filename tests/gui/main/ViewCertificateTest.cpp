#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "dialogs/CertificateViewerDialog.h"
#include "cert/CertificateCache.h"
#include "support/TestCertificate.h"
#include "support/WindowAnswerer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

const int ThreadLimitMs = 30000;
const char* const Address = "127.0.0.1";

std::vector<uint8_t> ViewerTestCertificate()
{
    CertificateRequest request;
    request.key = KeyKind::EcP256;
    request.subject = {{"CN", "Vantorel Viewer Test"}};
    request.notBefore = UtcTime(2021, 6, 7);
    request.notAfter = UtcTime(2041, 8, 9);
    return TestCertificate::Make(request).Der();
}

QStringList Row(const QString& address, const QString& subject)
{
    return {address, "443", subject, subject.isEmpty() ? "" : "06/07/2021", subject.isEmpty() ? "" : "08/09/2041",
            subject.isEmpty() ? "No SSL service running on this host" : "This SSL certificate is VALID"};
}

// What the viewer showed and what the main window looked like meanwhile.
struct ViewerSeen {
    QString title;
    QWidget* parent = nullptr;
    QString issuedTo;
    bool viewCertEnabled = true;
};

}

// View Cert and the double click: the cached certificate of the selected row's
// address in the viewer, from a thread of its own.
class ViewCertificateTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { Close(); }

    void viewCertShowsTheCachedCertificateOfTheSelectedRow();
    void doubleClickShowsTheViewerForAnySubject_data();
    void doubleClickShowsTheViewerForAnySubject();
    void nothingToShowShowsNothingAndEnablesViewCert_data();
    void nothingToShowShowsNothingAndEnablesViewCert();
    void viewCertWithNoRowSelectedStartsNothing();

private:
    // An answerer that records the viewer, then closes it with its Close button.
    std::unique_ptr<WindowAnswerer> CloseViewers(QList<ViewerSeen>& seen);

    std::vector<uint8_t> m_certificate;
    QTreeWidget* m_list = nullptr;
};

void ViewCertificateTest::initTestCase()
{
    m_certificate = ViewerTestCertificate();
}

void ViewCertificateTest::init()
{
    QVERIFY(WriteCertificateCache(Address, m_certificate.data(), static_cast<int>(m_certificate.size())) == 1);
    // Opening waits until the version check started with the dialog has ended, so
    // the threads started below are viewers.
    Open();
    m_list = Find<QTreeWidget>("m_resultsList");
}

std::unique_ptr<WindowAnswerer> ViewCertificateTest::CloseViewers(QList<ViewerSeen>& seen)
{
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    return std::make_unique<WindowAnswerer>(WindowAnswerer::ModalWindow, [&seen, viewCert](QWidget* viewer) {
        seen.append({viewer->windowTitle(), viewer->parentWidget(),
                     viewer->findChild<QLabel*>("m_issuedToLabel")->text(), viewCert->isEnabled()});
        QTest::mouseClick(viewer->findChild<QPushButton*>("m_closeButton"), Qt::LeftButton);
    });
}

void ViewCertificateTest::viewCertShowsTheCachedCertificateOfTheSelectedRow()
{
    AppendListRow(m_list, Row("127.0.0.2", "Another Server"));
    AppendListRow(m_list, Row(Address, "Vantorel Viewer Test"));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 1));
    QVERIFY(viewCert->isEnabled());

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    QTest::mouseClick(viewCert, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ThreadLimitMs);

    QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.1"));
    QCOMPARE(seen[0].parent, &Dialog());
    QCOMPARE(seen[0].issuedTo, QString("Vantorel Viewer Test"));
    QVERIFY(!seen[0].viewCertEnabled);
}

void ViewCertificateTest::doubleClickShowsTheViewerForAnySubject_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("shown");
    QTest::newRow("scanned row") << "Vantorel Viewer Test" << true;
    QTest::newRow("subject of one character") << " X " << true;
    QTest::newRow("failed row") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
}

void ViewCertificateTest::doubleClickShowsTheViewerForAnySubject()
{
    QFETCH(QString, subject);
    QFETCH(bool, shown);
    AppendListRow(m_list, Row(Address, subject));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    QVERIFY(!viewCert->isEnabled());
    const Threads before = PlainThreads();

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    DoubleClickList(m_list, RowCentre(m_list, 0));
    if (shown) {
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, ThreadLimitMs);
        QCOMPARE(seen[0].title, QString("SSL Certificate of 127.0.0.1"));
        QVERIFY(!seen[0].viewCertEnabled);
        // The ending thread enables View Cert even where a click would not have.
        QTRY_VERIFY_WITH_TIMEOUT(viewCert->isEnabled(), ThreadLimitMs);
    } else {
        // A started viewer thread would still run: its first step waits for this thread.
        QVERIFY(ThreadsStartedSince(before).isEmpty());
        QVERIFY(!viewCert->isEnabled());
    }
    WaitForThreadsToEnd(ThreadsStartedSince(before));
    QCOMPARE(seen.size(), shown ? 1 : 0);
}

void ViewCertificateTest::nothingToShowShowsNothingAndEnablesViewCert_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("cacheFile");
    QTest::newRow("no cache file") << "127.0.0.9" << QByteArray();
    QTest::newRow("empty cache file") << "127.0.0.9" << QByteArray("");
    QTest::newRow("no certificate") << "127.0.0.9" << QByteArray("\x30\x03garbage");
    QTest::newRow("longer than is read") << "127.0.0.9" << QByteArray(12000, '\x30');
}

void ViewCertificateTest::nothingToShowShowsNothingAndEnablesViewCert()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, cacheFile);
    const std::string cachePath = CertificateCacheFolder() + address.toStdString() + ".cert";
    std::remove(cachePath.c_str());
    if (!cacheFile.isNull()) {
        QCOMPARE(WriteCertificateCache(address.toStdString(), reinterpret_cast<const uint8_t*>(cacheFile.constData()),
                                       static_cast<int>(cacheFile.size())),
                 1);
    }
    AppendListRow(m_list, Row(address, "Vantorel Viewer Test"));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));
    QVERIFY(viewCert->isEnabled());
    const Threads before = PlainThreads();

    QList<ViewerSeen> seen;
    const auto answerer = CloseViewers(seen);
    QTest::mouseClick(viewCert, Qt::LeftButton);
    const Threads viewer = ThreadsStartedSince(before);
    QVERIFY(!viewer.isEmpty());
    WaitForThreadsToEnd(viewer);
    QVERIFY(viewCert->isEnabled());
    QCOMPARE(seen.size(), 0);
    QVERIFY(Dialog().findChild<CertificateViewerDialog*>() == nullptr);
}

void ViewCertificateTest::viewCertWithNoRowSelectedStartsNothing()
{
    AppendListRow(m_list, Row(Address, "Vantorel Viewer Test"));
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));
    QVERIFY(viewCert->isEnabled());
    // Clear All, enabled as after a scan, leaves View Cert enabled with nothing selected to show.
    Find<QPushButton>("m_clearButton")->setEnabled(true);
    QTest::mouseClick(Find<QPushButton>("m_clearButton"), Qt::LeftButton);
    QVERIFY(viewCert->isEnabled());
    const Threads before = PlainThreads();

    QTest::mouseClick(viewCert, Qt::LeftButton);
    QVERIFY(ThreadsStartedSince(before).isEmpty());
    QVERIFY(viewCert->isEnabled());
}

QTEST_MAIN(ViewCertificateTest)
#include "ViewCertificateTest.moc"
