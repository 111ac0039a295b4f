// The bar's rows: each title's size and place for a width, the bar's size
// hints, and its painting.
#include "WrappingMenuBar.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <climits>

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
    if (!isVisible()) {
        // Nothing is measured while the window is being built (a title at a
        // time): it asks for the bar's height when it is laid out to show.
        m_rowsHeight = -1;
        updateGeometry();
        return;
    }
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

void WrappingMenuBar::updateTitle(QAction *title)
{
    if (title)
        update(actionGeometry(title));
}

void WrappingMenuBar::resizeEvent(QResizeEvent *event)
{
    titlesChanged(false);
    QWidget::resizeEvent(event);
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
