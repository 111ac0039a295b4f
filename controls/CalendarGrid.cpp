/*
 * Paints one month as a grid of cells and lets the mouse and the arrow keys choose a day in it.
 * Painting and clicking share dayAt, which gives a cell's day, and cellOfDay is its inverse. Both
 * kinds of input end in selectDay, which drops days outside the month, and then in setDate, which
 * stores the date, repaints and signals.
 */
#include "CalendarGrid.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CalendarGrid::CalendarGrid(QWidget *parent)
    : QWidget(parent)
    , m_date(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Calendar"));
}

void CalendarGrid::setDate(QDate date)
{
    // An unchanged date stops here, so a slot that hands the date back from dateChanged does not
    // loop.
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    update();
    emit dateChanged(m_date);
}

int CalendarGrid::firstColumn() const
{
    // Qt numbers Monday 1 to Sunday 7; the grid's first column is Sunday.
    return QDate(m_date.year(), m_date.month(), 1).dayOfWeek() % 7;
}

QPoint CalendarGrid::cellOfDay(int day) const
{
    // With day 1 on a Wednesday, firstColumn() is 3, so day 15 has index 17 and lands in column 3,
    // row 3.
    const int index = firstColumn() + day - 1;
    return { index % Columns, 1 + index / Columns };
}

int CalendarGrid::dayAt(QPoint cell) const
{
    if (cell.y() < 1 || cell.y() >= Rows || cell.x() < 0 || cell.x() >= Columns)
        return 0;
    // Undoes cellOfDay: column 3, row 3 of that month gives 2 * 7 + 3 - 3 + 1 = 15.
    const int day = (cell.y() - 1) * Columns + cell.x() - firstColumn() + 1;
    return day >= 1 && day <= m_date.daysInMonth() ? day : 0;
}

QRect CalendarGrid::cellRect(QPoint cell) const
{
    // Each cell ends where the next one starts, so rounding leaves no gaps: at width 100 the
    // columns start at 0, 14, 28 and so on, and the last ends at 100.
    const int left = cell.x() * width() / Columns;
    const int top = cell.y() * height() / Rows;
    return QRect(left, top, (cell.x() + 1) * width() / Columns - left, (cell.y() + 1) * height() / Rows - top);
}

QString CalendarGrid::headingText(int column) const
{
    return QLocale().dayName(column == 0 ? Qt::Sunday : column, QLocale::ShortFormat);
}

void CalendarGrid::selectDay(int day)
{
    // Day 0, which dayAt gives for headings and empty cells, is dropped here.
    if (day >= 1 && day <= m_date.daysInMonth())
        setDate(QDate(m_date.year(), m_date.month(), day));
}

void CalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const QPoint cell(column, row);
            const QRect box = cellRect(cell);
            QString text;
            QColor ink = pal.color(QPalette::Text);
            if (row == 0) {
                painter.fillRect(box, pal.color(QPalette::Button));
                text = headingText(column);
                ink = pal.color(QPalette::ButtonText);
            } else if (const int day = dayAt(cell)) {
                text = QString::number(day);
                if (day == m_date.day()) {
                    painter.fillRect(box, pal.color(QPalette::Highlight));
                    ink = pal.color(QPalette::HighlightedText);
                }
            }
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(ink);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = cellRect(cellOfDay(m_date.day())).adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CalendarGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // qMax avoids a division by zero on a widget without size.
    const QPoint cell(at.x() * Columns / qMax(1, width()), at.y() * Rows / qMax(1, height()));
    selectDay(dayAt(cell));
}

void CalendarGrid::keyPressEvent(QKeyEvent *event)
{
    // Moves stop at the month's edges: the grid never shows another month.
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -Columns; break;
    case Qt::Key_Down: step = Columns; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Down from day 28 of a 30-day month asks for 35, which selectDay ignores.
    selectDay(m_date.day() + step);
}
