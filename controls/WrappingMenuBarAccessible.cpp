#include "WrappingMenuBarAccessible.h"

#include "WrappingMenuBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

// The bar the action stands on as a title, if any.
WrappingMenuBar *barOfTitle(const QAction *action)
{
    const QList<QObject *> holders = action->associatedObjects();
    for (QObject *holder : holders) {
        if (auto *bar = qobject_cast<WrappingMenuBar *>(holder))
            return bar;
    }
    return nullptr;
}

// The bar whose title's menu (or a submenu of it) this menu is, if any.
WrappingMenuBar *barOfMenu(const QMenu *menu)
{
    // A submenu is a menu's command; a chain deeper than any menu a person
    // could walk is not followed.
    for (int depth = 0; menu && depth < 16; ++depth) {
        QAction *opener = menu->menuAction();
        if (WrappingMenuBar *bar = barOfTitle(opener))
            return bar;
        const QList<QObject *> holders = opener->associatedObjects();
        const QMenu *outer = nullptr;
        for (QObject *holder : holders) {
            if (auto *m = qobject_cast<const QMenu *>(holder); m && m != menu) {
                outer = m;
                break;
            }
        }
        menu = outer;
    }
    return nullptr;
}

// The menu of one of the bar's titles that holds the action as a command.
QMenu *menuOfCommand(const QAction *action)
{
    const QList<QObject *> holders = action->associatedObjects();
    for (QObject *holder : holders) {
        if (auto *menu = qobject_cast<QMenu *>(holder); menu && barOfMenu(menu))
            return menu;
    }
    return nullptr;
}

// The caption as spoken: without its mnemonic marks ("&&" is a plain "&").
QString spoken(const QString &caption)
{
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == u'&')
            continue;
        name.append(caption[i]);
    }
    return name;
}

