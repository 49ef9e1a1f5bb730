#include "widgets/DialogBackground.h"
#include "RenderShade.h"
#include "ShadeDib.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"
#include "support/SurfacePixels.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <cstring>

namespace {

// A red tint, where the dialogs have green, so that the tint shows as given.
constexpr ColorRef RedTint = 0x0000FF;

// A window that paints itself the way the dialogs do, in red.
class GradientWindow : public QWidget {
public:
    GradientWindow()
        : m_background(this, RedTint)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { m_background.Paint(); }

private:
    DialogBackground m_background;
};

// The gradient a red background renders at a size, but for its noise.
struct RedGradient {
    CShadeDib surface;

    RedGradient(int width, int height)
    {
        RenderShade(surface, ShadeCornerCube, width, height, RedTint, SystemShadeColours());
    }
};

} // namespace

class ShadeDrawTest : public QObject {
    Q_OBJECT

private slots:
    void eightBitSurfaceBecomesIndexedImageTopRowFirst()
    {
        CShadeDib surface;
        QVERIFY(surface.Create(3, 2, 8));
        for (int i = 0; i < 256; ++i)
            surface.SetPaletteIndex(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 10, 255 - i);
        const int indices[2][3] = {{1, 2, 3}, {200, 201, 255}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                surface.SetPixelIndex(x, y, static_cast<std::uint8_t>(indices[y][x]));
        }

        const QImage image = ShadeDibImage(surface);
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.colorCount(), 256);
        QCOMPARE(image.color(7), qRgb(7, 10, 248));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                QCOMPARE(image.pixelIndex(x, y), indices[y][x]);
                QCOMPARE(image.pixel(x, y), qRgb(indices[y][x], 10, 255 - indices[y][x]));
            }
        }
    }

    void otherDepthsConvert_data()
    {
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bottomRow");
        QTest::addColumn<QList<QRgb>>("expected");
        const QRgb off = qRgb(0, 0, 0);
        const QRgb on = qRgb(1, 2, 3);
        QTest::newRow("1 bit, leftmost pixel in the high bit")
            << 1 << 10 << QByteArray("\xA0\x40\x00\x00", 4)
            << QList<QRgb>{on, off, on, off, off, off, off, off, off, on};
        QTest::newRow("4 bits") << 4 << 3 << QByteArray("\x01\x10\x00\x00", 4) << QList<QRgb>{off, on, on};
        QTest::newRow("24 bits, blue green red")
            << 24 << 2 << QByteArray("\x03\x02\x01\x0A\x14\x1E\x00\x00", 8)
            << QList<QRgb>{qRgb(1, 2, 3), qRgb(30, 20, 10)};
    }

    void otherDepthsConvert()
    {
        QFETCH(int, bitsPerPixel);
        QFETCH(int, width);
        QFETCH(QByteArray, bottomRow);
        QFETCH(QList<QRgb>, expected);
        CShadeDib surface;
        QVERIFY(surface.Create(width, 2, static_cast<std::uint16_t>(bitsPerPixel)));
        QCOMPARE(qsizetype(surface.LineWidth()), bottomRow.size());
        surface.SetPaletteIndex(1, 1, 2, 3);
        std::memcpy(surface.GetBits(), bottomRow.constData(), size_t(bottomRow.size()));
        const QImage image = ShadeDibImage(surface);
        for (int x = 0; x < width; ++x)
            QCOMPARE(image.pixel(x, 1), expected[x]);
    }

    void drawPaintsUnscaledAtTheGivenCorner()
    {
        CShadeDib surface;
        QVERIFY(surface.Create(2, 2, 8));
        surface.SetPaletteIndex(0, 255, 0, 0);
        surface.SetPaletteIndex(1, 0, 0, 255);
        surface.Clear(0);
        surface.SetPixelIndex(1, 1, 1);

        QImage target(10, 10, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        QVERIFY(Draw(surface, &painter, 3, 4));
        painter.end();
        QCOMPARE(target.pixel(3, 4), qRgb(255, 0, 0));
        QCOMPARE(target.pixel(4, 5), qRgb(0, 0, 255));
        QCOMPARE(target.pixel(5, 6), qRgb(255, 255, 255));
        QCOMPARE(target.pixel(2, 4), qRgb(255, 255, 255));
    }

    void drawRefusesAnEmptySurfaceOrNoPainter()
    {
        CShadeDib empty;
        QImage target(4, 4, QImage::Format_RGB32);
        QPainter painter(&target);
        QVERIFY(!Draw(empty, &painter, 0, 0));
        CShadeDib surface;
        QVERIFY(surface.Create(1, 1, 8));
        QVERIFY(!Draw(surface, nullptr, 0, 0));
        QVERIFY(ShadeDibImage(empty).isNull());
    }

    void dialogBackgroundCoversTheWindowWithAFreshGradient()
    {
        GradientWindow window;
        window.resize(120, 90);
        QVERIFY(window.testAttribute(Qt::WA_OpaquePaintEvent));

        const QImage first = window.grab().toImage();
        const RedGradient reference(120, 90);
        for (const QPoint& at : {QPoint(0, 0), QPoint(60, 45), QPoint(119, 89)})
            QVERIFY(ShowsGradientAt(first.pixel(at), reference.surface, at));
        // Lighter toward the top-left, darker toward the bottom-right, in the tint's hue.
        QVERIFY(qGray(first.pixel(2, 2)) > qGray(first.pixel(60, 45)));
        QVERIFY(qGray(first.pixel(60, 45)) > qGray(first.pixel(117, 87)));
        const QColor tinted = first.pixelColor(60, 45);
        QVERIFY(tinted.red() > tinted.green() && tinted.red() > tinted.blue());

        // A new size renders anew, at the size the window has then: the far corner
        // of the smaller window shows the dark end of its own gradient.
        window.resize(60, 40);
        const QImage second = window.grab().toImage();
        QVERIFY(ShowsGradientAt(second.pixel(59, 39), RedGradient(60, 40).surface, QPoint(59, 39)));
        QVERIFY(!ShowsGradientAt(second.pixel(59, 39), reference.surface, QPoint(59, 39)));
        window.resize(120, 90);
        const QImage third = window.grab().toImage();
        QVERIFY(third != first);
        // A repaint at the same size draws the same picture, noise and all.
        QCOMPARE(window.grab().toImage(), third);
    }
};

QTEST_MAIN(ShadeDrawTest)
#include "ShadeDrawTest.moc"
