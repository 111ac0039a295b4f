/*
 * Fetches the Xlib display through Qt's native interface, given xcb support.
 */
#include "X11Display.h"

#include <QGuiApplication>

void *qtX11Display()
{
#if QT_CONFIG(xcb)
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
#endif
    return nullptr;
}
