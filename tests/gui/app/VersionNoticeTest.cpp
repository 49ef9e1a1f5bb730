/*
 * Tests the main dialog's version label against a local HTTP server whose reply each row sets.
 * OpenDialogAfterCheck sets the reply, opens the dialog through MainDialogFixture, and checks that
 * one more request reached the server, so the label is read only after the check. The label shows
 * the notice for any published version that differs from the build's. It stays empty for an equal
 * version, a missing product or an error status, and keeps markup as plain text. A click opens the
 * product page maximised whether or not the label has text.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingDesktopOpener.h"
#include "support/VersionServerEnvironment.h"

#include "BuildSettings.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <string>

namespace {

// Builds the XML the server returns: one product whose version is the given text, inserted without
// escaping so markup rows reach the dialog as-is.
std::string VersionDocument(const std::string& version)
{
    return "<?xml version=\"1.0\"?>\n<products>\n"
           "<product><name>Vantorel</name><version>" + version + "</version></product>\n"
           "</products>\n";
}

}

// The version label of the main dialog as the version check fills it from a
// local version server, and what a click on it opens.
class VersionNoticeTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    // Each row opens its own dialog, so closing after every row starts the next one fresh.
    void cleanup() { Close(); }

    void labelShowsTheNoticeOnlyForAnotherVersion_data();
    void labelShowsTheNoticeOnlyForAnotherVersion();
    void clickOnTheLabelOpensTheProductPage_data();
    void clickOnTheLabelOpensTheProductPage();

private:
    // OpenDialogAfterCheck opens the main dialog against a server that answers
    // with reply; opening waits until its version check has ended.
    void OpenDialogAfterCheck(const HttpReply& reply);
    QLabel* VersionLabel() const { return Find<QLabel>("m_versionLink"); }

    LocalHttpServer m_server;
    // Declared after m_server because members start in declaration order, and this line reads the
    // server's address.
    VersionServerEnvironment m_environment{m_server.Address().c_str()};
};

void VersionNoticeTest::OpenDialogAfterCheck(const HttpReply& reply)
{
    // Counting requests before and after Open shows that the check sent exactly one request while
    // the dialog opened.
    const std::size_t requestsBefore = m_server.Requests().size();
    m_server.SetReply(reply);
    Open();
    QCOMPARE(m_server.Requests().size(), requestsBefore + 1);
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
    // No newer-or-older comparison is made: 5.0 differs from the build's version, so it is
    // announced like 6.1.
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
    // Plain text format keeps <b>7</b> from being rendered as bold.
    QCOMPARE(VersionLabel()->textFormat(), Qt::PlainText);
    // rfind starting at position 0 can only match at the very start, so the latest request must
    // begin with this GET line.
    QCOMPARE(m_server.Requests().back().rfind("GET /product_versions.xml HTTP/1.1\r\n", 0), std::size_t{0});
}

void VersionNoticeTest::clickOnTheLabelOpensTheProductPage_data()
{
    QTest::addColumn<QString>("publishedVersion");
    QTest::addColumn<bool>("labelEmpty");

    // A click on the empty label still opens the page; both rows expect the same single request.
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

    // Exactly one request is expected, opening the product page maximised, and the dialog stays
    // visible afterwards.
    const QList<RecordingDesktopOpener::Request> expected{
        {RecordingDesktopOpener::AddressMaximised, QString(ProductWebPage)}};
    QCOMPARE(opener.Requests(), expected);
    QVERIFY(Dialog().isVisible());
}

QTEST_MAIN(VersionNoticeTest)
#include "VersionNoticeTest.moc"
