#include "widgets/CxShadeButton.h"
#include "main/MainDialogButtons.h"
#include "ShadeButtonFaces.h"
#include "widgets/SystemColours.h"
#include "support/FreshThread.h"

#include <QWidget>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool SamePixels(const CShadeDib& a, const CShadeDib& b)
{
    return a.Header().sizeImage == b.Header().sizeImage &&
           std::memcmp(a.GetBits(), b.GetBits(), a.Header().sizeImage) == 0;
}

} // namespace

class MainDialogButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before anything in this process has drawn noise, so the four
    // faces must be the first four of a fresh sequence, in set-up order.
    void buttonsGetTheirSettingsInOrder()
    {
        QWidget dialog;
        const QRect geometries[4] = {{561, 159, 117, 32}, {435, 486, 81, 26}, {529, 486, 73, 26}, {619, 486, 73, 26}};
        CxShadeButton* buttons[4];
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new CxShadeButton(&dialog);
            buttons[i]->setGeometry(geometries[i]);
        }
        CxShadeButton& start = *buttons[0];
        CxShadeButton& viewCert = *buttons[1];
        CxShadeButton& clear = *buttons[2];
        CxShadeButton& report = *buttons[3];
        SetUpMainDialogButtons(start, viewCert, clear, report);

        std::vector<std::unique_ptr<ShadeButtonFaces>> expected;
        RunOnFreshThread([&] {
            for (const QRect& geometry : geometries) {
                expected.push_back(std::make_unique<ShadeButtonFaces>());
                expected.back()->SetShade(geometry.width(), geometry.height(), 4, 8, 20, 5, 0x00FF00,
                                          SystemShadeColours());
            }
        });
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(SamePixels(buttons[i]->Faces().Normal(), expected[i]->Normal()), qPrintable(QString::number(i)));
            QCOMPARE(buttons[i]->Faces().Normal().PaletteEntry(0), expected[i]->Normal().PaletteEntry(0));
            QCOMPARE(buttons[i]->Faces().Hot().PaletteEntry(0), expected[i]->Hot().PaletteEntry(0));
            QCOMPARE(buttons[i]->TextColor(), ColorRef(0));
            QCOMPARE(buttons[i]->HotTextColor(), ColorRef(0x0000FF));
            QVERIFY(!buttons[i]->HotIcon().isNull());
            QVERIFY(!buttons[i]->DisabledIcon().isNull());
            QCOMPARE(buttons[i]->HotIcon().size(), buttons[i]->Icon().size());
            QCOMPARE(buttons[i]->DisabledIcon().size(), buttons[i]->Icon().size());
        }

        QCOMPARE(start.toolTip(), QStringLiteral("Click here to start certificate scan"));
        QCOMPARE(viewCert.toolTip(), QStringLiteral("Click here to view the certificate"));
        QCOMPARE(clear.toolTip().split(QLatin1Char('\n')).join(QLatin1Char(' ')),
                 QStringLiteral("Click here to remove all the items from the certificate list"));
        QCOMPARE(report.toolTip(), QStringLiteral("Generate SSL Scanner report in HTML..."));

        QVERIFY(start.HasTextFont());
        QCOMPARE(start.TextFont().family(), QStringLiteral("MS Shell Dlg"));
        QCOMPARE(start.TextFont().pixelSize(), 12);
        QCOMPARE(int(start.TextFont().weight()), 600);
        QVERIFY(!viewCert.HasTextFont() && !clear.HasTextFont() && !report.HasTextFont());

        QCOMPARE(start.IconRect(), QRect(12, 6, 20, 20));
        QCOMPARE(viewCert.IconRect(), QRect(6, 5, 16, 16));
        QCOMPARE(clear.IconRect(), QRect(6, 4, 18, 18));
        QCOMPARE(report.IconRect(), QRect(6, 5, 16, 16));
    }
};

QTEST_MAIN(MainDialogButtonsTest)
#include "MainDialogButtonsTest.moc"
