/*
 * Sits as a native event filter on the Qt application and passes on each XCB event; the
 * application must exist first.
 */
#include "X11EventFeed.h"

#include <QCoreApplication>

X11EventFeed::X11EventFeed(Receiver receiver)
    : m_receiver(std::move(receiver))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11EventFeed::~X11EventFeed()
{
    // The feed may outlive the application.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11EventFeed::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType == "xcb_generic_event_t")
        m_receiver(message);
    return false; // Qt goes on with the event as ever
}
