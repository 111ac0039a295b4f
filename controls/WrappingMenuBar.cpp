// The bar's titles and menus: which title is selected, which menu is open,
// the keyboard's mode, and what the bar tells its window and Qt. The rows'
// layout and painting are in WrappingMenuBarLayout.cpp, what the keyboard
// and the pointer do in WrappingMenuBarInput.cpp, what screen readers are
// told in WrappingMenuBarAccessible.cpp.
#include "WrappingMenuBar.h"

#include "DropDownMenu.h"
#include "WrappingMenuBarAccessible.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

WrappingMenuBar::WrappingMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    menubaraccessibility::install();
    // The rows are the window's own: a desktop's global menu (which Qt
    // would otherwise hand the titles to) could not wrap them.
    setNativeMenuBar(false);
    // Pointing at a title selects it; with a menu open, opens its menu.
    setMouseTracking(true);
    // QMenuBar's overflow arrow: every title fits on some row, so it stays
    // hidden and out of the keyboard's way.
    for (auto *button : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        button->hide();
        button->setFocusPolicy(Qt::NoFocus);
    }
}

WrappingMenuBar::~WrappingMenuBar()
{
    // Qt sends no ActionRemoved for a widget's actions when the widget goes:
    // the titles' interfaces, which name this bar, are let go here, or an
    // action that outlives the bar would be answered for by a title of none.
    for (QAction *title : actions())
        menubaraccessibility::titleRemoved(this, title);
    QObject::disconnect(m_openHides);
    if (qApp)
        qApp->removeEventFilter(this);
}

QList<QAction *> WrappingMenuBar::selectable() const
{
    const bool disabledToo = style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, this);
    QList<QAction *> titles;
    for (QAction *action : actions()) {
        if (action->isVisible() && !action->isSeparator() && (disabledToo || action->isEnabled()))
            titles.append(action);
    }
    return titles;
}

QAction *WrappingMenuBar::neighbour(QAction *from, int step) const
{
    const QList<QAction *> titles = selectable();
    if (titles.isEmpty())
        return nullptr;
    const qsizetype at = titles.indexOf(from);
    if (at < 0)
        return titles.first();
    return titles[(at + step + titles.size()) % titles.size()];
}

void WrappingMenuBar::select(QAction *title)
{
    if (m_current == title)
        return;
    updateTitle(m_current);
    m_current = title;
    updateTitle(m_current);
    // As QMenuBar: the title's hovered(), and with it the bar's.
    if (title)
        title->hover();
    announceSelection();
}

