#include "dialogs/CertificateViewerDialog.h"
#include "support/TestCertificate.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <openssl/obj_mac.h>

#include <functional>
#include <vector>

namespace {

std::vector<unsigned char> ServerCertificate()
{
    CertificateRequest request;
    request.key = KeyKind::EcP256;
    request.notBefore = UtcTime(2013, 3, 5, 23, 30);
    request.notAfter = UtcTime(2033, 3, 5, 23, 30);
    request.subject = {{"O", "Prüfstelle"}, {"CN", "zürich.example.test"}};
    request.issuer = {{"CN", "<b>Vantorel</b> Test CA"}};
    request.extensions = {
        {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
        {NID_info_access, "OCSP;URI:http://ocsp.example.test/,caIssuers;URI:http://ca.example.test/ca.crt"},
    };
    return TestCertificate::Make(request).Der();
}

CertificateDetails ServerDetails()
{
    const std::vector<unsigned char> der = ServerCertificate();
    return ReadCertificateDetails(der.data(), static_cast<int>(der.size())).value();
}

// Runs ShowCertificateDialog and hands whatever modal window it opens to
// inspect, which must close it; returns whether a window was opened at all.
bool RunShowCertificateDialog(QWidget* parent, const std::vector<unsigned char>& bytes, int count,
                              const std::function<void(QWidget*)>& inspect)
{
    bool opened = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            watcher.stop();
            opened = true;
            inspect(modal);
        }
    });
    watcher.start(10);
    ShowCertificateDialog(parent, "127.0.0.1", "", bytes.empty() ? nullptr : bytes.data(), count);
    return opened;
}

QTreeWidgetItem* FieldItem(QTreeWidget* list, const QString& name)
{
    const auto items = list->findItems(name, Qt::MatchExactly, 0);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

class CertificateViewerDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensModallyWithTitleAndGeneralPageAndClosesWithClose();
    void showsNothingForBytesThatAreNoCertificate_data();
    void showsNothingForBytesThatAreNoCertificate();
    void selectingAFieldShowsItsFullValue_data();
    void selectingAFieldShowsItsFullValue();
    void offersNothingToEditOrImport();
};

void CertificateViewerDialogTest::opensModallyWithTitleAndGeneralPageAndClosesWithClose()
{
    QWidget mainWindow;
    mainWindow.show();
    const std::vector<unsigned char> der = ServerCertificate();
    QString title;
    QWidget* parent = nullptr;
    QStringList general;
    QStringList tabs;
    const bool opened = RunShowCertificateDialog(&mainWindow, der, static_cast<int>(der.size()), [&](QWidget* dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        for (const char* name : {"m_issuedToLabel", "m_issuedByLabel", "m_validFromLabel", "m_validToLabel"})
            general << dialog->findChild<QLabel*>(name)->text();
        auto* tabWidget = dialog->findChild<QTabWidget*>("m_tabs");
        for (int i = 0; i < tabWidget->count(); ++i)
            tabs << tabWidget->tabText(i);
        QTest::mouseClick(dialog->findChild<QPushButton*>("m_closeButton"), Qt::LeftButton);
    });

    QVERIFY(opened);
    QCOMPARE(title, QString("SSL Certificate of 127.0.0.1"));
    QCOMPARE(parent, &mainWindow);
    QCOMPARE(tabs, QStringList({"General", "Details"}));
    QCOMPARE(general, QStringList({"zürich.example.test", "<b>Vantorel</b> Test CA", "2013-03-05 23:30:00 UTC",
                                   "2033-03-05 23:30:00 UTC"}));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void CertificateViewerDialogTest::showsNothingForBytesThatAreNoCertificate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    const std::vector<unsigned char> der = ServerCertificate();
    const QByteArray certificate(reinterpret_cast<const char*>(der.data()), static_cast<int>(der.size()));
    QTest::newRow("no bytes") << QByteArray() << 0;
    QTest::newRow("garbage") << QByteArray("\xDE\xAD\xBE\xEF not a certificate") << 22;
    QTest::newRow("cut short") << certificate.left(certificate.size() / 2) << static_cast<int>(certificate.size() / 2);
    QTest::newRow("count of zero") << certificate << 0;
}

void CertificateViewerDialogTest::showsNothingForBytesThatAreNoCertificate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QWidget mainWindow;
    mainWindow.show();
    const std::vector<unsigned char> input(bytes.begin(), bytes.end());
    const bool opened = RunShowCertificateDialog(&mainWindow, input, count, [](QWidget* dialog) { dialog->close(); });
    QVERIFY(!opened);
    QVERIFY(mainWindow.findChild<CertificateViewerDialog*>() == nullptr);
}

void CertificateViewerDialogTest::selectingAFieldShowsItsFullValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("listValue");
    QTest::addColumn<QString>("fullValue");
    QTest::newRow("version") << "Version" << "V3" << "V3";
    QTest::newRow("subject") << "Subject" << "CN = zürich.example.test, O = Prüfstelle"
                             << "CN = zürich.example.test, O = Prüfstelle";
    QTest::newRow("public key") << "Public key" << "EC (256 bits, prime256v1)" << "EC (256 bits, prime256v1)";
    QTest::newRow("alternative names") << "X509v3 Subject Alternative Name" << "DNS:localhost, IP Address:127.0.0.1"
                                       << "DNS:localhost, IP Address:127.0.0.1";
    QTest::newRow("several lines on one line in the list")
        << "Authority Information Access"
        << "OCSP - URI:http://ocsp.example.test/ CA Issuers - URI:http://ca.example.test/ca.crt"
        << "OCSP - URI:http://ocsp.example.test/\nCA Issuers - URI:http://ca.example.test/ca.crt";
}

void CertificateViewerDialogTest::selectingAFieldShowsItsFullValue()
{
    QFETCH(QString, field);
    QFETCH(QString, listValue);
    QFETCH(QString, fullValue);
    CertificateViewerDialog dialog(nullptr, "viewer", ServerDetails(), "");
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>("m_tabs");
    tabs->setCurrentIndex(1);
    auto* list = dialog.findChild<QTreeWidget*>("m_fieldList");
    auto* valueText = dialog.findChild<QPlainTextEdit*>("m_fieldValueText");
    QCOMPARE(valueText->toPlainText(), QString("V3"));

    QTreeWidgetItem* item = FieldItem(list, field);
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(1), listValue);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentItem(), item);
    QCOMPARE(valueText->toPlainText(), fullValue);
}

void CertificateViewerDialogTest::offersNothingToEditOrImport()
{
    CertificateViewerDialog dialog(nullptr, "viewer", ServerDetails(), "");
    dialog.show();
    const auto buttons = dialog.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->objectName(), QString("m_closeButton"));
    QVERIFY(dialog.findChild<QPlainTextEdit*>("m_fieldValueText")->isReadOnly());
    QCOMPARE(dialog.findChild<QTreeWidget*>("m_fieldList")->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (auto* label : dialog.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText || label->objectName().isEmpty(), qPrintable(label->objectName()));
}

QTEST_MAIN(CertificateViewerDialogTest)
#include "CertificateViewerDialogTest.moc"
