/*
 * Checks that SetUpMainDialogButtons gives four shade buttons their faces, text colours, icons,
 * tool tips, font and icon areas. The expected faces are made on a fresh thread, in the same order
 * and with the same widths and heights as the buttons. The image comparisons therefore depend on
 * both the order of set-up and on the test running first.
 */
#include "widgets/CxShadeButton.h"
#include "main/MainDialogButtons.h"
#include "ShadeButtonFaces.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"
#include "support/FreshThread.h"
#include "support/PropertyOf.h"

#include <QWidget>
#include <QtTest>

#include <memory>
#include <vector>

class MainDialogButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before anything in this process has drawn noise, so the four
    // faces must be the first four of a fresh sequence, in set-up order.
    void buttonsGetTheirSettingsInOrder()
    {
        // The buttons are children of dialog, which deletes them when the test ends.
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
        // The arguments are passed in the same order as the geometries, so expected[i] belongs
        // with buttons[i].
        SetUpMainDialogButtons(start, viewCert, clear, report);

        std::vector<std::unique_ptr<ShadeButtonFaces>> expected;
        // The expected faces are built on a fresh thread and in set-up order, so each one lines up
        // with its button's face.
        RunOnFreshThread([&] {
            for (const QRect& geometry : geometries) {
                expected.push_back(std::make_unique<ShadeButtonFaces>());
                expected.back()->SetShade(geometry.width(), geometry.height(), 4, 8, 20, 5, 0x00FF00,
                                          SystemShadeColours());
            }
        });
        for (int i = 0; i < 4; ++i) {
            const QImage normal = PropertyOf<QImage>(buttons[i], "normalFace");
            QVERIFY2(normal == ShadeDibImage(expected[i]->Normal()), qPrintable(QString::number(i)));
            // The colour table is compared as well as the pixels. For the hot face, only the
            // colour table is checked.
            QCOMPARE(normal.colorTable(), ShadeDibImage(expected[i]->Normal()).colorTable());
            QCOMPARE(PropertyOf<QImage>(buttons[i], "hotFace").colorTable(), ShadeDibImage(expected[i]->Hot()).colorTable());
            QCOMPARE(PropertyOf<QColor>(buttons[i], "textColor"), QColor(0, 0, 0));
            QCOMPARE(PropertyOf<QColor>(buttons[i], "hotTextColor"), QColor(255, 0, 0));
            QVERIFY(!PropertyOf<QPixmap>(buttons[i], "hotIcon").isNull());
            QVERIFY(!PropertyOf<QPixmap>(buttons[i], "disabledIcon").isNull());
            // The hot and disabled icons must have the normal icon's size.
            QCOMPARE(PropertyOf<QPixmap>(buttons[i], "hotIcon").size(), PropertyOf<QPixmap>(buttons[i], "normalIcon").size());
            QCOMPARE(PropertyOf<QPixmap>(buttons[i], "disabledIcon").size(), PropertyOf<QPixmap>(buttons[i], "normalIcon").size());
        }

        QCOMPARE(start.toolTip(), QStringLiteral("Click here to start certificate scan"));
        QCOMPARE(viewCert.toolTip(), QStringLiteral("Click here to view the certificate"));
        // The clear tool tip may be wrapped over several lines, so its line breaks are joined with
        // spaces before the comparison.
        QCOMPARE(clear.toolTip().split(QLatin1Char('\n')).join(QLatin1Char(' ')),
                 QStringLiteral("Click here to remove all the items from the certificate list"));
        QCOMPARE(report.toolTip(), QStringLiteral("Generate SSL Scanner report in HTML..."));

        // Only the start button gets a font of its own; the other three must report none.
        QVERIFY(PropertyOf<bool>(&start, "hasTextFont"));
        QCOMPARE(PropertyOf<QFont>(&start, "textFont").family(), QStringLiteral("MS Shell Dlg"));
        QCOMPARE(PropertyOf<QFont>(&start, "textFont").pixelSize(), 12);
        QCOMPARE(int(PropertyOf<QFont>(&start, "textFont").weight()), 600);
        QVERIFY(!PropertyOf<bool>(&viewCert, "hasTextFont") && !PropertyOf<bool>(&clear, "hasTextFont") && !PropertyOf<bool>(&report, "hasTextFont"));

        QCOMPARE(PropertyOf<QRect>(&start, "iconRect"), QRect(12, 6, 20, 20));
        QCOMPARE(PropertyOf<QRect>(&viewCert, "iconRect"), QRect(6, 5, 16, 16));
        QCOMPARE(PropertyOf<QRect>(&clear, "iconRect"), QRect(6, 4, 18, 18));
        QCOMPARE(PropertyOf<QRect>(&report, "iconRect"), QRect(6, 5, 16, 16));
    }
};

QTEST_MAIN(MainDialogButtonsTest)
#include "MainDialogButtonsTest.moc"
