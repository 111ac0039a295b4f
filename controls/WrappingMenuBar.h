// A menu bar that wraps its titles onto further rows when they do not fit
// the window's width, as the menu bars of Windows do, instead of hiding them
// behind an overflow arrow. The window's client area starts below the last
// row.
//
// It is a QMenuBar in every other respect: the window's menuBar(), the
// keyboard (F10 or Alt, the arrow keys walk the titles in their order across
// the rows, Enter opens or triggers, Esc leaves) and the accessibility tree
// (one menu bar with its items) are QMenuBar's own. What it does itself: the
// rows, their painting, the pointer, and placing each menu below its title.
#pragma once

#include <QMenuBar>
#include <QPointer>

#include <vector>

class WrappingMenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit WrappingMenuBar(QWidget *parent = nullptr);

    // Takes the keyboard and opens the first title's menu (F10); the arrow
    // keys then walk the titles, Enter opens or triggers, Esc gives the
    // keyboard back to where it was.
    void openFromKeyboard();

    // Where a title stands, in this widget's coordinates (empty when it is
    // not shown); unlike actionGeometry(), across rows.
    QRect titleRect(const QAction *action) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Title {
        QAction *action;
        QRect rect;
    };

    // The titles laid out in rows for `width`; the rows' total height.
    int layOut(int width, std::vector<Title> *titles) const;
    void relayout();
    QAction *titleAt(const QPoint &point) const;
    void hideOverflowButton();
    void leaveKeyboard();
    // A title without a menu acts, as QMenuBar's own do.
    void trigger(QAction *action);

    std::vector<Title> m_titles;
    QPointer<QAction> m_hovered;
    QPointer<QAction> m_pressed;
    QPointer<QWidget> m_returnFocus; // where the keyboard was before F10
};
