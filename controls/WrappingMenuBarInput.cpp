// What the keyboard and the pointer do on the bar and, while it is open, in
// its menu: F10 and Alt, the arrows, a title's underlined letter, clicks and
// movements over the rows.
#include "WrappingMenuBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Whether a menu that is open lies at `global`.
bool overAMenu(const QPoint &global)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&global](const QWidget *window) {
        return qobject_cast<const QMenu *>(window) && window->isVisible() && window->geometry().contains(global);
    });
}

bool isMenuOf(QWidget *popup, QMenu *top)
{
    // A submenu is a popup of its own; its menu action stands in the menu
    // (or submenu) that opened it.
    for (auto *menu = qobject_cast<QMenu *>(popup); menu;) {
        if (menu == top)
            return true;
        const QList<QObject *> holders = menu->menuAction()->associatedObjects();
        auto holder = std::find_if(holders.begin(), holders.end(), [&](QObject *o) {
            auto *m = qobject_cast<QMenu *>(o);
            return m && m->isVisible() && m->activeAction() == menu->menuAction();
        });
        menu = holder == holders.end() ? nullptr : static_cast<QMenu *>(*holder);
    }
    return false;
}

} // namespace

void WrappingMenuBar::grabMnemonics()
{
    for (auto it = m_mnemonics.cbegin(); it != m_mnemonics.cend(); ++it)
        releaseShortcut(it.key());
    m_mnemonics.clear();
    m_letters.clear();
    for (QAction *title : actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        if (title->isSeparator() || mnemonic.isEmpty())
            continue;
        m_mnemonics.insert(grabShortcut(mnemonic, Qt::WindowShortcut), title);
        m_letters.insert(title, QString(QChar(char16_t(mnemonic[0].key()))).toCaseFolded());
    }
}

bool WrappingMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Alt pressed alone in the window: the bar waits for its release.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!m_altPressed && watched == m_watchedWindow && isVisible() && key->key() == Qt::Key_Alt
            && key->modifiers() == Qt::AltModifier
            && style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, this)) {
            m_altPressed = true;
            updateApplicationFilter();
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ActivationChange:
    case QEvent::Shortcut:
        if (m_altPressed) {
            // Only a release of Alt with nothing between counts.
            const bool released
                = event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt;
            const bool between
                = event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt;
            if (released || between) {
                m_altPressed = false;
                updateApplicationFilter();
                if (released)
                    selectFromKeyboard();
            }
        }
        if (m_open) {
            QWidget *popup = QApplication::activePopupWidget();
            if (popup && watched == popup && isMenuOf(popup, m_open))
                return menuEvent(popup, event);
        }
        break;
    default: break;
    }
    return false;
}

bool WrappingMenuBar::menuEvent(QWidget *popup, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        if (isRightToLeft() && (key == Qt::Key_Left || key == Qt::Key_Right))
            key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        auto *menu = static_cast<QMenu *>(popup);
        switch (key) {
        case Qt::Key_Escape:
            // Esc closes a submenu in QMenu's way; the bar's own menu closes
            // with its title left selected for the keyboard.
            if (menu != m_open)
                return false;
            closeMenu();
            m_followsPointer = false;
            enterKeyboardMode();
            update();
            return true;
        case Qt::Key_Right:
            // Onward into a submenu, else to the next title's menu.
            if (QAction *item = menu->activeAction(); item && item->menu() && item->isEnabled())
                return false;
            open(neighbour(m_current, 1), true);
            return true;
        case Qt::Key_Left:
            if (menu != m_open)
                return false; // back out of the submenu
            open(neighbour(m_current, -1), true);
            return true;
        default: return false;
        }
    }

    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const QPoint at = mapFromGlobal(global);
    // Over a menu the pointer is the menu's, also where the menu covers the
    // bar's lower rows; outside everything it is QMenu's too.
    if (!rect().contains(at) || overAMenu(global))
        return false;
    QAction *title = actionAt(at);
    if (event->type() == QEvent::MouseMove) {
        if (m_followsPointer)
            follow(title);
        return false;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    // A click on the bar: on the open title it closes the menu, on another
    // title it opens that one's; the click is not given to the bar again.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    if (title && title != m_current) {
        m_followsPointer = true;
        if (title->menu())
            open(title, false);
        else {
            closeMenu();
            select(title);
            m_pressed = title;
        }
    } else {
        // The bar was not entered while the menu had the pointer, so it
        // would not hear the pointer leave: the title is selected again by
        // the next movement over it.
        leaveBar();
    }
    return true;
}

void WrappingMenuBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QAction *title = actionAt(event->position().toPoint());
    if (!title || !title->isEnabled()) {
        leaveBar();
        return;
    }
    if (title->menu()) {
        m_followsPointer = true;
        open(title, false);
    } else {
        select(title);
        m_pressed = title;
    }
}

void WrappingMenuBar::mouseReleaseEvent(QMouseEvent *event)
{
    QAction *pressed = m_pressed;
    m_pressed = nullptr;
    if (event->button() == Qt::LeftButton && pressed && actionAt(event->position().toPoint()) == pressed)
        trigger(pressed);
}

void WrappingMenuBar::mouseMoveEvent(QMouseEvent *event)
{
    QAction *title = actionAt(event->position().toPoint());
    if (m_followsPointer)
        follow(title);
    else if (!m_keyboard)
        select(title);
}

void WrappingMenuBar::leaveEvent(QEvent *event)
{
    if (!m_followsPointer && !m_keyboard && !m_open)
        select(nullptr);
    QWidget::leaveEvent(event);
}

void WrappingMenuBar::keyPressEvent(QKeyEvent *event)
{
    if (!m_keyboard) {
        event->ignore();
        return;
    }
    int key = event->key();
    if (isRightToLeft() && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (key) {
    case Qt::Key_Left: select(neighbour(m_current, -1)); return;
    case Qt::Key_Right: select(neighbour(m_current, 1)); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current && m_current->menu())
            open(m_current, true);
        else if (m_current && key != Qt::Key_Up && key != Qt::Key_Down)
            trigger(m_current);
        return;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: leaveBar(); return;
    default: break;
    }

    // A title's underlined letter: the only title with it opens (or acts);
    // where several share it, each press selects the next of them.
    const QString text = event->text().toCaseFolded();
    if (text.size() == 1 && text[0].isPrint()) {
        QList<QAction *> matching;
        for (QAction *title : selectable()) {
            if (m_letters.value(title) == text)
                matching.append(title);
        }
        if (matching.size() == 1) {
            if (matching.first()->menu())
                open(matching.first(), true);
            else
                trigger(matching.first());
            return;
        }
        if (!matching.isEmpty()) {
            const qsizetype at = matching.indexOf(m_current);
            select(matching[(at + 1) % matching.size()]);
            return;
        }
    }
    event->ignore();
}

void WrappingMenuBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void WrappingMenuBar::focusOutEvent(QFocusEvent *event)
{
    // The keyboard went elsewhere: the bar lets go. An opening menu takes
    // the keyboard only for a while. To another window, the widget that had
    // the keyboard before F10 is given it back, and has it when this window
    // is active again; to another widget of the window (a click), it stays
    // there.
    if (event->reason() != Qt::PopupFocusReason && !m_open && m_keyboard) {
        if (event->reason() != Qt::ActiveWindowFocusReason)
            m_focusBefore = nullptr;
        leaveBar();
    }
    QWidget::focusOutEvent(event);
    update();
}
