#include "WrappingMenuBar.h"

#include "DropDownMenu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace {

// Whether a menu that is open lies at `global`.
bool overAMenu(const QPoint &global)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&global](const QWidget *window) {
        return qobject_cast<const QMenu *>(window) && window->isVisible() && window->geometry().contains(global);
    });
}

// A title as a screen reader sees it: a menu item of the bar, at the place
// where the bar draws it.
class TitleAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TitleAccessible(WrappingMenuBar *bar, QAction *title)
        : m_bar(bar)
        , m_title(title)
    {
    }

    bool isValid() const override { return m_bar && m_title; }
    QObject *object() const override { return m_title; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name) {
            // The caption without its mnemonic marks ("&&" is a plain "&").
            QString name = m_title->text();
            for (qsizetype i = 0; i < name.size(); ++i) {
                if (name[i] == u'&')
                    name.remove(i, 1);
            }
            return name;
        }
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(m_title->text()).toString(QKeySequence::NativeText);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_bar->actionGeometry(m_title);
        return { m_bar->mapToGlobal(local.topLeft()), local.size() };
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = m_bar->activeAction() == m_title;
        state.focusable = true;
        state.focused = current && m_bar->hasFocus();
        state.hotTracked = current;
        state.disabled = !m_title->isEnabled();
        state.invisible = !m_title->isVisible();
        state.hasPopup = m_title->menu() != nullptr;
        state.expanded = m_title->menu() && m_title->menu()->isVisible();
        state.collapsed = m_title->menu() && !m_title->menu()->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_title->isEnabled())
            return {};
        return { m_title->menu() ? showMenuAction() : pressAction() };
    }

    void doAction(const QString &name) override
    {
        if (actionNames().contains(name))
            m_bar->setActiveAction(m_title);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<WrappingMenuBar> m_bar;
    QPointer<QAction> m_title;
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
        if (index < 0 || index >= shown.size())
            return nullptr;
        // One interface per title for as long as the title lives, so that a
        // screen reader sees the same object each time it asks.
        QAction *title = shown[index];
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(title))
            return known;
        auto *made = new TitleAccessible(bar(), title);
        QAccessible::registerAccessibleInterface(made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(titles().indexOf(qobject_cast<QAction *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *title = bar()->actionAt(bar()->mapFromGlobal(QPoint(x, y)));
        const qsizetype index = titles().indexOf(title);
        return index < 0 ? nullptr : child(int(index));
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

QAccessibleInterface *accessibleBar(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(WrappingMenuBar::staticMetaObject.className()))
        return new BarAccessible(static_cast<WrappingMenuBar *>(object));
    return nullptr;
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

WrappingMenuBar::WrappingMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    static const bool accessibleRegistered = [] {
        QAccessible::installFactory(accessibleBar);
        return true;
    }();
    Q_UNUSED(accessibleRegistered);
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
    QObject::disconnect(m_openHides);
    if (qApp)
        qApp->removeEventFilter(this);
}

const QList<QSize> &WrappingMenuBar::titleSizes() const
{
    if (!m_titleSizes) {
        const QStyle *s = style();
        const int iconSize = s->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const QFontMetrics metrics = fontMetrics();
        QList<QSize> sizes;
        for (QAction *action : actions()) {
            QSize size;
            if (action->isVisible() && !action->isSeparator()) {
                if (!action->icon().isNull())
                    size = QSize(iconSize, iconSize);
                else if (!action->text().isEmpty())
                    size = metrics.size(Qt::TextShowMnemonic, action->text());
                const QStyleOptionMenuItem option = titleOption(action);
                size = s->sizeFromContents(QStyle::CT_MenuBarItem, &option, size, this);
            }
            sizes.append(size.isEmpty() ? QSize() : size);
        }
        m_titleSizes = std::move(sizes);
    }
    return *m_titleSizes;
}

int WrappingMenuBar::layOut(int width, QList<QRect> *rects) const
{
    const QStyle *s = style();
    const int frame = s->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    const int hMargin = s->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int vMargin = s->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
    const int spacing = s->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);

    const QList<QSize> &sizes = titleSizes();
    QList<QRect> laid(sizes.size());
    int rowHeight = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEmpty())
            continue;
        rowHeight = std::max(rowHeight, sizes[i].height());
        laid[i] = QRect(QPoint(), sizes[i]);
    }

    const int left = frame + hMargin + spacing;
    const int right = width > 0 ? width - frame - hMargin : INT_MAX;
    int x = left;
    int y = frame + vMargin;
    for (QRect &rect : laid) {
        if (rect.isNull())
            continue;
        // A title that does not fit starts the next row, unless it is the
        // first of its row (then it is cut, as on Windows).
        if (x > left && x + rect.width() > right) {
            x = left;
            y += rowHeight;
        }
        rect = QRect(x, y, rect.width(), rowHeight);
        x += rect.width() + spacing;
    }
    if (rowHeight == 0)
        rowHeight = fontMetrics().height();
    const int height = y + rowHeight + vMargin + frame;
    if (rects) {
        // Right to left, each row starts at the right edge.
        if (width > 0 && isRightToLeft()) {
            for (QRect &rect : laid)
                rect = QStyle::visualRect(Qt::RightToLeft, QRect(0, 0, width, height), rect);
        }
        *rects = std::move(laid);
    }
    return height;
}

