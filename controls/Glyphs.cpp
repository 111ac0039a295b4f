/*
 * Draws small icons as vector paths. okIcon and overflowIcon each wrap a paint function in a
 * PaintedIconEngine; when QIcon needs the picture, the engine hands its painter and target box to
 * that function. The paint functions can also be called directly, and then leave their pen, brush
 * and render hint set on the caller's painter.
 */
#include "Glyphs.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <functional>

namespace glyphs {
namespace {

// An icon painted at whatever size and density it is asked for.
class PaintedIconEngine final : public QIconEngine {
public:
    using Painter = std::function<void(QPainter &, const QRectF &)>;

    explicit PaintedIconEngine(Painter paintGlyph)
        : m_paintGlyph(std::move(paintGlyph))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The glyph functions change pen, brush and opacity, so the painter's state is put back
        // afterwards.
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        m_paintGlyph(*painter, rect);
        painter->restore();
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_paintGlyph); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap's contents are undefined until it is filled.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

private:
    Painter m_paintGlyph;
};

} // namespace

void paintCheckMark(QPainter &painter, const QRectF &box)
{
    // The mark fills a centred square on the shorter side: in a 20 by 10 box, s is 10 and o is (5,
    // 0).
    const qreal s = qMin(box.width(), box.height());
    const QPointF o = box.center() - QPointF(s / 2, s / 2);
    QPainterPath mark;
    mark.moveTo(o + QPointF(0.12 * s, 0.55 * s));
    mark.lineTo(o + QPointF(0.40 * s, 0.82 * s));
    mark.lineTo(o + QPointF(0.90 * s, 0.20 * s));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 0.16 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

QIcon okIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(new PaintedIconEngine(&paintCheckMark));
}

void paintOverflowArrows(QPainter &painter, const QRectF &box, Qt::Orientation orientation)
{
    // Two thin chevrons side by side in a band of 8 by 5, drawn pointing
    // right and turned for a vertical bar.
    const bool vertical = orientation == Qt::Vertical;
    const qreal along = vertical ? box.height() : box.width();
    const qreal across = vertical ? box.width() : box.height();
    // The tighter direction sets the size: 16 along and 5 across give w 8 and h 5.
    const qreal w = qMin(along, across * 1.6);
    const qreal h = w / 1.6;
    const QRectF band(-w / 2, -h / 2, w, h);
    QPainterPath arrows;
    for (const qreal x : { 0.1, 0.55 }) {
        arrows.moveTo(band.left() + x * w, band.top() + 0.1 * h);
        arrows.lineTo(band.left() + (x + 0.3) * w, 0);
        arrows.lineTo(band.left() + x * w, band.bottom() - 0.1 * h);
    }
    QTransform place;
    // Qt applies the later call to the points first: the arrows turn about the origin, then move
    // to the box's centre.
    place.translate(box.center().x(), box.center().y());
    if (vertical)
        place.rotate(90);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QGuiApplication::palette().color(QPalette::ButtonText), qMax<qreal>(1.0, 0.14 * h),
        Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Multiplying keeps a disabled icon dimmer: its 0.4 becomes 0.3.
    painter.setOpacity(painter.opacity() * 0.75);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(place.map(arrows));
}

QIcon overflowIcon(Qt::Orientation orientation)
{
    return QIcon(new PaintedIconEngine(
        [orientation](QPainter &painter, const QRectF &box) { paintOverflowArrows(painter, box, orientation); }));
}

} // namespace glyphs
