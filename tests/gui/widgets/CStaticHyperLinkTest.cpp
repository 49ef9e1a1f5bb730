/*
 * Qt Test cases for the CStaticHyperLink label: its default font and cursor, the text colour
 * switching on hover, when a tooltip may show, and what a click does in notify mode and in link
 * mode. LabelWindow puts one label inside a ParentWindow that counts mouse presses, so tests can
 * check that a click on the label never reaches the parent. RecordingDesktopOpener records
 * address-open requests and can be told to report failure. PropertyOf reads the label's state by
 * property name. init hides any leftover tooltip before each test.
 */
#include "widgets/CStaticHyperLink.h"
#include "support/RecordingDesktopOpener.h"
#include "support/PropertyOf.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// A dialog stand-in that counts the mouse presses that reach it.
class ParentWindow : public QWidget {
public:
    // Counts mouse presses that reach the parent; tests expect 0 after clicking the label, which
    // shows the label keeps its clicks.
    int m_presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_presses; }
};

// One label in a shown parent window, away from the window's edges.
struct LabelWindow {
    // The parent is declared first and owns the label, which is deleted along with it.
    ParentWindow parent;
    CStaticHyperLink* label = new CStaticHyperLink(&parent);

    explicit LabelWindow(const QString& text = QStringLiteral("Link"))
    {
        parent.resize(300, 120);
        // The label covers (50,40) to (249,79) of the 300x120 parent, so parent point (5,5) lies
        // outside it.
        label->setGeometry(50, 40, 200, 40);
        label->setText(text);
        parent.show();
    }
};

using RecordedRequests = QList<RecordingDesktopOpener::Request>;

// This is the colour the label asks its palette to use; RendersColor checks that it actually
// reaches the pixels.
QColor TextColor(const CStaticHyperLink& label)
{
    return label.palette().color(label.foregroundRole());
}

// Whether the label's rendered image has at least one pixel of exactly this colour.
bool RendersColor(CStaticHyperLink& label, const QColor& colour)
{
    // RGB32 drops alpha, so exact colour comparisons hold for opaque pixels.
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

void ShowToolTipOf(CStaticHyperLink& label)
{
    // The tip request is sent synchronously at the label's centre, as a hover would produce it.
    const QPoint inside = label.rect().center();
    QHelpEvent event(QEvent::ToolTip, inside, label.mapToGlobal(inside));
    QApplication::sendEvent(&label, &event);
}

} // namespace

class CStaticHyperLinkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void setUpUnderlinesUntilAFontIsSet();
    void hoverSwitchesTextColour_data();
    void hoverSwitchesTextColour();
    void toolTipShowsOnlyTextSetAfterEnabling_data();
    void toolTipShowsOnlyTextSetAfterEnabling();
    void notifyModeEmitsActivatedAndOpensNothing();
    void linkModeHandsTheAddressToTheOpener_data();
    void linkModeHandsTheAddressToTheOpener();
};

// Runs before each test, so isVisible checks start with no tooltip left from an earlier test.
void CStaticHyperLinkTest::init()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void CStaticHyperLinkTest::setUpUnderlinesUntilAFontIsSet()
{
    LabelWindow window;
    // Before any setFont the label is underlined and uses the parent's font family.
    QVERIFY(window.label->font().underline());
    QCOMPARE(window.label->font().family(), window.parent.font().family());
    QCOMPARE(window.label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(window.label->textFormat(), Qt::PlainText);

    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(17);
    bold.setBold(true);
    // Setting a font replaces it whole: the underline goes, while the given size and weight stay.
    window.label->setFont(bold);
    QVERIFY(!window.label->font().underline());
    QCOMPARE(window.label->font().pixelSize(), 17);
    QVERIFY(window.label->font().bold());
}

void CStaticHyperLinkTest::hoverSwitchesTextColour_data()
{
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<bool>("setColours");

    // The first row sets no colours and expects the label's defaults.
    QTest::newRow("defaults: dark grey, red") << QColor(40, 40, 40) << QColor(255, 0, 0) << false;
    QTest::newRow("black, red") << QColor(0, 0, 0) << QColor(255, 0, 0) << true;
    QTest::newRow("white, blue") << QColor(255, 255, 255) << QColor(0, 0, 255) << true;
}

void CStaticHyperLinkTest::hoverSwitchesTextColour()
{
    QFETCH(QColor, normal);
    QFETCH(QColor, hover);
    QFETCH(bool, setColours);

    // Large bold text gives enough solid text pixels for exact colour matches despite the
    // antialiased edges.
    LabelWindow window(QStringLiteral("HHHH"));
    QFont big = window.label->font();
    big.setPixelSize(30);
    big.setBold(true);
    window.label->setFont(big);
    if (setColours) {
        window.label->SetNormalColor(normal);
        window.label->SetHoverColor(hover);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window.parent));

    QCOMPARE(TextColor(*window.label), normal);
    QVERIFY(RendersColor(*window.label, normal));

    QTest::mouseMove(window.label, window.label->rect().center());
    // hover is updated from events, so QTRY polls until it is set.
    QTRY_VERIFY(PropertyOf<bool>(window.label, "hover"));
    QCOMPARE(TextColor(*window.label), hover);
    QVERIFY(RendersColor(*window.label, hover));
    // No pixel keeps the normal colour, so the whole text was repainted.
    QVERIFY(!RendersColor(*window.label, normal));

    // (5,5) in the parent lies outside the label, which ends the hover.
    QTest::mouseMove(&window.parent, QPoint(5, 5));
    QTRY_VERIFY(!PropertyOf<bool>(window.label, "hover"));
    QCOMPARE(TextColor(*window.label), normal);
    QVERIFY(RendersColor(*window.label, normal));
}