// A menu item: a title on the bar or a command in a menu. Its one child is
// the menu it opens, if any, with Qt's own interface for a menu; its action
// is what a click on it does.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QWidget *owner, QAction *action)
        : m_owner(owner)
        , m_action(action)
    {
    }

    bool isValid() const override { return m_owner && m_action; }
    QObject *object() const override { return m_action; }
    QWidget *owner() const { return m_owner; }
    QAction *action() const { return m_action; }

    QWindow *window() const override
    {
        if (!m_owner)
            return nullptr;
        if (QWindow *own = m_owner->windowHandle())
            return own;
        const QWidget *native = m_owner->nativeParentWidget();
        return native ? native->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_owner); }

    // Where the owner draws the item, on the screen; empty while it is not
    // drawn.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = localRect();
        return local.isEmpty() ? QRect() : QRect(m_owner->mapToGlobal(local.topLeft()), local.size());
    }

    int childCount() const override { return isValid() && m_action->menu() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && isValid() && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QAccessible::Role role() const override
    {
        return isValid() && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: return spoken(m_action->text());
        case QAccessible::Accelerator: {
            const QKeySequence shortcut = m_action->shortcut();
            const QKeySequence key = shortcut.isEmpty() ? QKeySequence::mnemonic(m_action->text()) : shortcut;
            return key.toString(QKeySequence::NativeText);
        }
        default: return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        if (QMenu *menu = m_action->menu()) {
            state.hasPopup = true;
            state.expanded = menu->isVisible();
            state.collapsed = !menu->isVisible();
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return { m_action->menu() ? showMenuAction() : pressAction() };
    }

    void doAction(const QString &name) override
    {
        if (!actionNames().contains(name))
            return;
        // After the caller has had its answer: a window opened by the action
        // may be modal, and runs its own loop until it closes.
        // The interface is asked for again then: it may have gone with its
        // action, or been replaced.
        QTimer::singleShot(0, m_action, [id = QAccessible::uniqueId(this)] {
            if (auto *item = dynamic_cast<ItemAccessible *>(QAccessible::accessibleInterface(id));
                item && item->isValid())
                item->act();
        });
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // What a click on the item does, once the caller has had its answer.
    virtual void act() = 0;

protected:
    // Where the owner draws the item, in the owner's coordinates.
    virtual QRect localRect() const = 0;

private:
    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};

// A title on the bar, where the bar draws it.
class TitleAccessible : public ItemAccessible {
public:
    TitleAccessible(WrappingMenuBar *bar, QAction *title)
        : ItemAccessible(bar, title)
    {
    }

    WrappingMenuBar *bar() const { return static_cast<WrappingMenuBar *>(owner()); }

    QRect localRect() const override { return bar()->actionGeometry(action()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = ItemAccessible::state();
        if (!isValid())
            return state;
        const bool current = bar()->activeAction() == action();
        state.focusable = true;
        state.focused = current && bar()->hasFocus();
        state.hotTracked = current;
        state.invisible = !action()->isVisible() || !bar()->isVisible();
        return state;
    }

    void act() override { bar()->clickTitle(action()); }
};

// A command in a title's menu (or in a submenu of it), where the menu draws
// it while it is open.
class CommandAccessible : public ItemAccessible {
public:
    CommandAccessible(QMenu *menu, QAction *command)
        : ItemAccessible(menu, command)
    {
    }

    QMenu *menu() const { return static_cast<QMenu *>(owner()); }

    QRect localRect() const override { return menu()->actionGeometry(action()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = ItemAccessible::state();
        if (!isValid())
            return state;
        // Shown: in the open menu, and not scrolled wholly out of it (a menu
        // taller than the screen scrolls).
        const bool shown = menu()->isVisible() && action()->isVisible() && menu()->rect().intersects(localRect());
        state.invisible = !shown;
        state.focused = shown && menu()->activeAction() == action();
        state.hotTracked = shown && menu()->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menu());
        return state;
    }

    void act() override
    {
        QAction *command = action();
        if (QMenu *submenu = command->menu()) {
            // A submenu opens from its open menu, or closes, as in Qt's own.
            if (submenu->isVisible())
                submenu->hide();
            else if (menu()->isVisible())
                menu()->setActiveAction(command);
            return;
        }
        // A click closes every open menu before the command runs; the bar,
        // left, gives the keyboard back to where it was.
        for (int i = 0; i < 16; ++i) {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!open)
                break;
            open->hide();
        }
        // Its closing done (the bar hears of a command chosen in its menu
        // until then), the command runs as a click runs it.
        QTimer::singleShot(0, command, [command = QPointer<QAction>(command)] {
            if (command && command->isEnabled())
                command->trigger();
        });
    }
};

class BarAccessible : public QAccessibleWidget {
public:
    explicit BarAccessible(WrappingMenuBar *bar)
        : QAccessibleWidget(bar, QAccessible::MenuBar)
    {
    }

    int childCount() const override { return int(titles().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> shown = titles();
        return index < 0 || index >= shown.size() ? nullptr : QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(titles().indexOf(qobject_cast<QAction *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *title = bar()->actionAt(bar()->mapFromGlobal(QPoint(x, y)));
        return titles().contains(title) ? QAccessible::queryAccessibleInterface(title) : nullptr;
    }

private:
    WrappingMenuBar *bar() const { return static_cast<WrappingMenuBar *>(widget()); }

    QList<QAction *> titles() const
    {
        QList<QAction *> shown;
        for (QAction *action : bar()->actions()) {
            if (action->isVisible() && !action->isSeparator())
                shown.append(action);
        }
        return shown;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(WrappingMenuBar::staticMetaObject.className()))
        return new BarAccessible(static_cast<WrappingMenuBar *>(object));
    if (className != QLatin1StringView(QAction::staticMetaObject.className()))
        return nullptr;
    auto *action = static_cast<QAction *>(object);
    if (WrappingMenuBar *bar = barOfTitle(action))
        return new TitleAccessible(bar, action);
    if (QMenu *menu = menuOfCommand(action))
        return new CommandAccessible(menu, action);
    return nullptr;
}

} // namespace

namespace menubaraccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void titleAdded(WrappingMenuBar *bar, QAction *title)
{
    // Asking makes one where none was kept: the factory's, the title's own.
    QAccessibleInterface *answering = QAccessible::queryAccessibleInterface(title);
    auto *own = dynamic_cast<TitleAccessible *>(answering);
    if (answering && (!own || own->bar() != bar)) {
        // Another interface answered for the action before (Qt's own item,
        // made when the action stood in a menu): the title's own takes its
        // place.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(answering));
        QAccessible::queryAccessibleInterface(title);
    }
}

void titleRemoved(WrappingMenuBar *bar, QAction *title)
{
    // The action no longer names the bar among its holders: an interface
    // made now is not a title's.
    auto *own = dynamic_cast<TitleAccessible *>(QAccessible::queryAccessibleInterface(title));
    if (own && own->bar() == bar)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(own));
}

} // namespace menubaraccessibility
