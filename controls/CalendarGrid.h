// A one-month calendar grid: seven columns of a week starting on Sunday, a
// fixed first row with the locale's short day names, then six rows of day
// numbers. Days outside the month are empty and cannot be chosen; a click or
// the arrow keys choose a day within the month. There is no way to move to
// another month or year: the grid shows the month of the date it was given.
#pragma once

#include <QDate>
#include <QWidget>

class CalendarGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int Columns = 7;
    static constexpr int Rows = 7; // the day-name row and six weeks

    explicit CalendarGrid(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(QDate date);

    // The cell (column, row) that shows `day` of the month; row 0 holds the
    // day names.
    QPoint cellOfDay(int day) const;
    // The day shown in a cell, or 0 for an empty or heading cell.
    int dayAt(QPoint cell) const;
    QRect cellRect(QPoint cell) const;
    // The short name of the column's day in the default locale.
    QString headingText(int column) const;

signals:
    void dateChanged(QDate date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int firstColumn() const; // the column of day 1
    void selectDay(int day);

    QDate m_date;
};
