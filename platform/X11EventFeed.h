// Hands every event of Qt's X connection to a service that follows the X
// server's events, for as long as it lives.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class X11EventFeed final : public QAbstractNativeEventFilter {
public:
    using Receiver = std::function<void(const void *event)>;

    explicit X11EventFeed(Receiver receiver);
    ~X11EventFeed() override;
    X11EventFeed(const X11EventFeed &) = delete;
    X11EventFeed &operator=(const X11EventFeed &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Receiver m_receiver;
};
