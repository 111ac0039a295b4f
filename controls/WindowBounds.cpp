#include "WindowBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

QList<QRect> screenGeometries()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    return screens;
}

} // namespace

WindowBounds::WindowBounds(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_settling(this, [this] { followFrame(); })
{
    m_askAgain.setSingleShot(true);
    m_askAgain.setInterval(50);
    connect(&m_askAgain, &QTimer::timeout, this, &WindowBounds::askAgainIfLeft);
    window->installEventFilter(this);
}

QRect WindowBounds::outer() const
{
    // Until the window is framed, its frame geometry is only its client
    // geometry; the bounds it was given are the truth then, and for as long
    // as it stands where it was asked to (its size as the window system
    // rounded it).
    if (m_placed && (!m_window->isVisible() || m_settling.active() || !positionKnown() || asAsked()))
        return m_wanted;
    // Moved, or maximised or minimised and restored, but not resized (or
    // resized in the other direction only): the client has the width or
    // height the window system gave it for the one asked for, which at a
    // scale other than 1 can be a logical pixel off; the one given holds.
    QRect bounds = frameGeometry();
    const QSize client = m_window->size();
    const QSize frame = measuredFrame();
    if (m_answered.isValid() && client.width() == m_answered.width() && frame.width() == m_frame.width())
        bounds.setWidth(m_wanted.width());
    if (m_answered.isValid() && client.height() == m_answered.height() && frame.height() == m_frame.height())
        bounds.setHeight(m_wanted.height());
    if (!positionKnown())
        bounds.moveTopLeft(m_wanted.topLeft());
    return bounds;
}

QRect WindowBounds::frameGeometry() const
{
    // The window's own frame, as its window last learnt it: QWidget keeps
    // the frame's extents from the last move or resize, and a window
    // manager may announce them later (Qt 6.8 on X11 then updates only the
    // window).
    const QWindow *handle = m_window->windowHandle();
    return handle ? handle->frameGeometry() : m_window->frameGeometry();
}

bool WindowBounds::positionKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowBounds::setOuter(const QRect &bounds)
{
    m_lateAsks = 0;
    m_askedAgain.invalidate();
    m_ruled = m_whole = false;
    m_sizedByClient = false;
    m_asked.clear();
    place(bounds);
}

void WindowBounds::setOuterTopLeft(const QPoint &topLeft)
{
    m_lateAsks = 0;
    m_askedAgain.invalidate();
    m_ruled = m_whole = false;
    m_sizedByClient = true;
    m_asked.clear();
    m_client = m_window->size();
    place(QRect(topLeft, m_client + m_frame));
}

void WindowBounds::place(const QRect &bounds)
{
    m_wanted = bounds;
    m_placed = true;
    m_answered = QSize();
    remember(); // where the window was made, or last asked to be
    m_window->move(bounds.topLeft());
    remember();
    fitFrame();
}

void WindowBounds::remember()
{
    const QRect client = m_window->geometry();
    if (!m_asked.isEmpty() && m_asked.last() == client)
        return;
    if (m_asked.size() == AskedKept)
        m_asked.removeFirst();
    m_asked.append(client);
}

bool WindowBounds::askedBefore() const
{
    // The window system answers each request in turn, and the answer to a
    // move may come with the size of the request before it: position and
    // size are each looked for apart.
    const QRect client = m_window->geometry();
    const auto position = [&client](const QRect &asked) { return asked.topLeft() == client.topLeft(); };
    const auto size = [this](const QRect &asked) { return sizeAnswers(asked.size()); };
    return (!positionKnown() || std::any_of(m_asked.begin(), m_asked.end(), position))
        && std::any_of(m_asked.begin(), m_asked.end(), size);
}

QSize WindowBounds::frame() const
{
    // While the frame is not known, the last one known holds. A window that
    // was hidden has none to measure until the window manager frames it
    // again (it let go of it, and its extents read as nothing meanwhile): a
    // frame of nothing after a real one is the same frame still to come.
    if (!m_window->isVisible())
        return m_frame;
    const QSize measured = measuredFrame();
    return known(measured) && !(measured.isNull() && !m_frame.isNull()) ? measured : m_frame;
}

QSize WindowBounds::measuredFrame() const
{
    // From the window alone: its frame and client geometry change together,
    // while the widget's size changes at once on a resize that the window
    // system has yet to make.
    if (const QWindow *handle = m_window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        return { margins.left() + margins.right(), margins.top() + margins.bottom() };
    }
    return m_window->frameGeometry().size() - m_window->size();
}

void WindowBounds::fitFrame()
{
    m_frame = frame();
    if (m_sizedByClient)
        m_wanted.setSize(m_client + m_frame);
    // The frame decides the outer size of a window sized by its client, and
    // how the outer bounds fall on device pixels: the rule is applied again.
    if (m_ruled)
        m_wanted = usable(m_wanted, QSize());
    const QSize inner = m_wanted.size() - m_frame;
    // The outer corner is given again with the size: while the window
    // manager frames the window, Qt can hold a passing position (the
    // client's place in the frame), and a resize alone would send the
    // window there.
    if (positionKnown() && frameGeometry().topLeft() != m_wanted.topLeft()) {
        // By the client's corner, from the window's own frame extents:
        // QWidget::move() goes by the extents the widget last learnt, which
        // a window manager that tells them late leaves behind.
        const QWindow *handle = m_window->windowHandle();
        const QMargins margins = handle ? handle->frameMargins() : QMargins(-1, -1, -1, -1);
        if (margins.left() >= 0 && margins.top() >= 0) {
            m_window->setGeometry(QRect(m_wanted.topLeft() + QPoint(margins.left(), margins.top()), inner));
            remember();
            return;
        }
        m_window->move(m_wanted.topLeft());
        remember();
    }
    if (m_window->size() != inner)
        m_window->resize(inner);
    remember();
}

bool WindowBounds::sizeAnswers(const QSize &asked) const
{
    // At a device pixel ratio other than 1 the size comes back up to a
    // logical pixel larger or smaller than asked, and again at each later
    // answer. On Wayland the compositor answers with the size Qt declared,
    // which Qt reckons with the frame's extents rounded to whole logical
    // pixels. On X11 Qt converts the client's bounds to device pixels and
    // back, rounding each time: a client placed in a frame whose extents are
    // not whole logical pixels comes back a logical pixel off. That is not
    // the user's doing. At a ratio of 1 nothing is rounded: any other size
    // is the user's.
    const QSize off = m_window->size() - asked;
    if (m_window->devicePixelRatio() == 1.0)
        return off.isNull();
    return std::abs(off.width()) <= 1 && std::abs(off.height()) <= 1;
}

bool WindowBounds::asAsked() const
{
    // Where the windowing system keeps positions to itself (Wayland), the
    // size alone tells.
    const bool size = sizeAnswers(m_wanted.size() - m_frame);
    return positionKnown() ? size && frameGeometry().topLeft() == m_wanted.topLeft() : size;
}

void WindowBounds::followFrame()
{
    if (!m_placed) {
        m_settling.stop();
        return;
    }
    if (frame() == m_frame) {
        askAgainIfLeft();
        return;
    }
    fitFrame(); // a frame of another size
}

void WindowBounds::askAgainIfLeft()
{
    // Left by a late answer at bounds asked for earlier: the window is asked
    // again (an answer still on its way brings the same bounds). Not while
    // the window manager frames it again (shown once more, its frame reads
    // as nothing until then), as the client's place follows from the frame.
    if (!m_placed || measuredFrame() != m_frame)
        return;
    if (asAsked()) {
        keepAskedSize();
        return;
    }
    if (!askedBefore())
        return;
    // After settling, a few times at most: a window manager that keeps the
    // window elsewhere has the last word.
    if (!m_settling.active() && ++m_lateAsks > MaxLateAsks)
        return;
    if (!m_settling.active())
        m_askedAgain.start();
    fitFrame();
}

void WindowBounds::keepAskedSize()
{
    // Qt declares the size the window has to the compositor with its own
    // rounding, and the compositor's next configure (a change of focus is
    // one) answers with that: each answer can be a logical pixel further
    // from the size asked for, and the window would grow or shrink by a
    // pixel at each. Asked again, it keeps the size it was given: twenty
    // times in ten seconds at most (more changes of focus than a person
    // makes), should a compositor answer every request so.
    const QSize inner = m_wanted.size() - m_frame;
    if (positionKnown() || m_window->size() == inner)
        return;
    if (!m_roundingSince.isValid() || m_roundingSince.elapsed() > 10000) {
        m_roundingSince.start();
        m_roundingAsks = 0;
    }
    if (++m_roundingAsks > MaxRoundingAsks)
        return;
    m_window->resize(inner);
    remember();
}

QRect WindowBounds::whole(const QRect &bounds, const QList<QRect> &screens, const QSize &minimum)
{
    QRect desktop;
    QRegion covered;
    for (const QRect &screen : screens) {
        desktop = desktop.united(screen);
        covered += screen;
    }
    const auto fit
        = [](int value, int least, int most) { return std::max(least, most > 0 ? std::min(value, most) : value); };
    QRect out(bounds.topLeft(),
        QSize(fit(bounds.width(), minimum.width(), desktop.width()),
            fit(bounds.height(), minimum.height(), desktop.height())));
    // Whole on the screens, across two of them or more as well: as it is.
    if (screens.isEmpty() || QRegion(out).subtracted(covered).isEmpty())
        return out;

    // Else onto the screen that holds most of it, or the nearest one to its
    // title bar when none holds any of it.
    const QRect titleBar(out.left(), out.top(), out.width(), TitleBarHeight);
    long long largestShare = 0;
    long long nearestDistance = std::numeric_limits<long long>::max();
    QRect target;
    for (const QRect &screen : screens) {
        const QRect shared = out.intersected(screen);
        const long long share = static_cast<long long>(shared.width()) * shared.height();
        const QPoint d = screen.center() - titleBar.center();
        const long long distance = static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
        if (share > largestShare || (largestShare == 0 && share == 0 && distance < nearestDistance)) {
            largestShare = share;
            nearestDistance = distance;
            target = screen;
        }
    }
    // A window that fits there is moved as little as can be to lie whole on
    // it. One larger than that screen (spanning several) stays within the
    // screens' outline with its top left corner, and so its title bar, on
    // the screen.
    if (out.width() <= target.width() && out.height() <= target.height()) {
        out.moveTo(std::clamp(out.left(), target.left(), target.right() + 1 - out.width()),
            std::clamp(out.top(), target.top(), target.bottom() + 1 - out.height()));
    } else {
        out.moveTo(std::clamp(out.left(), target.left(), std::max(target.left(), desktop.right() + 1 - out.width())),
            std::clamp(out.top(), target.top(), std::max(target.top(), desktop.bottom() + 1 - out.height())));
    }
    return out;
}

QRect WindowBounds::reachable(const QRect &bounds, const QList<QRect> &screens, const QSize &minimum)
{
    const QRect sane = whole(bounds, screens, minimum);
    if (sane.size() != bounds.size())
        return sane; // no user makes a window larger than the screens, or smaller than it can be
    for (const QRect &screen : screens) {
        const QRect grip = QRect(bounds.left(), bounds.top(), bounds.width(), TitleBarHeight).intersected(screen);
        if (grip.width() >= std::min(TitleBarGrip, bounds.width()) && grip.height() == TitleBarHeight)
            return bounds;
    }
    return sane;
}

QRect WindowBounds::withinDevicePixels(const QRect &outer, const QRect &screen, const QMargins &frame, qreal scale)
{
    if (scale <= 0 || !screen.contains(outer))
        return outer;
    // Qt's own conversions: logical to device pixels by QPoint * qreal and
    // QSize * qreal about the screen's top left corner, device to logical
    // pixels likewise by the inverse.
    const qreal inverse = qreal(1) / scale;
    const QPoint origin = screen.topLeft();
    // The largest device extent that Qt reports as `logical` logical pixels,
    // and the smallest device size that it reports as `logical`.
    const auto largestBehind = [inverse, scale](int logical) {
        int device = std::max(0, static_cast<int>(logical * scale) - 2);
        while (qRound((device + 1) * inverse) <= logical)
            ++device;
        return device;
    };
    const auto smallestBehind = [inverse, scale](int logical) {
        int device = std::max(0, static_cast<int>(logical * scale) - 2);
        while (qRound(device * inverse) < logical)
            ++device;
        return device;
    };
    const QMargins most(largestBehind(frame.left()), largestBehind(frame.top()), largestBehind(frame.right()),
        largestBehind(frame.bottom()));
    const QRect deviceScreen(origin, QSize(smallestBehind(screen.width()), smallestBehind(screen.height())));
    // The device pixels covered by the outer bounds `r`: the client where
    // Qt puts it, and around it the largest frame that Qt reports as `frame`.
    const auto covered = [&](const QRect &r) {
        const QRect client = r.marginsRemoved(frame);
        return QRect((client.topLeft() - origin) * scale + origin, client.size() * scale).marginsAdded(most);
    };

    QRect out = outer;
    // A few device pixels at most; each step is a logical pixel.
    for (int step = 0; step < 8 && covered(out).left() < deviceScreen.left(); ++step)
        out.translate(1, 0);
    for (int step = 0; step < 8 && covered(out).top() < deviceScreen.top(); ++step)
        out.translate(0, 1);
    for (int step = 0; step < 8 && covered(out).right() > deviceScreen.right(); ++step) {
        if (covered(out.translated(-1, 0)).left() >= deviceScreen.left())
            out.translate(-1, 0);
        else
            out.setWidth(out.width() - 1);
    }
    for (int step = 0; step < 8 && covered(out).bottom() > deviceScreen.bottom(); ++step) {
        if (covered(out.translated(0, -1)).top() >= deviceScreen.top())
            out.translate(0, -1);
        else
            out.setHeight(out.height() - 1);
    }
    return out;
}

QRect WindowBounds::usable(const QRect &bounds, const QSize &minimum)
{
    const QList<QRect> screens = screenGeometries();
    const QRect sane = m_origin == Origin::User ? reachable(bounds, screens, minimum) : whole(bounds, screens, minimum);
    // Bounds kept as the user left them stay so to the pixel.
    m_whole = m_whole || m_origin == Origin::Program || sane != bounds;
    if (!m_whole || !positionKnown())
        return sane;
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(sane)) {
            const QWindow *handle = m_window->windowHandle();
            const QMargins margins = handle && known(measuredFrame()) ? handle->frameMargins() : QMargins();
            return withinDevicePixels(sane, screen->geometry(), margins, screen->devicePixelRatio());
        }
    }
    return sane;
}

