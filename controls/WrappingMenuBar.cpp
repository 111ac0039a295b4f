#include "WrappingMenuBar.h"

#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QtWidgets/private/qmenubar_p.h>

#include <algorithm>
#include <climits>

WrappingMenuBar::WrappingMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    // The rows are the window's own: a desktop's global menu (which Qt
    // would otherwise hand the titles to) could not wrap them.
    setNativeMenuBar(false);
    // QMenuBar's own arrow for titles that do not fit: here every title
    // fits on some row, so it is never shown.
    m_overflow = findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
    if (m_overflow)
        m_overflow->setFocusPolicy(Qt::NoFocus);
}

QMenuBarPrivate *WrappingMenuBar::d() const
{
    return static_cast<QMenuBarPrivate *>(QWidgetPrivate::get(const_cast<WrappingMenuBar *>(this)));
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
                QStyleOptionMenuItem option;
                initStyleOption(&option, action);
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
        // Right to left, each row starts at the right edge, as QMenuBar's
        // single row does.
        if (width > 0 && isRightToLeft()) {
            for (QRect &rect : laid)
                rect = QStyle::visualRect(Qt::RightToLeft, QRect(0, 0, width, height), rect);
        }
        *rects = std::move(laid);
    }
    return height;
}

void WrappingMenuBar::placeTitles()
{
    QMenuBarPrivate *bar = d();
    // QMenuBar's own pass first (the titles' mnemonics, its single row and
    // the titles that row hides), then the rows over its row. Asking for any
    // rectangle makes QMenuBar finish a pending pass.
    (void)actionGeometry(nullptr);
    const int height = layOut(width(), &bar->actionRects);
    bar->hiddenActions.clear();
    if (m_overflow)
        m_overflow->hide();
    m_placed = bar->actionRects;
    if (height != m_rowsHeight) {
        m_rowsHeight = height;
        updateGeometry(); // another number of rows: the window lays out again
    }
    update();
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

bool WrappingMenuBar::event(QEvent *event)
{
    // Events after which QMenuBar lays its titles out again, in its single
    // row; those that change the titles' sizes also end what was measured.
    bool relaid = false;
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
        m_titleSizes.reset();
        m_selectedLooksPlain.reset();
        relaid = true;
        break;
    case QEvent::PaletteChange: m_selectedLooksPlain.reset(); break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutDirectionChange: relaid = true; break;
    default: break;
    }
    const bool handled = QMenuBar::event(event);
    // A hidden bar is laid out when it is shown; QMenuBar also lays out
    // whenever it finds its layout out of date.
    if (isVisible() && (relaid || d()->itemsDirty || d()->actionRects != m_placed))
        placeTitles();
    return handled;
}

void WrappingMenuBar::selectFromKeyboard()
{
    // QMenuBar enters (or leaves) its keyboard mode when Alt is released
    // after being pressed alone: the same step, told that Alt was pressed.
    d()->altPressed = true;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QMenuBar::eventFilter(this, &release);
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
    const QMenuBarPrivate *bar = d();
    const QList<QAction *> titles = actions();
    int lastRow = 0;
    for (const QRect &rect : std::as_const(bar->actionRects))
        lastRow = std::max(lastRow, rect.top());

    QPainter painter(this);
    QRegion emptyArea(rect());
    for (qsizetype i = 0; i < titles.size() && i < bar->actionRects.size(); ++i) {
        const QRect rect = bar->actionRects[i];
        if (rect.isEmpty())
            continue;
        emptyArea -= rect;
        if (!event->rect().intersects(rect))
            continue;
        QStyleOptionMenuItem option;
        initStyleOption(&option, titles[i]);
        option.rect = rect;
        // The title the keyboard holds is drawn highlighted: in a style that
        // highlights only an open title, it looks as an open one does.
        const bool selected = option.state & QStyle::State_Selected;
        if (selected && bar->keyboardState && selectedLooksPlain())
            option.state |= QStyle::State_Sunken;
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
