#include "support/DialogTestSupport.h"

#include "main/CMirelundDlg.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingDesktopOpener.h"
#include "support/VersionServerEnvironment.h"

#include "BuildSettings.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace {

std::string VersionDocument(const std::string& version)
{
    return "<?xml version=\"1.0\"?>\n<products>\n"
           "<product><name>Vantorel</name><version>" + version + "</version></product>\n"
           "</products>\n";
}

}

// The version label of the main dialog as the version check fills it from a
// local version server, and what a click on it opens.
class VersionNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void labelShowsTheNoticeOnlyForAnotherVersion_data();
    void labelShowsTheNoticeOnlyForAnotherVersion();
    void clickOnTheLabelOpensTheProductPage_data();
    void clickOnTheLabelOpensTheProductPage();

private:
    // OpenDialogAfterCheck opens the main dialog against a server that answers
    // with reply, and waits until its version check has ended.
    void OpenDialogAfterCheck(const HttpReply& reply);
    QLabel* VersionLabel() const { return FindControl<QLabel>(*m_dialog, "m_versionLink"); }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<LocalHttpServer> m_server = std::make_unique<LocalHttpServer>();
    std::unique_ptr<VersionServerEnvironment> m_environment;
    // A dialog whose check the server keeps waiting, and the shares of the gate a
    // dialog holds once its check has ended.
    std::unique_ptr<CMirelundDlg> m_waitingDialog;
    long m_sharesWithoutCheck = 0;
    std::unique_ptr<CMirelundDlg> m_dialog;
};

void VersionNoticeTest::initTestCase()
{
    QVERIFY(m_settingsFolder.isValid());
    UseTemporarySettingsFolder(m_settingsFolder.path());
    m_environment = std::make_unique<VersionServerEnvironment>(m_server->Address().c_str());

    m_server->SetReply(SilentReply());
    m_waitingDialog = std::make_unique<CMirelundDlg>();
    QTRY_COMPARE(m_server->Requests().size(), std::size_t{1});
    m_sharesWithoutCheck = m_waitingDialog->WorkerGate().use_count() - 1;
}

void VersionNoticeTest::cleanupTestCase()
{
    // Ending the server ends the held request, and with it the waiting check.
    m_server.reset();
    QTRY_COMPARE(m_waitingDialog->WorkerGate().use_count(), m_sharesWithoutCheck);
    m_waitingDialog.reset();
}

void VersionNoticeTest::cleanup()
{
    m_dialog.reset();
}

void VersionNoticeTest::OpenDialogAfterCheck(const HttpReply& reply)
{
    const std::size_t requestsBefore = m_server->Requests().size();
    m_server->SetReply(reply);
    m_dialog = std::make_unique<CMirelundDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTRY_COMPARE(m_server->Requests().size(), requestsBefore + 1);
    // The check's thread holds a share of the dialog's gate until it ends.
    QTRY_COMPARE(m_dialog->WorkerGate().use_count(), m_sharesWithoutCheck);
}

void VersionNoticeTest::labelShowsTheNoticeOnlyForAnotherVersion_data()
{
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("labelText");

    QTest::newRow("same version") << QByteArray("HTTP/1.1 200 OK")
                                  << QByteArray::fromStdString(VersionDocument("6.0")) << QString();
    QTest::newRow("newer version") << QByteArray("HTTP/1.1 200 OK")
                                   << QByteArray::fromStdString(VersionDocument("6.1"))
                                   << QString("New Version 6.1 is Available, Download Now");
    QTest::newRow("older version is announced too") << QByteArray("HTTP/1.1 200 OK")
                                                    << QByteArray::fromStdString(VersionDocument("5.0"))
                                                    << QString("New Version 5.0 is Available, Download Now");
    QTest::newRow("document without the product") << QByteArray("HTTP/1.1 200 OK")
                                                  << QByteArray("<products></products>") << QString();
    QTest::newRow("error page") << QByteArray("HTTP/1.1 404 Not Found") << QByteArray("<h1>Not Found</h1>")
                                << QString();
    // Markup from the network stays plain text in the label.
    QTest::newRow("markup in the version") << QByteArray("HTTP/1.1 200 OK")
                                           << QByteArray::fromStdString(VersionDocument("<b>7</b>"))
                                           << QString("New Version <b>7</b> is Available, Download Now");
}

void VersionNoticeTest::labelShowsTheNoticeOnlyForAnotherVersion()
{
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, body);
    QFETCH(QString, labelText);

    OpenDialogAfterCheck(AnswerReply(body.toStdString(), statusLine.toStdString()));

    QCOMPARE(VersionLabel()->text(), labelText);
    QCOMPARE(VersionLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(m_server->Requests().back().rfind("GET /product_versions.xml HTTP/1.1\r\n", 0), std::size_t{0});
}

void VersionNoticeTest::clickOnTheLabelOpensTheProductPage_data()
{
    QTest::addColumn<QString>("publishedVersion");
    QTest::addColumn<bool>("labelEmpty");

    QTest::newRow("empty label") << "6.0" << true;
    QTest::newRow("label with the notice") << "6.1" << false;
}

void VersionNoticeTest::clickOnTheLabelOpensTheProductPage()
{
    QFETCH(QString, publishedVersion);
    QFETCH(bool, labelEmpty);
    RecordingDesktopOpener opener;

    OpenDialogAfterCheck(AnswerReply(VersionDocument(publishedVersion.toStdString())));
    QCOMPARE(VersionLabel()->text().isEmpty(), labelEmpty);
    QTest::mouseClick(VersionLabel(), Qt::LeftButton);

    const QList<RecordingDesktopOpener::Request> expected{
        {RecordingDesktopOpener::AddressMaximised, QString(ProductWebPage)}};
    QCOMPARE(opener.Requests(), expected);
    QVERIFY(m_dialog->isVisible());
}

QTEST_MAIN(VersionNoticeTest)
#include "VersionNoticeTest.moc"
