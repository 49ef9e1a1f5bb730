#include "app/CMirelundApp.h"

#include <QFile>
#include <QTest>

namespace {

const QString PackagingFolder = QStringLiteral(VANTOREL_FIXTURES_DIR "/../../packaging/");

QByteArray PackagingFile(const QString& name)
{
    QFile file(PackagingFolder + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// The application tells the desktop the id of the entry the package installs, so
// its windows get that entry's name and icon; the metainfo and icon share the id.
class DesktopEntryIdTest : public QObject {
    Q_OBJECT

private slots:
    void applicationNamesTheInstalledEntry();
};

void DesktopEntryIdTest::applicationNamesTheInstalledEntry()
{
    const QString id = QGuiApplication::desktopFileName();
    QVERIFY(!id.isEmpty());

    const QByteArray entry = PackagingFile(id + ".desktop");
    QVERIFY2(entry.contains("\nIcon=" + id.toUtf8() + "\n"), qPrintable(id + ".desktop"));
    const QByteArray metainfo = PackagingFile(id + ".metainfo.xml");
    QVERIFY(metainfo.contains("<id>" + id.toUtf8() + "</id>"));
    QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">" + id.toUtf8() + ".desktop</launchable>"));
    QVERIFY(QFile::exists(PackagingFolder + "icons/" + id + ".svg"));
}

int main(int argc, char** argv)
{
    CMirelundApp application(argc, argv);
    DesktopEntryIdTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopEntryIdTest.moc"
