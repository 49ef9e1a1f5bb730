/*
 * Tests the certificate viewer dialog. It builds certificates, opens the dialog either directly or
 * through ShowCertificateDialog, finds its widgets by object name, and checks the General page,
 * field list, certification path, trust lines and export. RunShowCertificateDialog polls for the
 * modal window with a timer while ShowCertificateDialog runs, so each inspect callback must close
 * the window it is handed. Expected PEM comes from running the openssl command on the same DER, so
 * the export tests need that program to start. ThreeCertificates builds one chain that every test
 * shares, export choices come from a ScriptedExportChooser set up before Export is clicked, and
 * message boxes are recorded by a MessageBoxCatcher.
 */
#include "dialogs/CertificateExportChooser.h"
#include "dialogs/CertificateViewerDialog.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScriptedChooser.h"
#include "support/TestCertificate.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <openssl/obj_mac.h>

#include <functional>
#include <vector>

namespace {

// Builds one EC P-256 certificate with non-ASCII subject values, markup in the issuer name, and
// alternative-name and information-access extensions. The opening test expects its validity bounds
// on the General page as "2013-03-05 23:30:00 UTC" and "2033-03-05 23:30:00 UTC".
std::vector<unsigned char> ServerCertificate()
{
    CertificateRequest request;
    request.key = KeyKind::EcP256;
    request.notBefore = UtcTime(2013, 3, 5, 23, 30);
    request.notAfter = UtcTime(2033, 3, 5, 23, 30);
    request.subject = {{"O", "Prüfstelle"}, {"CN", "zürich.example.test"}};
    // The tags in the issuer name make a label that renders rich text differ from the literal
    // "<b>Vantorel</b> Test CA" the tests expect.
    request.issuer = {{"CN", "<b>Vantorel</b> Test CA"}};
    // Two information-access entries give a value the field list shows on one line and the value
    // pane shows on two lines, as the "several lines on one line in the list" row checks.
    request.extensions = {
        {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
        {NID_info_access, "OCSP;URI:http://ocsp.example.test/,caIssuers;URI:http://ca.example.test/ca.crt"},
    };
    return TestCertificate::Make(request).Der();
}

// A chain of three as a server sends it: leaf, intermediate, root.
const std::vector<std::string> ChainNames = {"chain.viewer.test", "Vantorel Test Intermediate", "Vantorel Test Root"};

// The chain is built on the first call and kept in a function-local static, so data functions and
// test functions always see the same bytes. This matters because expected export bytes are
// computed in one call and compared with what the dialog exports from another.
const CertificateChain& ThreeCertificates()
{
    static const CertificateChain chain = NamedChainDer(ChainNames);
    return chain;
}

QByteArray Bytes(const CertificateBytes& der)
{
    // der.size() is unsigned and qsizetype is signed, so the length is cast explicitly.
    return QByteArray(reinterpret_cast<const char*>(der.data()), static_cast<qsizetype>(der.size()));
}

// The PEM of a DER certificate as the openssl command writes it.
QByteArray OpensslPem(const CertificateBytes& der)
{
    // openssl reads the DER on standard input and writes PEM on standard output.
    QProcess openssl;
    openssl.start("openssl", {"x509", "-inform", "DER", "-outform", "PEM"});
    openssl.write(Bytes(der));
    // Closing the write channel gives openssl end of input; without it openssl would keep waiting
    // and waitForFinished would run out its 30 seconds.
    openssl.closeWriteChannel();
    // On a timeout or a nonzero exit, the returned marker text is not PEM, so the export
    // comparison fails showing that text.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return "openssl failed";
    return openssl.readAllStandardOutput();
}

// The texts of the certification path from top to bottom, and its current item's text.
QStringList PathTexts(QTreeWidget* path)
{
    QStringList texts;
    // The iterator walks depth first and parents before children, so the nested chain root →
    // intermediate → leaf comes out in that order.
    for (QTreeWidgetItemIterator it(path); *it != nullptr; ++it)
        texts << (*it)->text(0);
    return texts;
}

QTreeWidgetItem* PathItem(QTreeWidget* path, const QString& text)
{
    // MatchRecursive is needed because every certificate below the root is a child item, not a
    // top-level one. The first exact match is returned, or nullptr when none exists.
    const auto items = path->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return items.isEmpty() ? nullptr : items.first();
}

void ClickPathItem(QTreeWidget* path, const QString& text)
{
    QTreeWidgetItem* item = PathItem(path, text);
    // A failed QVERIFY returns only from this helper; the failure is still recorded for the
    // running test.
    QVERIFY(item != nullptr);
    // Scrolling first puts the item inside the viewport, so its visual rectangle is a point the
    // click can hit.
    path->scrollToItem(item);
    QTest::mouseClick(path->viewport(), Qt::LeftButton, {}, path->visualItemRect(item).center());
    // Confirms the click selected this item rather than just landing somewhere in the viewport.
    QCOMPARE(path->currentItem(), item);
}

using ScriptedExportChooser = ScriptedChooser<CertificateExportChooser, CertificateExportChoice>;

// Runs ShowCertificateDialog and hands whatever modal window it opens to
// inspect, which must close it; returns whether a window was opened at all.
bool RunShowCertificateDialog(QWidget* parent, const CertificateChain& chain,
                              const std::function<void(QWidget*)>& inspect)
{
    bool opened = false;
    QTimer watcher;
    // The timer keeps firing while ShowCertificateDialog has its modal window open. Stopping it
    // before inspect runs keeps a later timeout from calling inspect a second time.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            watcher.stop();
            opened = true;
            inspect(modal);
        }
    });
    watcher.start(10);
    ShowCertificateDialog(parent, "127.0.0.1", "", chain, std::nullopt);
    return opened;
}

