// Small pictures drawn by our own code, as vectors, so that they stay sharp
// at any screen density.
#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace glyphs {

// The check mark shown on the OK kind of button.
QIcon okIcon();

// Draws the check mark into `box`.
void paintCheckMark(QPainter &painter, const QRectF &box);

// The pair of arrows on a menu bar's button for the menus that do not fit
// in it: pointing right on a horizontal bar, down on a vertical one.
QIcon overflowIcon(Qt::Orientation orientation);

// Draws those arrows into `box`, in the palette's button text colour.
void paintOverflowArrows(QPainter &painter, const QRectF &box, Qt::Orientation orientation);

} // namespace glyphs
