/*
 * Answers two of the questions widgets put to their style and passes all others on to QProxyStyle.
 */
#include "Style.h"

#include "controls/Glyphs.h"

int Style::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    // Non-zero means yes; the answer is the same for every menu, whatever the option or widget.
    if (hint == SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton: return glyphs::overflowIcon(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton: return glyphs::overflowIcon(Qt::Vertical);
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}
