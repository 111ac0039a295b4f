#include "Glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace glyphs {
namespace {

// An icon painted at whatever size and density it is asked for.
class CheckMarkEngine final : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        paintCheckMark(*painter, rect);
        painter->restore();
    }

    QIconEngine *clone() const override { return new CheckMarkEngine; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }
};

} // namespace

void paintCheckMark(QPainter &painter, const QRectF &box)
{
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
    return QIcon(new CheckMarkEngine);
}

} // namespace glyphs
