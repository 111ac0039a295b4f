// A menu bar that wraps its titles onto further rows when they do not fit
// the window's width, as the menu bars of Windows do, instead of hiding them
// behind an overflow arrow. The window's client area starts below the last
// row.
//
// To its window the bar is a QMenuBar (QMainWindow places it, the form
// holds it as one, QMainWindow::menuBar() gives it), but it lays out, paints
// and drives its titles itself, through Qt's public interface only: QMenuBar
// keeps its titles in a single row in a private part that no public call can
// change. None of QMenuBar's own event handling runs.
//
// What a QMenuBar pointer does not see: QMenuBar's actionGeometry(),
// actionAt(), activeAction() and setActiveAction() are not virtual and
// answer from that private part, which knows nothing of the rows (no
// geometry, no selection). The first three are given again here and are to
// be called on a WrappingMenuBar; setActiveAction() is not to be called at
// all (clickTitle() and selectFromKeyboard() select and open titles);
// whatever reaches the bar as a QMenuBar (Qt's own code among it) must not
// rely on them. Qt's accessibility classes, which
// would, never answer for the bar or its titles: the bar's own do (see
// WrappingMenuBarAccessible.h). It stays a QMenuBar all the same, rather than
// a widget of its own set with QMainWindow::setMenuWidget(): the form
// declares it as the window's menu bar and uic sets it with setMenuBar(),
// QMainWindow::menuBar() would otherwise make a second, empty bar, and the
// menus keep their owner. The bar's signals are QMenuBar's:
// triggered() for a title without a menu and for a command chosen in a
// title's menu, hovered() for a title selected and for a command
// highlighted in the open menu.
//
// What a person can do with it is what Windows' menu bars offer:
// - one selection for the whole bar, whoever moved it last;
// - a click opens a title's menu below it (above it where only there is
//   room), a second click closes it, and while a menu is open the pointer
//   moving onto another title opens that title's menu instead;
// - F10, or Alt pressed and released alone, selects the first title without
//   opening it; Left and Right walk the titles across the rows (from an
//   open menu too, mirrored right to left); Down, Up, Enter and Space open
//   the selected title's menu with its first item selected, or act on a
//   title without a menu; a title's underlined letter opens it, with Alt
//   from anywhere in the window; Esc closes the open menu, then leaves the
//   bar and gives the keyboard back to the widget that had it, as a switch
//   to another window does (it has the keyboard when the window is active
//   again).
// Screen readers find the bar, one child per title where it is drawn, each
// title's menu below it and the menu's commands below that, whether the menu
// is open or not (see WrappingMenuBarAccessible.h); every title and command
// offers the action a click does.
#pragma once

#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <optional>

class QMenu;

class WrappingMenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit WrappingMenuBar(QWidget *parent = nullptr);
    ~WrappingMenuBar() override;

    // F10: selects the first title without opening it; pressed again, it
    // leaves the bar.
    void selectFromKeyboard();

    // The title's rectangle on the bar (empty for a hidden one, a separator
    // or an action that is not the bar's).
    QRect actionGeometry(QAction *title) const;
    // The title drawn at `at`, if any.
    QAction *actionAt(const QPoint &at) const;
    // The selected title, if any.
    QAction *activeAction() const { return m_current; }
    // What a click on the title does, without the pointer: a title with a
    // menu opens it (or closes it, when it is open), one without acts. The
    // menus do not follow the pointer afterwards.
    void clickTitle(QAction *title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Each action's title size as the style measures it (empty for hidden
    // ones and separators); measured once until a title, the font or the
    // style changes.
    const QList<QSize> &titleSizes() const;
    // The titles laid out in rows for `width` (0: one row), one rectangle
    // per action (null for hidden ones and separators); the rows' total
    // height.
    int layOut(int width, QList<QRect> *rects) const;
    // The rectangles for the bar's present width.
    const QList<QRect> &placed() const;
    // Something that changes the titles' sizes or places happened.
    void titlesChanged(bool sizes);
    // What the style is told of a title, before its place and state.
    QStyleOptionMenuItem titleOption(QAction *title) const;
    // Whether the style draws a selected title that is not open as it draws
    // any other (Fusion highlights only an open one).
    bool selectedLooksPlain() const;

    // The titles a person can select, in order.
    QList<QAction *> selectable() const;
    QAction *neighbour(QAction *from, int step) const;
    void select(QAction *title);
    // Opens the title's menu (closing another that is open); without a menu,
    // the title is only selected.
    void open(QAction *title, bool selectFirstItem);
    void closeMenu();
    void menuHidden();
    // The bar passes on what its open menu (`menu`, or none) signals.
    void relayFrom(QMenu *menu);
    // The bar lets go: no menu, no selection, and the keyboard back with the
    // widget that had it before F10.
    void leaveBar();
    // Acts on a title without a menu, then leaves the bar.
    void trigger(QAction *title);
    // The pointer came over `title` while menus follow it.
    void follow(QAction *title);
    void enterKeyboardMode();
    void leaveKeyboardMode();
    void updateTitle(QAction *title);
    void updateApplicationFilter();
    // What the open menu (or one of its submenus) is given while it has the
    // keyboard and the pointer; true where the bar took it.
    bool menuEvent(QWidget *popup, QEvent *event);
    void grabMnemonics();
    void announceSelection();

    QPointer<QAction> m_current;
    QPointer<QMenu> m_open;
    QMetaObject::Connection m_openHides;
    QPointer<QMenu> m_relaying;
    QMetaObject::Connection m_relayChosen;
    QMetaObject::Connection m_relayHighlighted;
    // A menu was opened by the pointer and menus follow it over the titles.
    bool m_followsPointer = false;
    bool m_keyboard = false;
    bool m_altPressed = false;
    // The bar itself is closing the open menu (to open another, or on Esc).
    bool m_closing = false;
    QPointer<QAction> m_pressed; // a title without a menu, acted on at release
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_watchedWindow;
    QHash<int, QPointer<QAction>> m_mnemonics; // shortcut id → title
    QHash<QAction *, QString> m_letters; // title → its underlined letter, case-folded

    mutable std::optional<QList<QSize>> m_titleSizes;
    mutable std::optional<QList<QRect>> m_placed;
    int m_rowsHeight = -1;
    mutable std::optional<bool> m_selectedLooksPlain;
};
