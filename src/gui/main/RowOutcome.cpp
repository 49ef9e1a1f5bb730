/*
 * Sorts a finished scan into one of four outcomes, draws each outcome's icon, and builds the row's
 * tooltip. DrawIcon fills and strokes the shape from OutlineOf in the colour from FillOf, then
 * adds the white mark from DrawMark, all on a 16-unit grid scaled up to the icon size. OutcomeIcon
 * draws all four icons on its first call and keeps them. OutcomeToolTip puts whatever it knows
 * about the issuer, days left, trust, name and connection on one line each.
 */
#include "main/RowOutcome.h"

#include "cert/CertificateSummary.h"
#include "report/ResultRow.h"
#include "scan/ScanResult.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>

#include <array>
#include <cmath>

namespace {

// The list's rows are sized for 24-pixel images; the shapes are drawn on a
// 16-pixel grid and scaled.
constexpr int IconSize = 24;

QPainterPath OutlineOf(RowOutcome outcome)
{
    QPainterPath path;
    switch (outcome) {
    case RowOutcome::Trusted:
        // Each outline stays within the 0 to 16 grid so that the 1-unit edge pen is not clipped at
        // the pixmap's border.
        path.addEllipse(QRectF(1, 1, 14, 14));
        break;
    case RowOutcome::Doubtful:
        path.addPolygon(QPolygonF({{8, 1}, {15, 14.5}, {1, 14.5}}));
        path.closeSubpath();
        break;
    case RowOutcome::OutOfDate:
        path.addPolygon(QPolygonF({{8, 0.5}, {15.5, 8}, {8, 15.5}, {0.5, 8}}));
        path.closeSubpath();
        break;
    case RowOutcome::NoCertificate:
        path.addRect(QRectF(2, 2, 12, 12));
        break;
    }
    return path;
}

QColor FillOf(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Trusted:
        return QColor(0, 120, 60);
    case RowOutcome::Doubtful:
        return QColor(215, 150, 0);
    case RowOutcome::OutOfDate:
        return QColor(190, 30, 30);
    case RowOutcome::NoCertificate:
        // NoCertificate leaves the switch so that it shares the grey returned below.
        break;
    }
    return QColor(110, 110, 110);
}

// The mark inside: a tick, an exclamation mark, a clock's hands, a dash.
void DrawMark(QPainter& painter, RowOutcome outcome)
{
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (outcome) {
    case RowOutcome::Trusted:
        // The mark is drawn after the outline, so it lies on top of the fill.
        painter.drawPolyline(QPolygonF({{4.5, 8.5}, {7, 11}, {11.5, 5}}));
        break;
    case RowOutcome::Doubtful:
        painter.drawLine(QPointF(8, 6), QPointF(8, 9.5));
        painter.drawPoint(QPointF(8, 12.5));
        break;
    case RowOutcome::OutOfDate:
        painter.drawPolyline(QPolygonF({{8, 4.5}, {8, 8}, {10.5, 10}}));
        break;
    case RowOutcome::NoCertificate:
        painter.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    }
}

QPixmap DrawIcon(RowOutcome outcome)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale is 24/16 = 1.5, so grid point (8, 8) lands on pixel (12, 12), the icon's centre,
    // and the 2-unit mark pen is 3 pixels wide.
    painter.scale(IconSize / 16.0, IconSize / 16.0);
    // The edge is the fill colour darkened (darker(140)), so every shape keeps a visible border
    // against the list's background.
    painter.setPen(QPen(FillOf(outcome).darker(140), 1));
    painter.setBrush(FillOf(outcome));
    painter.drawPath(OutlineOf(outcome));
    DrawMark(painter, outcome);
    return pixmap;
}

} // namespace

RowOutcome OutcomeOf(const ScanResult& result)
{
    // The checks run in order, so the first that holds decides: no facts beats everything, being
    // out of date beats trust problems, and a result whose trust was never checked counts as
    // Trusted.
    if (!result.facts)
        return RowOutcome::NoCertificate;
    if (result.facts->validity != CertificateValidity::Valid)
        return RowOutcome::OutOfDate;
    if (result.trust && (!result.trust->trusted || !result.trust->nameMatch))
        return RowOutcome::Doubtful;
    return RowOutcome::Trusted;
}

QIcon OutcomeIcon(RowOutcome outcome)
{
    // Drawn once each: a batch finishes thousands of rows on the user-interface thread.
    static const std::array<QIcon, 4> icons = {
        QIcon(DrawIcon(RowOutcome::Trusted)), QIcon(DrawIcon(RowOutcome::Doubtful)),
        QIcon(DrawIcon(RowOutcome::OutOfDate)), QIcon(DrawIcon(RowOutcome::NoCertificate))};
    // The array is indexed by the enum's value, so its entries must stay in the order the enum
    // declares them.
    return icons[static_cast<size_t>(outcome)];
}

QString OutcomeToolTip(const ScanResult& result, std::time_t now)
{
    QStringList lines;
    const std::optional<CertificateSummary> summary = SummarizeCertificate(result.certificate);
    if (summary && summary->issuer)
        lines << QString("Issuer: %1").arg(QString::fromStdString(*summary->issuer));
    if (result.facts) {
        // Days are rounded down. With 1.5 days left this shows 1, and half a day after expiry
        // (-0.5) it floors to -1, which shows "Expired 1 days ago".
        const long long days = static_cast<long long>(std::floor((result.facts->notAfter - now) / 86400.0));
        lines << (days >= 0 ? QString("Days left: %1").arg(days) : QString("Expired %1 days ago").arg(-days));
    }
    if (result.trust) {
        lines << (result.trust->trusted
                      ? QString("Trusted")
                      : QString("Not trusted: %1").arg(QString::fromStdString(result.trust->trustError)));
        lines << QString(result.trust->nameMatch ? "Names %1" : "Does not name %1")
                     .arg(QString::fromStdString(result.trust->checkedName));
    }
    const std::string connection = ConnectionText(result);
    if (!connection.empty())
        lines << QString("Read over: %1").arg(QString::fromStdString(connection));
    // When nothing is known, the tooltip is an empty string.
    return lines.join('\n');
}
