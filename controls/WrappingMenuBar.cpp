#include "WrappingMenuBar.h"

#include <QActionEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <algorithm>
#include <climits>

WrappingMenuBar::WrappingMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setMouseTracking(true);
    hideOverflowButton();
    connect(this, &QMenuBar::hovered, this, qOverload<>(&QWidget::update));
}

void WrappingMenuBar::hideOverflowButton()
{
    // QMenuBar's own arrow for titles that do not fit: here every title
    // fits on some row, so it never has anything to show. Made once with the
    // bar; a fixed size of nothing holds whatever geometry QMenuBar gives it.
    if (auto *arrow = findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly)) {
        arrow->setFixedSize(0, 0);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

int WrappingMenuBar::layOut(int width, std::vector<Title> *titles) const
{
    const QStyle *s = style();
    const int frame = s->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    const int hMargin = s->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int vMargin = s->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
    const int spacing = s->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    const QFontMetrics metrics = fontMetrics();

    std::vector<Title> laid;
    int rowHeight = 0;
    for (QAction *action : actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // The text's width without its mnemonic marks, as QMenuBar measures.
        QString text = action->text();
        text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QChar('&'));
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        const QSize size = s->sizeFromContents(
            QStyle::CT_MenuBarItem, &option, QSize(metrics.horizontalAdvance(text), metrics.height()), this);
        rowHeight = std::max(rowHeight, size.height());
        laid.push_back({ action, QRect(QPoint(), size) });
    }

    const int left = frame + hMargin + spacing;
    const int right = width > 0 ? width - frame - hMargin : INT_MAX;
    int x = left;
    int y = frame + vMargin;
    for (Title &title : laid) {
        // A title that does not fit starts the next row, unless it is the
        // first of its row (then it is cut, as on Windows).
        if (x > left && x + title.rect.width() > right) {
            x = left;
            y += rowHeight;
        }
        title.rect = QRect(x, y, title.rect.width(), rowHeight);
        x += title.rect.width() + spacing;
    }
    if (titles)
        *titles = std::move(laid);
    if (rowHeight == 0)
        rowHeight = metrics.height();
    return y + rowHeight + vMargin + frame;
}

void WrappingMenuBar::relayout()
{
    const int before = m_titles.empty() ? -1 : m_titles.back().rect.bottom();
    layOut(width(), &m_titles);
    if ((m_titles.empty() ? -1 : m_titles.back().rect.bottom()) != before)
        updateGeometry(); // another number of rows: the window lays out again
    update();
}

QRect WrappingMenuBar::titleRect(const QAction *action) const
{
    for (const Title &title : m_titles) {
        if (title.action == action)
            return title.rect;
    }
    return {};
}

QAction *WrappingMenuBar::titleAt(const QPoint &point) const
{
    for (const Title &title : m_titles) {
        if (title.rect.contains(point))
            return title.action;
    }
    return nullptr;
}

QSize WrappingMenuBar::sizeHint() const
{
    std::vector<Title> titles;
    const int height = layOut(0, &titles);
    const QStyle *s = style();
    const int end = titles.empty() ? 0 : titles.back().rect.right() + 1;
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

bool WrappingMenuBar::event(QEvent *event)
{
    const bool handled = QMenuBar::event(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::Show: relayout(); break;
    // QMenuBar repaints a title where its own one-row layout would put it,
    // which is not where it stands on a wrapped bar: after anything that may
    // change which title is selected, the whole bar (a few titles) is drawn.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Leave:
    case QEvent::WindowDeactivate: update(); break;
    default: break;
    }
    return handled;
}

void WrappingMenuBar::actionEvent(QActionEvent *event)
{
    QMenuBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded) {
        if (QMenu *menu = event->action()->menu())
            menu->installEventFilter(this);
    }
    relayout();
}

void WrappingMenuBar::resizeEvent(QResizeEvent *event)
{
    QMenuBar::resizeEvent(event);
    relayout();
}