void WindowBounds::keepReachable(const QSize &minimum, Origin origin)
{
    m_origin = origin;
    const QRect sane = usable(m_wanted, minimum);
    m_ruled = true;
    if (sane != m_wanted)
        place(sane);
}

bool WindowBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_placed)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Bounds not yet changed by the user in this run: usable on the
        // screens there are now (a screen may have gone, or a scale shrunk
        // it).
        keepReachable(QSize(), m_origin);
        if (!m_settling.started()) {
            m_settling.start();
            fitFrame(); // some platforms know the frame as soon as the window exists
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!m_settling.started())
            break; // placed before showing: our own doing
        if (!known(measuredFrame()))
            break; // the window manager is reparenting it: a passing place
        // The window manager frames the window just after it is shown; a
        // frame that became known or changed resizes the client to fit.
        if (m_settling.active() && frame() != m_frame) {
            fitFrame();
            break;
        }
        // Where it was asked to be, as asked: our own fit, or the manager
        // framing it. Anything else is the user's (or the manager's) choice,
        // and the window's own bounds hold from now on.
        // Answers to a request asked again after settling are ours too, for
        // as long as the window settles after showing.
        if (m_askedAgain.isValid() && m_askedAgain.elapsed() >= SettleMilliseconds)
            m_askedAgain.invalidate();
        if ((m_settling.active() || m_askedAgain.isValid() || !positionKnown()) && asAsked()) {
            m_answered = m_window->size();
            keepAskedSize(); // a rounded answer
            break;
        }
        // The window system's late answer to an earlier request of our own:
        // a window manager maps the window with the bounds it was made with,
        // and a busy server answers a move after the resize that followed
        // it. The window looks again shortly, also when that answer came
        // after its last look while settling.
        if ((m_settling.active() || m_askedAgain.isValid()) && askedBefore()) {
            m_askAgain.start();
            break;
        }
        m_placed = false;
        m_askedAgain.invalidate();
        m_asked.clear();
        break;
    case QEvent::WindowStateChange:
        if (m_settling.started())
            m_placed = false; // maximised, minimised or restored by the user
        break;
    default: break;
    }
    return false;
}
