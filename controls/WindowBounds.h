// The outer bounds of a top-level window: position and size with the window
// manager's frame included, as the settings file stores them.
//
// Qt places a window by its outer top-left corner but sizes it by its inner
// (client) size, and the frame is known only once the window manager has
// framed the window, after it is first shown. setOuter() therefore moves the
// window at once and sizes its client so that the outer size comes out right,
// and corrects the size again when the frame becomes known or changes, for a
// few seconds after the first showing. A window that was neither moved nor
// resized reports exactly the bounds it was given, so the bounds round-trip
// without drift; a move, resize or change of state by the user is kept, and
// from then on the window reports its own bounds. The window system's late
// answers to the window's own earlier requests (a busy X server answering a
// move after the resize that followed it) are told apart by the bounds
// asked for since the window was given bounds: while the window settles,
// and for as long again after it asks anew, a move or resize to such bounds
// is taken for that answer and the window asks again. A user's move that
// lands on such bounds in that time (at a ratio other than 1, on a size
// within a logical pixel of one asked for) is undone once; the next is
// kept.
//
// At a fractional scale Qt rounds the frame's extents and each screen's size
// to whole logical pixels, and the window's own geometry to whole device
// pixels: bounds that are whole on a screen in logical pixels can still
// reach a device pixel or two past its edge. Bounds that the placement rule
// makes whole are therefore checked, and moved or made smaller as little as
// can be, in device pixels too.
//
// At a device pixel ratio other than 1, a client size within a logical
// pixel of one asked for is taken for the window system's rounding, not the
// user's: on Wayland Qt reckons the size it declares with the frame's
// extents rounded to whole logical pixels, and the compositor answers with
// that size; on X11 Qt converts the client's bounds to device pixels and
// back, rounding each time, and a client placed in a frame whose extents
// are not whole logical pixels comes back a logical pixel narrower or
// shorter than asked (at 1.5 and 1.75 with openbox). While the window
// stands where it was asked to, it reports the bounds it was given. A
// user's resize by one logical pixel while the window settles (on Wayland,
// at any time) is then not kept. A window that the user moves, or maximises
// and restores, without resizing it keeps the size it was given, as its
// client keeps the size the window system rounded it to; a window resized
// in one direction keeps the other. (The ratio stands in for Qt's own
// scale factor, which causes the rounding; Qt's public interface does not
// tell the two apart.) At a ratio of 1 nothing is rounded, and any other
// size is the user's.
//
// Where the windowing system keeps a window's position to itself (Wayland),
// the position reported is the one last given, so that it is never replaced
// by a position nobody knows; the size is the one given until the user
// resizes the window, and the window's own from then on. There each of the
// compositor's answers (a change of focus is one) can come a logical pixel
// further from the size asked for at a ratio other than 1, as Qt declares
// the size the window has with its rounding: a window answered so asks
// again for the size it was given, and keeps it. Once the user has resized
// it, the size is the user's and is not asked for again: Qt's rounding may
// then grow or shrink it a pixel at a time, and the size it has is stored.
#pragma once

#include "FrameSettling.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

class WindowBounds : public QObject {
    Q_OBJECT

public:
    // How long after the first showing a late frame still corrects the size.
    static constexpr int SettleMilliseconds = FrameSettling::Milliseconds;

    explicit WindowBounds(QWidget *window);

    QRect outer() const;
    void setOuter(const QRect &bounds);
    // For a window that sizes itself to its contents: its outer top left
    // corner; its outer size is its client's present size with the frame,
    // whatever the frame turns out to be.
    void setOuterTopLeft(const QPoint &topLeft);

    // Whether the window still has the bounds it was given last: neither
    // the user nor the window manager has moved, resized, maximised or
    // minimised it since.
    bool asGiven() const { return m_placed; }

    // Whether the windowing system tells a window where it stands.
    static bool positionKnown();

    // Whose bounds a window has: the program's (a designed place) or the
    // user's (stored from an earlier run).
    enum class Origin { Program, User };

    // Where a window with the program's bounds goes on `screens`: at least
    // `minimum` and no larger than all the screens together, and whole on
    // the screens. Bounds that lie whole on the screens (across several of
    // them too) come back as they are. Others are made smaller or larger as
    // needed and moved, as little as can be, onto the screen that holds most
    // of them (the nearest one when none does); a window larger than that
    // screen keeps its top left corner, and so its title bar, on it.
    static QRect whole(const QRect &bounds, const QList<QRect> &screens, const QSize &minimum);

