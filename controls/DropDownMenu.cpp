#include "DropDownMenu.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

void DropDownMenu::popupWithin(int x, const QRect &band)
{
    const QPoint at(x, band.top());
    if (sizeHint().height() <= band.height() || !style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, this)) {
        popup(at);
        return;
    }
    const QScreen *screen = QGuiApplication::screenAt(at);
    m_claimedHeight = (screen ? screen->geometry().height() : band.height()) + 1;
    m_band = band;
    popup(at);
    m_claimedHeight.reset(); // where the menu did not show after all
}

QSize DropDownMenu::sizeHint() const
{
    QSize size = QMenu::sizeHint();
    if (m_claimedHeight)
        size.setHeight(qMax(size.height(), *m_claimedHeight));
    return size;
}

void DropDownMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    // Before the window system shows the menu: it appears in its band, not
    // first where QMenu put a menu as tall as the screen.
    if (m_claimedHeight) {
        m_claimedHeight.reset();
        setGeometry(QRect(QPoint(geometry().left(), m_band.top()), QSize(width(), m_band.height())));
    }
}
