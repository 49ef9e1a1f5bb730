#include "main/MainDialogLinks.h"

#include "BuildSettings.h"
#include "widgets/CStaticHyperLink.h"
#include "support/RecordingDesktopOpener.h"
#include "support/PropertyOf.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

namespace {

using RecordedRequests = QList<RecordingDesktopOpener::Request>;
using LinkMember = CStaticHyperLink* MainDialogLinks::*;

// The main dialog's four link labels at their places in a stand-in dialog, set up as
// the dialog sets them up.
struct MainDialogLabels {
    QWidget dialog;
    // Each label is a child of dialog, which deletes them all when the struct goes away.
    MainDialogLinks links{new CStaticHyperLink(&dialog), new CStaticHyperLink(&dialog),
                          new CStaticHyperLink(&dialog), new CStaticHyperLink(&dialog)};

    MainDialogLabels()
    {
        dialog.resize(702, 523);
        links.about->setGeometry(660, 83, 35, 15);
        links.help->setGeometry(582, 83, 70, 15);
        links.version->setGeometry(10, 84, 346, 15);
        links.enterprise->setGeometry(9, 494, 397, 18);
        // Only About and Show Help get their text here. The version notice is expected to stay
        // empty, and the enterprise text comes from InitMainDialogLinks.
        links.about->setText(QStringLiteral("About"));
        links.help->setText(QStringLiteral("Show Help"));
        InitMainDialogLinks(links);
        // The dialog is shown so that hover and clicks reach the labels once the window is
        // exposed.
        dialog.show();
    }
};

QColor TextColor(const CStaticHyperLink& label)
{
    // Reads the colour of the label's own foreground role, which is where the checks below expect
    // the normal and hover colours.
    return label.palette().color(label.foregroundRole());
}

} // namespace

// Registering the pointer-to-member type lets it serve as a QTest data column.
Q_DECLARE_METATYPE(LinkMember)

// What InitMainDialogLinks gives each of the main dialog's link labels, and what a
// click on each does.
class MainDialogLinksTest : public QObject {
    Q_OBJECT

private slots:
    void linksGetTheirSettings_data();
    void linksGetTheirSettings();
    void linkClicks_data();
    void linkClicks();
};

void MainDialogLinksTest::linksGetTheirSettings_data()
{
    const QString productPage = QString::fromUtf8(ProductWebPage);
    const QString enterprisePage = QString::fromUtf8(EnterpriseWebPage);

    QTest::addColumn<LinkMember>("member");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<QString>("text");

    const QColor grey(40, 40, 40), red(255, 0, 0);
    // About is the only label that notifies its parent; it has no address and no tool tip.
    QTest::newRow("About") << &MainDialogLinks::about << 13 << true << QString() << QString() << grey << red
                           << QStringLiteral("About");
    QTest::newRow("Show Help") << &MainDialogLinks::help << 13 << false << productPage
                               << QStringLiteral("Get more help on Vantorel") << grey << red
                               << QStringLiteral("Show Help");
    // The version notice has white text and no text of its own, but it still carries an address
    // and a tool tip.
    QTest::newRow("version notice") << &MainDialogLinks::version << 14 << false << productPage
                                    << QStringLiteral("Click here to download New Version of Vantorel")
                                    << QColor(255, 255, 255) << red << QString();
    QTest::newRow("enterprise") << &MainDialogLinks::enterprise << 13 << false << enterprisePage
                                << QStringLiteral("Check out the 'Enterprise Edition' at ") + enterprisePage
                                << QColor(0, 0, 0) << red << QStringLiteral("Get Enterprise Vantorel at ") + enterprisePage;
}

void MainDialogLinksTest::linksGetTheirSettings()
{
    QFETCH(LinkMember, member);
    QFETCH(int, cellHeight);
    QFETCH(bool, notify);
    QFETCH(QString, address);
    QFETCH(QString, toolTip);
    QFETCH(QColor, normal);
    QFETCH(QColor, hover);
    QFETCH(QString, text);

    MainDialogLabels labels;
    // The row's member pointer picks which label this run checks.
    CStaticHyperLink* link = labels.links.*member;
    QCOMPARE(PropertyOf<bool>(link, "notifyParent"), notify);
    QCOMPARE(PropertyOf<QString>(link, "linkAddress"), address);
    QCOMPARE(link->toolTip(), toolTip);
    QCOMPARE(link->text(), text);
    QCOMPARE(TextColor(*link), normal);
    QVERIFY(!link->font().underline());
    QCOMPARE(link->font().weight(), QFont::Bold);
    // The bold font must fit the row's cell height: 13 pixels for most labels, 14 for the version
    // notice.
    QVERIFY(QFontMetrics(link->font()).height() <= cellHeight);

    // Hover needs an exposed window. The QTRY waits for the hover property before the colour is
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(&labels.dialog));
    QTest::mouseMove(link, link->rect().center());
    QTRY_VERIFY(PropertyOf<bool>(link, "hover"));
    QCOMPARE(TextColor(*link), hover);
}

void MainDialogLinksTest::linkClicks_data()
{
    QTest::addColumn<LinkMember>("member");
    QTest::addColumn<int>("activations");
    QTest::addColumn<RecordedRequests>("opened");

    const auto address = [](const char* page) {
        return RecordedRequests{{RecordingDesktopOpener::AddressMaximised, QString::fromUtf8(page)}};
    };
    // A click on About emits activated once and opens nothing. Each other label opens its page
    // maximised and emits nothing.
    QTest::newRow("About") << &MainDialogLinks::about << 1 << RecordedRequests();
    QTest::newRow("Show Help") << &MainDialogLinks::help << 0 << address(ProductWebPage);
    // The version notice opens the product page even though its text is empty.
    QTest::newRow("empty version notice") << &MainDialogLinks::version << 0 << address(ProductWebPage);
    QTest::newRow("enterprise") << &MainDialogLinks::enterprise << 0 << address(EnterpriseWebPage);
}

void MainDialogLinksTest::linkClicks()
{
    QFETCH(LinkMember, member);
    QFETCH(int, activations);
    QFETCH(RecordedRequests, opened);

    RecordingDesktopOpener opener;
    MainDialogLabels labels;
    CStaticHyperLink* link = labels.links.*member;
    QSignalSpy activated(link, &CStaticHyperLink::activated);
    QVERIFY(QTest::qWaitForWindowExposed(&labels.dialog));

    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());

    // Both the signal count and the recorded requests are compared right after the click, without
    // waiting.
    QCOMPARE(activated.count(), activations);
    QCOMPARE(opener.Requests(), opened);
}

QTEST_MAIN(MainDialogLinksTest)
#include "MainDialogLinksTest.moc"