    // Where a window with the user's bounds goes: exactly where the user
    // left it, partly off the screens too, as long as a user could have
    // made those bounds (their size fits the screens and `minimum`) and the
    // title bar can still be taken hold of: at least TitleBarGrip pixels of
    // its strip along the top lie on one screen, not above that screen's
    // top edge. Other bounds are made whole().
    static QRect reachable(const QRect &bounds, const QList<QRect> &screens, const QSize &minimum);

    // How much of the title bar must be on a screen for the user to take
    // hold of it and drag the window back; the strip's height.
    static constexpr int TitleBarGrip = 40;
    static constexpr int TitleBarHeight = 30;

    // Outer bounds whole on `screen` (logical pixels, its top left corner in
    // device pixels, as Qt gives a screen's geometry) moved, or made smaller
    // where moving is not enough, as little as can be so that the device
    // pixels the window covers lie on the screen too, whatever the frame's
    // extents behind `frame` (Qt's, rounded to whole logical pixels) and the
    // screen's size behind its logical one are at `scale` device pixels per
    // logical pixel.
    static QRect withinDevicePixels(const QRect &outer, const QRect &screen, const QMargins &frame, qreal scale);

    // Makes the bounds given last usable on the screens there are now, by
    // the rule for their origin. Also done whenever the window is shown
    // while its bounds are still those, not changed since by the user.
    void keepReachable(const QSize &minimum, Origin origin);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(const QRect &bounds);
    // `bounds` by the placement rule for the window's origin, whole in
    // device pixels where the rule makes them whole.
    QRect usable(const QRect &bounds, const QSize &minimum);
    QRect frameGeometry() const;
    QSize frame() const;
    QSize measuredFrame() const;
    // False for a frame measured while Qt sees the frame window at the size
    // it was made with (1 x 1), between a window manager's reparenting and
    // its first configure: its extents come out negative.
    static bool known(const QSize &frame) { return frame.width() >= 0 && frame.height() >= 0; }
    void fitFrame();
    // Whether the window is where and as large as it was last asked to be.
    bool asAsked() const;
    // Whether the client's size is the answer to a request for `asked`.
    bool sizeAnswers(const QSize &asked) const;
    // Notes the window's client bounds as asked for.
    void remember();
    // Whether the window is where and as large as it was asked to be at some
    // time since it was last given bounds (on Wayland: as large).
    bool askedBefore() const;
    // Follows the frame while the window settles: the window manager may
    // announce it after the window's last move, and Qt then sends no event.
    void followFrame();
    // Asks again for the bounds wanted where a late answer to an earlier
    // request has left the window elsewhere.
    void askAgainIfLeft();
    // Asks again for the size given where the compositor answered with a
    // rounded one (Wayland at a ratio other than 1).
    void keepAskedSize();

    QWidget *m_window;
    QRect m_wanted;
    QSize m_frame { 0, 0 }; // the frame's size when the client was last fitted
    // The client's size the last time the window stood as asked: on X11 as
    // the window system rounded it, on Wayland (asked again) the size asked
    // for; invalid until then.
    QSize m_answered;
    bool m_placed = false;
    FrameSettling m_settling;
    QTimer m_askAgain; // a look after a late answer, settling or not
    QElapsedTimer m_askedAgain; // since asked again after settling
    int m_lateAsks = 0; // asked again after settling since given bounds
    static constexpr int MaxLateAsks = 3;
    // Asked again for the size given after a rounded answer (Wayland): how
    // often in the present ten seconds.
    QElapsedTimer m_roundingSince;
    int m_roundingAsks = 0;
    static constexpr int MaxRoundingAsks = 20;
    Origin m_origin = Origin::Program;
    bool m_ruled = false; // placed by the rule for its origin since last given bounds
    bool m_whole = false; // made whole by that rule
    bool m_sizedByClient = false;
    QSize m_client; // the client's size, for a window sized by it
    // The client bounds asked for since the window was last given bounds,
    // the latest last; a few are enough.
    static constexpr int AskedKept = 16;
    QList<QRect> m_asked;
};