QTreeWidgetItem* FieldItem(QTreeWidget* list, const QString& name)
{
    // Searches only top-level items, because the field list is flat.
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
    void pathShowsTheChainTopmostFirstWithTheLeafSelected();
    void selectingACertificateShowsItsPages();
    void showsWhatTheScanMadeOfTheChain_data();
    void showsWhatTheScanMadeOfTheChain();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void exportThatCannotBeWrittenTellsTheUser();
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
    // {der} is a chain of one certificate.
    const bool opened = RunShowCertificateDialog(&mainWindow, {der}, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        // Each lookup assumes the named label exists, so a renamed object makes findChild return
        // null here.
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
    // The issuer appears with its tags as literal text, and the dates appear in UTC with seconds.
    QCOMPARE(general, QStringList({"zürich.example.test", "<b>Vantorel</b> Test CA", "2013-03-05 23:30:00 UTC",
                                   "2033-03-05 23:30:00 UTC"}));
    // No modal widget is left after the callback, so clicking Close ended the dialog.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Every row must keep ShowCertificateDialog from opening any window. The last row shows that a
// good root does not make up for a leaf that cannot be read.
void CertificateViewerDialogTest::showsNothingForBytesThatAreNoCertificate_data()
{
    QTest::addColumn<QList<QByteArray>>("chain");
    const QByteArray certificate = Bytes(ServerCertificate());
    const QByteArray root = Bytes(ThreeCertificates().back());
    QTest::newRow("no certificates") << QList<QByteArray>();
    QTest::newRow("no bytes") << QList<QByteArray>{QByteArray()};
    QTest::newRow("garbage") << QList<QByteArray>{"\xDE\xAD\xBE\xEF not a certificate"};
    // Half the DER bytes of a valid certificate, so the encoding ends partway through.
    QTest::newRow("cut short") << QList<QByteArray>{certificate.left(certificate.size() / 2)};
    QTest::newRow("garbage leaf before a good root") << QList<QByteArray>{"not a certificate", root};
}

void CertificateViewerDialogTest::showsNothingForBytesThatAreNoCertificate()
{
    QFETCH(QList<QByteArray>, chain);
    QWidget mainWindow;
    mainWindow.show();
    CertificateChain input;
    for (const QByteArray& bytes : chain)
        input.emplace_back(bytes.begin(), bytes.end());
    // The callback closes any window that does appear, so a failing row reports the failure
    // instead of waiting for the window to close.
    const bool opened = RunShowCertificateDialog(&mainWindow, input, [](QWidget* dialog) { dialog->close(); });
    QVERIFY(!opened);
    // Beyond no modal window, no viewer dialog may be left as a child of the main window.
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
    CertificateViewerDialog dialog(nullptr, "viewer", {ServerCertificate()}, std::nullopt, "");
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>("m_tabs");
    // Index 1 is the Details tab, following the "General", "Details" order the first test checks.
    tabs->setCurrentIndex(1);
    auto* list = dialog.findChild<QTreeWidget*>("m_fieldList");
    auto* valueText = dialog.findChild<QPlainTextEdit*>("m_fieldValueText");
    // Before any click, the value pane already shows "V3", the Version field's value.
    QCOMPARE(valueText->toPlainText(), QString("V3"));

    QTreeWidgetItem* item = FieldItem(list, field);
    QVERIFY(item != nullptr);
    // Column 1 holds the list's one-line form; for information access, the newline of the full
    // value becomes a space.
    QCOMPARE(item->text(1), listValue);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentItem(), item);
    QCOMPARE(valueText->toPlainText(), fullValue);
}

void CertificateViewerDialogTest::offersNothingToEditOrImport()
{
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), std::nullopt, "");
    dialog.show();
    QStringList buttons;
    for (const auto* button : dialog.findChildren<QPushButton*>())
        buttons << button->objectName();
    // Sorting makes the comparison independent of the order in which the buttons were created.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"m_closeButton", "m_exportButton"}));
    QCOMPARE(dialog.findChild<QTreeWidget*>("m_pathTree")->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(dialog.findChild<QPlainTextEdit*>("m_fieldValueText")->isReadOnly());
    QCOMPARE(dialog.findChild<QTreeWidget*>("m_fieldList")->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Every named label must use plain text, so markup from certificate fields is shown literally;
    // labels without an object name are exempt.
    for (auto* label : dialog.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText || label->objectName().isEmpty(), qPrintable(label->objectName()));
}

void CertificateViewerDialogTest::pathShowsTheChainTopmostFirstWithTheLeafSelected()
{
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), std::nullopt, "");
    dialog.show();
    auto* path = dialog.findChild<QTreeWidget*>("m_pathTree");
    // The chain is passed leaf first, yet the tree lists it root first.
    QCOMPARE(PathTexts(path), QStringList({"Vantorel Test Root", "Vantorel Test Intermediate", "chain.viewer.test"}));
    // Each certificate hangs under its issuer, all of them in sight.
    QCOMPARE(path->topLevelItemCount(), 1);
    QTreeWidgetItem* leaf = PathItem(path, "chain.viewer.test");
    QCOMPARE(leaf->parent(), PathItem(path, "Vantorel Test Intermediate"));
    // Both ancestors are expanded, so the leaf is visible without the user opening anything.
    QVERIFY(leaf->parent()->isExpanded() && leaf->parent()->parent()->isExpanded());
    QCOMPARE(path->currentItem(), leaf);
    QVERIFY(leaf->isSelected());
    // The General page describes the selected leaf.
    QCOMPARE(dialog.findChild<QLabel*>("m_issuedToLabel")->text(), QString("chain.viewer.test"));
}