bool WrappingMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // A menu opened or closed changes which title is drawn selected.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        update();
    // A menu opened from this bar (by the pointer, the keyboard or a screen
    // reader) opens below its own title, on whichever row that is.
    if (event->type() == QEvent::Show) {
        auto *menu = qobject_cast<QMenu *>(watched);
        const QRect title = menu ? titleRect(menu->menuAction()) : QRect();
        if (!title.isEmpty()) {
            QPoint at = mapToGlobal(title.bottomLeft() + QPoint(0, 1));
            const QScreen *screen = QGuiApplication::screenAt(mapToGlobal(title.center()));
            const QRect room = screen ? screen->availableGeometry() : QRect();
            const QSize size = menu->size();
            if (room.isValid()) {
                if (at.y() + size.height() > room.bottom() + 1)
                    at.setY(std::max(room.top(), mapToGlobal(title.topLeft()).y() - size.height()));
                at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
            }
            menu->move(at);
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

void WrappingMenuBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRegion emptyArea(rect());
    const int lastRow = m_titles.empty() ? 0 : m_titles.back().rect.top();
    for (const Title &title : m_titles) {
        QStyleOptionMenuItem option;
        initStyleOption(&option, title.action);
        // Styles that draw the bar's bottom edge under each title (Fusion)
        // draw it below the title, out of the clip, on all but the last row.
        option.rect = title.rect.adjusted(0, 0, 0, title.rect.top() < lastRow ? 1 : 0);
        // One title is selected at most: the one the keyboard or an open
        // menu holds (QMenuBar's own), else the one under the pointer.
        if (!activeAction() && title.action == m_hovered && title.action->isEnabled())
            option.state |= QStyle::State_Selected;
        emptyArea -= title.rect;
        painter.setClipRect(title.rect);
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
    painter.setClipRegion(emptyArea);
    QStyleOptionMenuItem empty;
    empty.palette = palette();
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = rect();
    empty.menuRect = rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
}

void WrappingMenuBar::trigger(QAction *action)
{
    action->activate(QAction::Trigger);
    emit triggered(action);
}

void WrappingMenuBar::openFromKeyboard()
{
    const QList<QAction *> titles = actions();
    if (titles.isEmpty())
        return;
    if (QApplication::focusWidget() != this)
        m_returnFocus = QApplication::focusWidget();
    // The bar holds the focus while its titles are walked, so that the keys
    // come to it whenever no menu is open (on a title without one).
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(titles.first());
}

void WrappingMenuBar::leaveKeyboard()
{
    if (m_returnFocus)
        m_returnFocus->setFocus(Qt::MenuBarFocusReason);
    m_returnFocus = nullptr;
}

void WrappingMenuBar::keyPressEvent(QKeyEvent *event)
{
    QAction *current = activeAction();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (enter && current && !current->menu()) {
        // A title without a menu acts, as a click on it does.
        setActiveAction(nullptr);
        leaveKeyboard();
        trigger(current);
        return;
    }
    QMenuBar::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape && !activeAction())
        leaveKeyboard();
}

void WrappingMenuBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QAction *action = titleAt(event->position().toPoint());
    if (!action || !action->isEnabled()) {
        if (QAction *open = activeAction(); open && open->menu())
            open->menu()->hide();
        return;
    }
    if (QMenu *menu = action->menu()) {
        // A second press on the open menu's title closes it.
        if (menu->isVisible())
            menu->hide();
        else
            setActiveAction(action);
        return;
    }
    m_pressed = action;
    update();
}

void WrappingMenuBar::mouseReleaseEvent(QMouseEvent *event)
{
    QAction *pressed = m_pressed;
    m_pressed = nullptr;
    if (event->button() == Qt::LeftButton && pressed && titleAt(event->position().toPoint()) == pressed)
        trigger(pressed);
    update();
}

void WrappingMenuBar::mouseMoveEvent(QMouseEvent *event)
{
    QAction *action = titleAt(event->position().toPoint());
    if (action != m_hovered) {
        m_hovered = action;
        update();
    }
    // While a menu of the bar is open, pointing at another title opens its.
    QAction *open = activeAction();
    if (action && action != open && open && open->menu() && open->menu()->isVisible() && action->isEnabled()) {
        open->menu()->hide();
        if (action->menu())
            setActiveAction(action);
    }
}

void WrappingMenuBar::leaveEvent(QEvent *event)
{
    m_hovered = nullptr;
    update();
    QMenuBar::leaveEvent(event);
}
