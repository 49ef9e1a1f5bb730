/*
 * Checks that CopyTextToClipboard takes UTF-8 bytes, returns true, and replaces whatever text was
 * on the clipboard. The rows cover ASCII, multibyte characters, a trailing blank and empty input.
 */
#include "desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void putsTheUtf8TextOnTheClipboardInPlaceOfWhatWasThere_data();
    void putsTheUtf8TextOnTheClipboardInPlaceOfWhatWasThere();
};

void ClipboardTest::putsTheUtf8TextOnTheClipboardInPlaceOfWhatWasThere_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii") << QByteArray("Host: 127.0.0.1 ### Sub Name: a") << QString("Host: 127.0.0.1 ### Sub Name: a");
    QTest::newRow("utf-8") << QByteArray("Pr\xC3\xBC" "fstelle \xE2\x82\xAC") << QString::fromUtf16(u"Prüfstelle €");
    QTest::newRow("trailing blank") << QByteArray("Expiry Date: ") << QString("Expiry Date: ");
    QTest::newRow("empty") << QByteArray() << QString();
}

void ClipboardTest::putsTheUtf8TextOnTheClipboardInPlaceOfWhatWasThere()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    // Text set beforehand proves the copy replaces it; the empty row expects an empty clipboard
    // rather than the earlier text.
    QGuiApplication::clipboard()->setText("earlier contents");
    QVERIFY(CopyTextToClipboard(utf8.toStdString()));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