void CertificateViewerDialogTest::selectingACertificateShowsItsPages()
{
    // The connection text is shown unchanged in m_connectionLabel whichever certificate is
    // selected.
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), std::nullopt, "TLS 1.2, modern hello");
    dialog.show();
    auto* path = dialog.findChild<QTreeWidget*>("m_pathTree");
    auto* fields = dialog.findChild<QTreeWidget*>("m_fieldList");
    const auto general = [&dialog] {
        QStringList texts;
        for (const char* name : {"m_issuedToLabel", "m_issuedByLabel", "m_connectionLabel"})
            texts << dialog.findChild<QLabel*>(name)->text();
        return texts;
    };

    ClickPathItem(path, "Vantorel Test Intermediate");
    // Selecting a certificate refills both pages: the labels and the field list now describe the
    // intermediate.
    QCOMPARE(general(), QStringList({"Vantorel Test Intermediate", "Vantorel Test Root", "TLS 1.2, modern hello"}));
    QCOMPARE(FieldItem(fields, "Subject")->text(1), QString("CN = Vantorel Test Intermediate"));
    QCOMPARE(FieldItem(fields, "Serial number")->text(1), QString("02"));

    ClickPathItem(path, "Vantorel Test Root");
    // The root is issued by itself, so "issued to" and "issued by" are equal.
    QCOMPARE(general(), QStringList({"Vantorel Test Root", "Vantorel Test Root", "TLS 1.2, modern hello"}));
    QCOMPARE(FieldItem(fields, "Subject")->text(1), QString("CN = Vantorel Test Root"));
    // The value pane follows the new list, not the field picked before.
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("m_fieldValueText")->toPlainText(), QString("V3"));
}

void CertificateViewerDialogTest::showsWhatTheScanMadeOfTheChain_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("trustError");
    QTest::addColumn<bool>("nameMatch");
    QTest::addColumn<QString>("checkedName");
    QTest::addColumn<QString>("trustText");
    QTest::addColumn<QString>("nameText"); // empty: no name line in sight
    // Without a trust result the dialog says "Not checked" and hides the name line; an empty
    // nameText encodes that hidden line.
    QTest::newRow("not checked") << false << false << "" << false << "" << "Not checked" << "";
    QTest::newRow("trusted and named") << true << true << "" << true << "chain.viewer.test" << "Trusted"
                                       << "Names chain.viewer.test";
    QTest::newRow("untrusted, another name")
        << true << false << "unable to get local issuer certificate" << false << "<i>other</i>.test"
        << "Not trusted: unable to get local issuer certificate" << "Does not name <i>other</i>.test";
    QTest::newRow("trusted but not named") << true << true << "" << false << "127.0.0.1" << "Trusted"
                                           << "Does not name 127.0.0.1";
}