const QList<QRect> &WrappingMenuBar::placed() const
{
    if (!m_placed) {
        QList<QRect> rects;
        layOut(width(), &rects);
        m_placed = std::move(rects);
    }
    return *m_placed;
}

void WrappingMenuBar::titlesChanged(bool sizes)
{
    if (sizes) {
        m_titleSizes.reset();
        m_selectedLooksPlain.reset();
    }
    m_placed.reset();
    const int height = layOut(width(), nullptr);
    if (height != m_rowsHeight) {
        m_rowsHeight = height;
        updateGeometry(); // another number of rows: the window lays out again
    }
    update();
}

QRect WrappingMenuBar::actionGeometry(QAction *title) const
{
    const qsizetype index = actions().indexOf(title);
    return index < 0 ? QRect() : placed().value(index);
}

QAction *WrappingMenuBar::actionAt(const QPoint &at) const
{
    const QList<QAction *> titles = actions();
    const QList<QRect> &rects = placed();
    for (qsizetype i = 0; i < titles.size() && i < rects.size(); ++i) {
        if (rects[i].contains(at))
            return titles[i];
    }
    return nullptr;
}

QSize WrappingMenuBar::sizeHint() const
{
    QList<QRect> rects;
    const int height = layOut(0, &rects);
    int end = 0;
    for (const QRect &rect : std::as_const(rects))
        end = std::max(end, rect.right() + 1);
    const QStyle *s = style();
    return { end + s->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this)
            + s->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this),
        height };
}

QSize WrappingMenuBar::minimumSizeHint() const
{
    // The bar holds the window to no width: at the narrowest, each title has
    // a row of its own and is cut.
    return { 0, layOut(0, nullptr) };
}