void WrappingMenuBar::announceSelection()
{
    if (!m_current || !QAccessible::isActive() || !(m_keyboard || m_open))
        return;
    if (QAccessibleInterface *title = QAccessible::queryAccessibleInterface(m_current.data())) {
        QAccessibleEvent focus(title, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void WrappingMenuBar::open(QAction *title, bool selectFirstItem)
{
    closeMenu();
    select(title);
    QMenu *menu = title ? title->menu() : nullptr;
    if (!menu || !title->isEnabled() || !menu->isEnabled()) {
        update();
        return;
    }

    // Below the title, its edge at the title's leading edge; above it where
    // only there is room. A drop-down menu that fits neither way opens in the
    // larger of the two and scrolls; another menu goes where QMenu puts a
    // menu that fits nowhere.
    const QRect rect = actionGeometry(title);
    const QSize size = menu->sizeHint();
    const QPoint top = mapToGlobal(rect.topLeft());
    QPoint at = mapToGlobal(isRightToLeft() ? QPoint(rect.right() + 1 - size.width(), rect.bottom() + 1)
                                            : rect.bottomLeft() + QPoint(0, 1));
    QScreen *screen = window()->screen();
    if (QScreen *under = screen->virtualSiblingAt(mapToGlobal(rect.center())))
        screen = under;
    const QRect available = screen->availableGeometry();
    const QRect below(at.x(), at.y(), size.width(), available.bottom() + 1 - at.y());
    const QRect above(at.x(), available.top(), size.width(), top.y() - available.top());
    const bool fitsBelow = size.height() <= below.height();
    const bool fitsAbove = size.height() <= above.height();
    if (!fitsBelow && fitsAbove)
        at.setY(top.y() - size.height());
    m_open = menu;
    m_openHides = connect(menu, &QMenu::aboutToHide, this, &WrappingMenuBar::menuHidden);
    relayFrom(menu);
    updateApplicationFilter();
    // Clicks outside the menu are given to what lies under them once the
    // menu has closed; the bar says otherwise for its own clicks.
    menu->setAttribute(Qt::WA_NoMouseReplay, false);
    auto *dropDown = qobject_cast<DropDownMenu *>(menu);
    if (dropDown && !fitsBelow && !fitsAbove)
        dropDown->popupWithin(at.x(), below.height() >= above.height() ? below : above);
    else
        menu->popup(at);
    if (selectFirstItem) {
        const QList<QAction *> items = menu->actions();
        auto first = std::find_if(items.begin(), items.end(),
            [](QAction *item) { return item->isVisible() && !item->isSeparator() && item->isEnabled(); });
        if (first != items.end())
            menu->setActiveAction(*first);
    }
    updateTitle(title);
    announceSelection();
}

void WrappingMenuBar::closeMenu()
{
    if (!m_open)
        return;
    m_closing = true;
    m_open->hide();
    m_closing = false;
}

void WrappingMenuBar::relayFrom(QMenu *menu)
{
    // QMenuBar hears of its open menu's commands highlighted and chosen
    // through Qt's private link between the two, which QMenu::popup() does
    // not make; the bar passes them on itself. A command chosen in the menu
    // runs only once the menu has hidden, so the relay lasts until the
    // events of that moment are done. (A command triggered by the program
    // itself reaches QMenuBar::triggered() from Qt, the menu being the bar's
    // child, and is not relayed.)
    QObject::disconnect(m_relayChosen);
    QObject::disconnect(m_relayHighlighted);
    m_relaying = menu;
    if (!menu)
        return;
    m_relayChosen = connect(menu, &QMenu::triggered, this, &QMenuBar::triggered);
    m_relayHighlighted = connect(menu, &QMenu::hovered, this, &QMenuBar::hovered);
}

void WrappingMenuBar::menuHidden()
{
    QObject::disconnect(m_openHides);
    QAction *title = m_current;
    QMenu *hidden = m_open;
    m_open = nullptr;
    QTimer::singleShot(0, this, [this, hidden = QPointer<QMenu>(hidden)] {
        if (!m_open && m_relaying == hidden)
            relayFrom(nullptr);
    });
    updateApplicationFilter();
    updateTitle(title);
    if (m_closing)
        return;
    // The menu closed itself: a command was chosen, or the pointer clicked
    // elsewhere. The bar is left; a command the keyboard chose finds the
    // focus where it was before F10.
    leaveBar();
}

void WrappingMenuBar::leaveBar()
{
    closeMenu();
    m_followsPointer = false;
    leaveKeyboardMode();
    select(nullptr);
}

void WrappingMenuBar::trigger(QAction *title)
{
    leaveBar();
    if (title && title->isEnabled())
        title->trigger();
}

void WrappingMenuBar::follow(QAction *title)
{
    if (!title || title == m_current)
        return;
    if (title->menu())
        open(title, false);
    else {
        closeMenu();
        select(title);
    }
}

void WrappingMenuBar::clickTitle(QAction *title)
{
    if (!title || !actions().contains(title) || !title->isVisible() || !title->isEnabled())
        return;
    if (!title->menu()) {
        trigger(title);
        return;
    }
    if (m_open && m_open == title->menu()) {
        leaveBar();
        return;
    }
    m_followsPointer = false;
    open(title, false);
}

void WrappingMenuBar::enterKeyboardMode()
{
    if (m_keyboard)
        return;
    m_keyboard = true;
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != this && focused->window() == window())
        m_focusBefore = focused;
    setFocus(Qt::MenuBarFocusReason);
    update();
}

void WrappingMenuBar::leaveKeyboardMode()
{
    if (!m_keyboard)
        return;
    m_keyboard = false;
    if (m_focusBefore && (hasFocus() || !QApplication::focusWidget()))
        m_focusBefore->setFocus(Qt::MenuBarFocusReason);
    m_focusBefore = nullptr;
    update();
}

void WrappingMenuBar::selectFromKeyboard()
{
    if (m_keyboard && !m_open) {
        leaveBar();
        return;
    }
    closeMenu();
    m_followsPointer = false;
    enterKeyboardMode();
    const QList<QAction *> titles = selectable();
    select(titles.isEmpty() ? nullptr : titles.first());
    update();
}

void WrappingMenuBar::updateApplicationFilter()
{
    // Alt held alone, and an open menu, need what goes to other widgets
    // (the menu is a window of its own).
    qApp->removeEventFilter(this);
    if (m_altPressed || m_open)
        qApp->installEventFilter(this);
}

bool WrappingMenuBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut: {
        // Alt and a title's underlined letter, from anywhere in the window.
        QAction *title = m_mnemonics.value(static_cast<QShortcutEvent *>(event)->shortcutId());
        if (title && title->isVisible()) {
            if (title->menu()) {
                enterKeyboardMode();
                open(title, true);
            } else
                trigger(title);
        }
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Esc belongs to the bar while it holds a selection, not to the
        // window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keyboard && (key->matches(QKeySequence::Cancel) || key->key() == Qt::Key_Tab)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        // Tab would move the focus on before keyPressEvent() sees it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_keyboard && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
        break;
    }
    case QEvent::ParentChange:
    case QEvent::Show:
        // Alt pressed alone anywhere in the window reaches the bar through
        // the window.
        if (m_watchedWindow != window()) {
            if (m_watchedWindow)
                m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = window();
            if (m_watchedWindow != this)
                m_watchedWindow->installEventFilter(this);
        }
        titlesChanged(false);
        break;
    case QEvent::LayoutDirectionChange: titlesChanged(false); break;
    default: break;
    }
    return QWidget::event(event);
}

void WrappingMenuBar::actionEvent(QActionEvent *event)
{
    QAction *title = event->action();
    if (event->type() == QEvent::ActionAdded) {
        // As QMenuBar: a title's triggered() and hovered() are the bar's too.
        connect(title, &QAction::triggered, this, [this, title] { emit triggered(title); });
        connect(title, &QAction::hovered, this, [this, title] { emit hovered(title); });
        menubaraccessibility::titleAdded(this, title);
    } else if (event->type() == QEvent::ActionRemoved) {
        disconnect(title, nullptr, this, nullptr);
        menubaraccessibility::titleRemoved(this, title);
        if (title == m_current) {
            closeMenu();
            select(nullptr);
        }
    }
    grabMnemonics();
    titlesChanged(true);
}

void WrappingMenuBar::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange: titlesChanged(true); break;
    case QEvent::PaletteChange: m_selectedLooksPlain.reset(); break;
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        if (!isActiveWindow() || !isEnabled()) {
            leaveKeyboardMode();
            if (!m_open)
                select(nullptr);
        }
        update();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}
