/*
 * Checks the settings round trip of the main dialog: each test seeds the store through Open, acts
 * on the dialog, and reads the store back with StoredSettingsNow. Reading is covered by data rows
 * that each name the fields expected after opening. Writing is driven by a scan start against a
 * closed loopback port, so each scan ends quickly. The order is Open, edit, start,
 * WaitForScanToEnd, Close, check the store, then OpenAgain to see the same values come back.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "support/TlsPeer.h"
#include "support/PropertyOf.h"

#include "BuildSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

struct DialogInputs {
    QLineEdit* host;
    QLineEdit* port;
    QRadioButton* https;
    QRadioButton* ldaps;
};

}

// What the dialog takes from the settings store when it opens, and what a scan
// start puts there.
class SettingsStoreTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void cleanup() { Close(); }
    void openingTakesTheStoredValues_data();
    void openingTakesTheStoredValues();
    void scanStartStoresTheFieldsAsTyped_data();
    void scanStartStoresTheFieldsAsTyped();
    void otherProtocolIsStoredBesideTheServiceType();

private:
    // Looks the widgets up by name on each call, so tests call it again after OpenAgain instead of
    // reusing pointers taken from the dialog that was closed.
    DialogInputs Inputs() const
    {
        return {Find<QLineEdit>("m_hostEdit"), Find<QLineEdit>("m_portEdit"), Find<QRadioButton>("m_httpsRadio"),
                Find<QRadioButton>("m_ldapsRadio")};
    }
};

// The https column is checked against both radios: false means LDAPS must be the checked one.
void SettingsStoreTest::openingTakesTheStoredValues_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("https");
    // The default host stands in whenever the stored host is missing or rejected.
    const QString defaultHost = DefaultHostName;
    QTest::newRow("nothing stored") << QVariantMap{} << defaultHost << "443" << true;
    QTest::newRow("only Port 8443") << QVariantMap{{"Port", "8443"}} << defaultHost << "8443" << true;
    QTest::newRow("HTTPS 0 keeps Port 443") << QVariantMap{{"HTTPS", 0}, {"Port", "443"}} << defaultHost << "443"
                                            << false;
    // Only a missing HTTPS value or a 1 leaves HTTPS checked in these rows; 0, 2 and a non-number
    // all check LDAPS.
    QTest::newRow("HTTPS 2 is LDAPS") << QVariantMap{{"HTTPS", 2}} << defaultHost << "443" << false;
    QTest::newRow("HTTPS not a number is LDAPS") << QVariantMap{{"HTTPS", "yes"}} << defaultHost << "443" << false;
    // An unknown StartTls protocol does not select Other: the row opens as plain LDAPS.
    QTest::newRow("unknown protocol under Other ignored") << QVariantMap{{"HTTPS", 0}, {"StartTls", "smtq"}}
                                                          << defaultHost << "443" << false;
    QTest::newRow("HTTPS 1 with LDAPS port") << QVariantMap{{"HTTPS", 1}, {"Port", "636"}} << defaultHost << "636"
                                             << true;
    QTest::newRow("blanks kept in host") << QVariantMap{{"ServerAddress", "  192.0.2.10 "}} << "  192.0.2.10 "
                                         << "443" << true;
    QTest::newRow("empty port") << QVariantMap{{"Port", ""}} << defaultHost << "" << true;
    // The stored text is nine characters long, but only the four before the NUL reach the field.
    QTest::newRow("NUL ends a text") << QVariantMap{{"ServerAddress", QString::fromUtf8("host\0rest", 9)}} << "host" << "443"
                                     << true;
    // The length limit counts UTF-8 bytes: 1024 single-byte characters pass and 1025 are ignored.
    QTest::newRow("host of 1024 bytes") << QVariantMap{{"ServerAddress", QString(1024, 'h')}} << QString(1024, 'h')
                                        << "443" << true;
    QTest::newRow("host over 1024 bytes ignored") << QVariantMap{{"ServerAddress", QString(1025, 'h')}}
                                                  << defaultHost << "443" << true;
    // A rejected port falls back to 443 even though HTTPS 0 selects LDAPS.
    QTest::newRow("port over 1024 bytes ignored") << QVariantMap{{"Port", QString(1025, '1')}, {"HTTPS", 0}}
                                                  << defaultHost << "443" << false;
    // Each 'é' takes two bytes, so 513 of them make 1026 bytes and the value is ignored, though it
    // is under 1024 characters.
    QTest::newRow("non-ASCII host over 1024 bytes ignored") << QVariantMap{{"ServerAddress", QString(513, u'é')}}
                                                            << defaultHost << "443" << true;
}

void SettingsStoreTest::openingTakesTheStoredValues()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, https);
    Open(stored);

    const DialogInputs inputs = Inputs();
    QCOMPARE(inputs.host->text(), host);
    QCOMPARE(inputs.port->text(), port);
    QCOMPARE(inputs.https->isChecked(), https);
    QCOMPARE(inputs.ldaps->isChecked(), !https);
    // Opening writes nothing back: rejected and ignored values stay in the store as they were
    // seeded.
    QCOMPARE(StoredSettingsNow(), stored);
}

// storedHost is what the store must hold afterwards; portCell is the port the result row shows,
// which is the one actually scanned.
void SettingsStoreTest::scanStartStoresTheFieldsAsTyped_data()
{
    QTest::addColumn<QString>("hostText");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("ldaps");
    QTest::addColumn<QString>("storedHost");
    QTest::addColumn<QString>("portCell");
    // Nothing listens on the closed port, so each scan ends at once.
    const QString closedPort = QString::number(FreeLoopbackPort());
    QTest::newRow("blanks kept in host") << " 127.0.0.1  " << closedPort << false << " 127.0.0.1  " << closedPort;
    // A port that is not a number, or is empty, is stored as typed, but the scan falls back to
    // 443.
    QTest::newRow("letters stored, port 443 scanned") << "127.0.0.1" << "abc" << false << "127.0.0.1" << "443";
    QTest::newRow("empty port stored empty") << "127.0.0.1" << "" << false << "127.0.0.1" << "443";
    QTest::newRow("LDAPS stored as 0") << "127.0.0.1" << closedPort << true << "127.0.0.1" << closedPort;
    QTest::newRow("several targets stored as typed") << "127.0.0.1, 127.0.0.2:1" << closedPort << false
                                                     << "127.0.0.1, 127.0.0.2:1" << closedPort;
    const QString longHost = "127.0.0.1" + QString(1100, ' ');
    // The host is 9 + 1100 = 1109 characters long and is stored cut to its first 1023, one less
    // than the 1024 that opening accepts.
    QTest::newRow("host cut to 1023") << longHost << closedPort << false << longHost.left(1023) << closedPort;
}

void SettingsStoreTest::scanStartStoresTheFieldsAsTyped()
{
    QFETCH(QString, hostText);
    QFETCH(QString, portText);
    QFETCH(bool, ldaps);
    QFETCH(QString, storedHost);
    QFETCH(QString, portCell);
    Open();
    const DialogInputs typed = Inputs();
    if (ldaps) {
        typed.ldaps->click();
    }
    typed.host->setText(hostText);
    typed.port->setText(portText);
    Find<QPushButton>("m_startButton")->click();
    // The flag is already set before any event loop runs, so the start, and with it the store
    // write, happens inside the click.
    QVERIFY(PropertyOf<bool>(&Dialog(), "scanning"));
    WaitForScanToEnd();
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->topLevelItem(0)->text(1), portCell);
    Close();

    // HTTPS is written as 1 and LDAPS as 0, and no other key is written for these two choices.
    const QVariantMap expected{{"ServerAddress", storedHost}, {"Port", portText}, {"HTTPS", ldaps ? 0 : 1}};
    const QVariantMap stored = StoredSettingsNow();
    // Keys are compared first, then each value through toString or toInt, so the variant type the
    // store keeps does not matter.
    QCOMPARE(stored.keys(), expected.keys());
    QCOMPARE(stored.value("ServerAddress").toString(), storedHost);
    QCOMPARE(stored.value("Port").toString(), portText);
    QCOMPARE(stored.value("HTTPS").toInt(), ldaps ? 0 : 1);

    // Reopening on the same store must show the cut host and the port text exactly as stored.
    OpenAgain();
    const DialogInputs inputs = Inputs();
    QCOMPARE(inputs.host->text(), storedHost);
    QCOMPARE(inputs.port->text(), portText);
    QCOMPARE(inputs.ldaps->isChecked(), ldaps);
}

// "Other" keeps its protocol in a value of its own; the values of old stay as they were.
void SettingsStoreTest::otherProtocolIsStoredBesideTheServiceType()
{
    Open();
    auto* other = Find<QRadioButton>("m_otherRadio");
    auto* protocols = Find<QComboBox>("m_protocolList");
    other->click();
    protocols->setFocus();
    // Down through the list until IMAP, as a user picks from it with the keys.
    while (protocols->currentText() != "IMAP" && protocols->currentIndex() + 1 < protocols->count())
        QTest::keyClick(protocols, Qt::Key_Down);
    QCOMPARE(protocols->currentText(), QString("IMAP"));
    // Picking IMAP fills in its port, 143, before the test overwrites it with the closed port.
    QCOMPARE(Inputs().port->text(), QString("143"));
    const QString closedPort = QString::number(FreeLoopbackPort());
    Inputs().host->setText("127.0.0.1");
    Inputs().port->setText(closedPort);
    Find<QPushButton>("m_startButton")->click();
    WaitForScanToEnd();
    Close();
    // Other is stored as HTTPS 0 together with a lower-case StartTls name.
    QCOMPARE(StoredSettingsNow(), QVariantMap({{"ServerAddress", "127.0.0.1"},
                                               {"Port", closedPort},
                                               {"HTTPS", 0},
                                               {"StartTls", "imap"}}));

    OpenAgain();
    QVERIFY(Find<QRadioButton>("m_otherRadio")->isChecked());
    QCOMPARE(Find<QComboBox>("m_protocolList")->currentText(), QString("IMAP"));
    // Going back to HTTPS resets the port to 443, and the next scan start removes the StartTls
    // value.
    Inputs().https->click();
    QCOMPARE(Inputs().port->text(), QString("443"));
    Find<QPushButton>("m_startButton")->click();
    WaitForScanToEnd();
    Close();
    QVERIFY(!StoredSettingsNow().contains("StartTls"));
}

QTEST_MAIN(SettingsStoreTest)
#include "SettingsStoreTest.moc"
