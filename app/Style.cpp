#include "Style.h"

#include "controls/Glyphs.h"

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton: return glyphs::overflowIcon(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton: return glyphs::overflowIcon(Qt::Vertical);
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}