void CertificateViewerDialogTest::showsWhatTheScanMadeOfTheChain()
{
    QFETCH(bool, checked);
    QFETCH(bool, trusted);
    QFETCH(QString, trustError);
    QFETCH(bool, nameMatch);
    QFETCH(QString, checkedName);
    QFETCH(QString, trustText);
    QFETCH(QString, nameText);
    std::optional<CertificateTrust> trust;
    if (checked)
        trust = CertificateTrust{trusted, trustError.toStdString(), nameMatch, checkedName.toStdString()};
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), trust, "");
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel*>("m_trustLabel")->text(), trustText);
    auto* nameLabel = dialog.findChild<QLabel*>("m_nameLabel");
    // isVisible can only be true for a shown dialog, which is why the dialog is shown before this
    // check.
    QCOMPARE(nameLabel->isVisible(), !nameText.isEmpty());
    if (!nameText.isEmpty())
        QCOMPARE(nameLabel->text(), nameText);
}

void CertificateViewerDialogTest::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<CertificateExportFormat>("format");
    QTest::addColumn<QByteArray>("expected");
    const CertificateChain& chain = ThreeCertificates();
    // The expected PEM comes from openssl rather than from the dialog's own code, so the two
    // encoders are compared.
    QTest::newRow("leaf as PEM") << ChainNames[0].c_str() << CertificateExportFormat::Pem << OpensslPem(chain[0]);
    QTest::newRow("intermediate as PEM") << ChainNames[1].c_str() << CertificateExportFormat::Pem
                                         << OpensslPem(chain[1]);
    QTest::newRow("root as DER") << ChainNames[2].c_str() << CertificateExportFormat::Der << Bytes(chain[2]);
    // The chain is exported in the order received, leaf first, even when the root is selected.
    QTest::newRow("chain from the root, leaf first")
        << ChainNames[2].c_str() << CertificateExportFormat::PemChain
        << OpensslPem(chain[0]) + OpensslPem(chain[1]) + OpensslPem(chain[2]);
}

void CertificateViewerDialogTest::exportWritesTheChosenFormat()
{
    QFETCH(QString, selected);
    QFETCH(CertificateExportFormat, format);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("exported");
    // A file already there is replaced as a whole.
    QFile old(path);
    // 20000 bytes is longer than any export here, so an export that did not truncate the file
    // would leave a tail of 'x' after its data.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(20000, 'x')) == 20000);
    old.close();
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), std::nullopt, "");
    dialog.show();
    ClickPathItem(dialog.findChild<QTreeWidget*>("m_pathTree"), selected);

    // The chooser must exist before the click. Parents records the parent the dialog passed each
    // time it asked for a choice.
    ScriptedExportChooser chooser(CertificateExportChoice{path, format});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_exportButton"), Qt::LeftButton);
    // Exactly one entry, the dialog itself, means the dialog asked for a choice once and parented
    // the chooser on itself.
    QCOMPARE(chooser.Parents(), QList<QWidget*>({&dialog}));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

void CertificateViewerDialogTest::exportThatCannotBeWrittenTellsTheUser()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The "missing" folder is never created, so the file cannot be opened for writing.
    const QString path = folder.filePath("missing/chain.pem");
    CertificateViewerDialog dialog(nullptr, "viewer", ThreeCertificates(), std::nullopt, "");
    dialog.show();
    ScriptedExportChooser chooser(CertificateExportChoice{path, CertificateExportFormat::PemChain});
    MessageBoxCatcher catcher;
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_exportButton"), Qt::LeftButton);
    // Exactly one critical message box naming the path appears, no file is created, and the dialog
    // stays open.
    QCOMPARE(catcher.Caught().size(), 1);
    QCOMPARE(catcher.Caught()[0].icon, QMessageBox::Critical);
    QVERIFY2(catcher.Caught()[0].text.contains(path), qPrintable(catcher.Caught()[0].text));
    QVERIFY(!QFile::exists(path));
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(CertificateViewerDialogTest)
#include "CertificateViewerDialogTest.moc"
