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

} // namespace glyphs
