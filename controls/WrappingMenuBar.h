// A menu bar that wraps its titles onto further rows when they do not fit
// the window's width, as the menu bars of Windows do, instead of hiding them
// behind an overflow arrow. The window's client area starts below the last
// row.
//
// Everything else is QMenuBar's own: one selection for the whole bar
// (pointer, F10, Alt, the arrow keys, Esc), where a menu opens, the focus
// given back after the keyboard leaves the bar, actionGeometry(), actionAt()
// and the accessibility tree. QMenuBar keeps its titles' rectangles in its
// private part and reads them from there for all of that; this bar writes
// its rows into that list each time QMenuBar has laid the titles out in its
// single row. That ties the class to the Qt it is built with (QMenuBar's
// private header, Qt6::WidgetsPrivate); tst_menubar checks every use of it:
// the rectangles seen through the public functions and the accessibility
// tree, the pointer and the keyboard on every row, the overflow arrow never
// shown.
#pragma once

#include <QMenuBar>
#include <QPointer>

#include <optional>

class QMenuBarPrivate;
class QToolButton;

class WrappingMenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit WrappingMenuBar(QWidget *parent = nullptr);

    // F10: selects the first title without opening it, as Windows does (and
    // Qt's own Alt); the arrow keys then walk the titles across the rows,
    // Down or Enter opens, Esc leaves and gives the keyboard back to the
    // widget that had it. Pressed again, it leaves the bar.
    void selectFromKeyboard();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMenuBarPrivate *d() const;
    // Each action's title size as QMenuBar measures it (empty for hidden
    // ones and separators); measured once until a title, the font or the
    // style changes.
    const QList<QSize> &titleSizes() const;
    // The titles laid out in rows for `width` (0: one row), one rectangle
    // per action as QMenuBar keeps them (null for hidden ones and
    // separators); the rows' total height.
    int layOut(int width, QList<QRect> *rects) const;
    // Puts the rows into QMenuBar, after it has laid the titles out itself.
    void placeTitles();
    // Whether the style draws a selected title that is not open as it draws
    // any other (Fusion highlights only an open one).
    bool selectedLooksPlain() const;

    QPointer<QToolButton> m_overflow;
    mutable std::optional<QList<QSize>> m_titleSizes;
    QList<QRect> m_placed; // what placeTitles() last wrote
    int m_rowsHeight = -1;
    mutable std::optional<bool> m_selectedLooksPlain;
};