int WrappingMenuBar::heightForWidth(int width) const
{
    return layOut(width, nullptr);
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

void WrappingMenuBar::updateTitle(QAction *title)
{
    if (title)
        update(actionGeometry(title));
}

void WrappingMenuBar::select(QAction *title)
{
    if (m_current == title)
        return;
    updateTitle(m_current);
    m_current = title;
    updateTitle(m_current);
    announceSelection();
}

void WrappingMenuBar::announceSelection()
{
    if (!m_current || !QAccessible::isActive() || !(m_keyboard || m_open))
        return;
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(this);
    for (int i = 0; bar && i < bar->childCount(); ++i) {
        QAccessibleInterface *title = bar->child(i);
        if (title && title->object() == m_current) {
            QAccessibleEvent focus(title, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
            break;
        }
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

void WrappingMenuBar::menuHidden()
{
    QObject::disconnect(m_openHides);
    QAction *title = m_current;
    m_open = nullptr;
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

void WrappingMenuBar::setActiveAction(QAction *title)
{
    m_followsPointer = true;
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
    if (event->type() == QEvent::ActionRemoved && event->action() == m_current) {
        closeMenu();
        select(nullptr);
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

void WrappingMenuBar::resizeEvent(QResizeEvent *event)
{
    titlesChanged(false);
    QWidget::resizeEvent(event);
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
    // The keyboard went elsewhere (a click, another window): the bar lets
    // go. An opening menu takes the keyboard only for a while.
    if (event->reason() != Qt::PopupFocusReason && !m_open && m_keyboard) {
        m_keyboard = false;
        m_focusBefore = nullptr;
        select(nullptr);
    }
    QWidget::focusOutEvent(event);
    update();
}

QStyleOptionMenuItem WrappingMenuBar::titleOption(QAction *title) const
{
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.state = QStyle::State_None;
    if (isEnabled() && title->isEnabled())
        option.state |= QStyle::State_Enabled;
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.fontMetrics = fontMetrics();
    option.menuRect = rect();
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.text = title->text();
    option.icon = title->icon();
    return option;
}

bool WrappingMenuBar::selectedLooksPlain() const
{
    if (!m_selectedLooksPlain) {
        QStyleOptionMenuItem option;
        option.palette = palette();
        option.fontMetrics = fontMetrics();
        option.rect = QRect(0, 0, 24, 16);
        option.menuRect = option.rect;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        const auto drawn = [&](QStyle::State state) {
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            option.state = QStyle::State_Enabled | state;
            style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
            return image;
        };
        m_selectedLooksPlain = drawn({}) == drawn(QStyle::State_Selected | QStyle::State_HasFocus);
    }
    return *m_selectedLooksPlain;
}

void WrappingMenuBar::paintEvent(QPaintEvent *event)
{
    const QList<QAction *> titles = actions();
    const QList<QRect> &rects = placed();
    int lastRow = 0;
    for (const QRect &rect : rects)
        lastRow = std::max(lastRow, rect.top());

    QPainter painter(this);
    QRegion emptyArea(rect());
    for (qsizetype i = 0; i < titles.size() && i < rects.size(); ++i) {
        const QRect rect = rects[i];
        if (rect.isEmpty())
            continue;
        emptyArea -= rect;
        if (!event->rect().intersects(rect))
            continue;
        QAction *title = titles[i];
        QStyleOptionMenuItem option = titleOption(title);
        option.rect = rect;
        const bool selected = title == m_current;
        if (selected) {
            option.state |= QStyle::State_Selected;
            // Open, or opening as the pointer moves: drawn pressed. The
            // title the keyboard holds is drawn highlighted: in a style that
            // highlights only an open title, it looks as an open one does.
            if (m_open || m_followsPointer || (m_keyboard && selectedLooksPlain()))
                option.state |= QStyle::State_Sunken;
        }
        if (hasFocus() || m_current)
            option.state |= QStyle::State_HasFocus;
        const bool highlighted = (option.state & QStyle::State_Sunken) || (selected && !selectedLooksPlain());
        // Styles that draw the bar's bottom edge under each title (Fusion)
        // would draw it between the rows: on an upper row, a title that is
        // not highlighted is drawn on a rectangle reaching past its row at
        // both edges (its text stays centred), and the edge falls outside
        // the clip at any scale.
        if (!highlighted && rect.top() < lastRow)
            option.rect.adjust(0, -2, 0, 2);
        painter.setClipRect(rect);
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
    painter.setClipRegion(emptyArea);
    QStyleOptionMenuItem empty;
    empty.palette = palette();
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = this->rect();
    empty.menuRect = this->rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
}