void CStaticHyperLinkTest::toolTipShowsOnlyTextSetAfterEnabling_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QString>("shown");

    // Steps: 1 enable, 0 disable, 2 set the text "Tip".
    QTest::newRow("enabled, then text") << QList<int>{1, 2} << QStringLiteral("Tip");
    // Tip text set before enabling is not kept, while text set when the tip is enabled survives a
    // later disable.
    QTest::newRow("text, then enabled") << QList<int>{2, 1} << QString();
    QTest::newRow("never enabled") << QList<int>{2} << QString();
    QTest::newRow("enabled, disabled, then text") << QList<int>{1, 0, 2} << QString();
    QTest::newRow("enabled, text, disabled") << QList<int>{1, 2, 0} << QStringLiteral("Tip");
}

void CStaticHyperLinkTest::toolTipShowsOnlyTextSetAfterEnabling()
{
    QFETCH(QList<int>, steps);
    QFETCH(QString, shown);

    LabelWindow window;
    for (int step : steps) {
        // EnableLinkToolTip is checked to return the state just asked for: true on enable, false
        // on disable.
        if (step == 2)
            window.label->SetLinkToolTip(QStringLiteral("Tip"));
        else
            QCOMPARE(window.label->EnableLinkToolTip(step == 1), step == 1);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window.parent));

    ShowToolTipOf(*window.label);
    // An empty expected text means no tip may show.
    QCOMPARE(QToolTip::isVisible(), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(QToolTip::text(), shown);
}

void CStaticHyperLinkTest::notifyModeEmitsActivatedAndOpensNothing()
{
    RecordingDesktopOpener opener;
    LabelWindow window(QStringLiteral("About"));
    // An address is set, but notify mode must ignore it.
    window.label->SetLinkAddress(QStringLiteral("https://127.0.0.1/never-opened"));
    window.label->SetNotifyParent(true);
    QVERIFY(PropertyOf<bool>(window.label, "notifyParent"));
    QSignalSpy activations(window.label, &CStaticHyperLink::activated);
    QVERIFY(QTest::qWaitForWindowExposed(&window.parent));

    QTest::mouseClick(window.label, Qt::LeftButton, {}, window.label->rect().center());

    QCOMPARE(activations.count(), 1);
    // The opener recorded nothing, so notify mode opened no address.
    QVERIFY(opener.Requests().isEmpty());
    QCOMPARE(window.parent.m_presses, 0);
}

void CStaticHyperLinkTest::linkModeHandsTheAddressToTheOpener_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");

    QTest::newRow("text and address") << QStringLiteral("Show Help") << QStringLiteral("https://127.0.0.1/help");
    // These rows cover an empty label, which still reacts over its whole area, and an empty
    // address, which is still handed to the opener.
    QTest::newRow("empty label still covers its area") << QString() << QStringLiteral("https://127.0.0.1/new");
    QTest::newRow("no address") << QStringLiteral("Link") << QString();
}

void CStaticHyperLinkTest::linkModeHandsTheAddressToTheOpener()
{
    QFETCH(QString, text);
    QFETCH(QString, address);

    RecordingDesktopOpener opener;
    LabelWindow window(text);
    window.label->SetLinkAddress(address);
    QCOMPARE(PropertyOf<QString>(window.label, "linkAddress"), address);
    QVERIFY(!PropertyOf<bool>(window.label, "notifyParent"));
    QSignalSpy activations(window.label, &CStaticHyperLink::activated);
    QVERIFY(QTest::qWaitForWindowExposed(&window.parent));

    // (190,30) is near the label's lower right, away from where short text would be drawn, so the
    // whole area must react to the click.
    QTest::mouseClick(window.label, Qt::LeftButton, {}, QPoint(190, 30));

    // Exactly one request is recorded, in maximised mode and carrying the address, even when the
    // address is empty.
    QCOMPARE(opener.Requests(), (RecordedRequests{{RecordingDesktopOpener::AddressMaximised, address}}));
    QCOMPARE(activations.count(), 0);
    QCOMPARE(window.parent.m_presses, 0);
    QVERIFY(window.parent.isVisible());

    // When no browser takes the address, the link says so to its owner.
    QSignalSpy failures(window.label, &CStaticHyperLink::openFailed);
    // With the opener reporting failure, openFailed fires once and carries the address as its
    // first argument.
    opener.SetOpens(false);
    QTest::mouseClick(window.label, Qt::LeftButton, {}, QPoint(190, 30));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures[0][0].toString(), address);
}

QTEST_MAIN(CStaticHyperLinkTest)
#include "CStaticHyperLinkTest.moc"
