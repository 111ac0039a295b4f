// A menu bar's drop-down menu: it opens within a band of the screen, below
// or above its title, never over the title or the bar.
//
// Where its items are taller than the band, the menu is as tall as the band
// and scrolls, with the style's scroll arrows, the wheel and the keys, as a
// long menu does on Windows. That needs a style that lets menus scroll
// (QStyle::SH_Menu_Scrollable); under one that does not, QMenu places the
// menu itself, in columns where it is taller than the screen.
#pragma once

#include <QMenu>
#include <QRect>

#include <optional>

class DropDownMenu : public QMenu {
    Q_OBJECT

public:
    using QMenu::QMenu;

    // Opens with its top edge at `band`'s top, at its natural height where
    // that fits the band, else exactly as tall as the band; `x` is where
    // QMenu::popup() is asked to put its left edge.
    void popupWithin(int x, const QRect &band);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // While the menu opens in a band too short for it: QMenu gives a menu
    // its scroll arrows only when it is taller than the screen, so it is
    // said to be taller than this, and then put in the band as it shows.
    std::optional<int> m_claimedHeight;
    QRect m_band;
};
