// A small reparenting window manager for the end-to-end tests that tells
// its frame late, as some window managers do.
//
// A window that asks to be mapped is put first into a frame exactly its own
// size, with no decoration; `delay` milliseconds later the frame grows a
// title bar and borders around the window, which stays where it is on the
// screen, and only then is _NET_FRAME_EXTENTS set. The window gets no
// configure event that moves it: Qt learns the frame only from the property,
// and a program that places a window by its frame must look again.
//
// Enough of EWMH for the tests' tools: _NET_SUPPORTING_WM_CHECK,
// _NET_CLIENT_LIST (wmctrl -l), _NET_ACTIVE_WINDOW (xdotool windowactivate),
// _NET_CLOSE_WINDOW (wmctrl -c, as WM_DELETE_WINDOW) and _NET_FRAME_EXTENTS.
// Windows are placed where they ask, by their win_gravity: NorthWest places
// the frame's corner there, Static the window's own.
//
// Usage: late_frame_wm [DELAY_MS]   (default 300)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int Left = 4, Right = 4, Top = 24, Bottom = 4;

using Clock = std::chrono::steady_clock;

struct Client {
    Window frame = None;
    bool decorated = false;
    Clock::time_point decorateAt;
    int ignoreUnmaps = 0;
};

Display *display;
Window root;
std::map<Window, Client> clients;
std::vector<Window> order; // for _NET_CLIENT_LIST, oldest first
int delayMs = 300;

Atom atom(const char *name)
{
    return XInternAtom(display, name, False);
}

void setWindows(Window on, const char *name, const std::vector<Window> &windows)
{
    XChangeProperty(display, on, atom(name), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(windows.data()), int(windows.size()));
}

void publishClientList()
{
    setWindows(root, "_NET_CLIENT_LIST", order);
}

void activate(Window window)
{
    auto it = clients.find(window);
    if (it == clients.end())
        return;
    XRaiseWindow(display, it->second.frame);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    setWindows(root, "_NET_ACTIVE_WINDOW", { window });
}

// Whether the window asks to be placed by its own corner (Static gravity)
// rather than by its frame's.
bool staticGravity(Window window)
{
    XSizeHints hints {};
    long supplied = 0;
    return XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PWinGravity)
        && hints.win_gravity == StaticGravity;
}

// Where the frame goes for a window that asks for (x, y), its frame being as
// given.
void placeFrame(Window window, Client &client, int x, int y, unsigned width, unsigned height)
{
    const int left = client.decorated ? Left : 0, top = client.decorated ? Top : 0;
    const int right = client.decorated ? Right : 0, bottom = client.decorated ? Bottom : 0;
    int frameX = x, frameY = y;
    if (staticGravity(window)) {
        frameX -= left;
        frameY -= top;
    }
    XMoveResizeWindow(display, client.frame, frameX, frameY, width + left + right, height + top + bottom);
    XMoveResizeWindow(display, window, left, top, width, height);
    // The window learns where it now stands on the screen.
    XEvent notify {};
    notify.xconfigure.type = ConfigureNotify;
    notify.xconfigure.event = window;
    notify.xconfigure.window = window;
    notify.xconfigure.x = frameX + left;
    notify.xconfigure.y = frameY + top;
    notify.xconfigure.width = int(width);
    notify.xconfigure.height = int(height);
    notify.xconfigure.above = None;
    XSendEvent(display, window, False, StructureNotifyMask, &notify);
}

void manage(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return;
    Client &client = clients[window];
    client.frame = XCreateSimpleWindow(display, root, attributes.x, attributes.y, unsigned(attributes.width),
        unsigned(attributes.height), 0, 0, 0x4060a0);
    XSelectInput(display, client.frame, SubstructureRedirectMask | SubstructureNotifyMask);
    XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
    XAddToSaveSet(display, window);
    XReparentWindow(display, window, client.frame, 0, 0);
    placeFrame(window, client, attributes.x, attributes.y, unsigned(attributes.width), unsigned(attributes.height));
    XMapWindow(display, window);
    XMapWindow(display, client.frame);
    client.decorateAt = Clock::now() + std::chrono::milliseconds(delayMs);
    order.push_back(window);
    publishClientList();
    activate(window);
}

void decorate(Window window, Client &client)
{
    client.decorated = true;
    XWindowAttributes frame, own;
    XGetWindowAttributes(display, client.frame, &frame);
    XGetWindowAttributes(display, window, &own);
    // The frame grows outwards; the window keeps its place on the screen.
    XMoveResizeWindow(display, client.frame, frame.x - Left, frame.y - Top, unsigned(own.width + Left + Right),
        unsigned(own.height + Top + Bottom));
    XMoveWindow(display, window, Left, Top);
    const long extents[] = { Left, Right, Top, Bottom };
    XChangeProperty(display, window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(extents), 4);
}

void unmanage(Window window, bool destroyed)
{
    auto it = clients.find(window);
    if (it == clients.end())
        return;
    if (!destroyed) {
        XWindowAttributes frame;
        XGetWindowAttributes(display, it->second.frame, &frame);
        XReparentWindow(display, window, root, frame.x, frame.y);
        XRemoveFromSaveSet(display, window);
    }
    XDestroyWindow(display, it->second.frame);
    clients.erase(it);
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    publishClientList();
    if (!order.empty())
        activate(order.back());
}

void configure(const XConfigureRequestEvent &request)
{
    auto it = clients.find(request.window);
    if (it == clients.end()) {
        XWindowChanges changes { request.x, request.y, request.width, request.height, request.border_width,
            request.above, request.detail };
        XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
        return;
    }
    Client &client = it->second;
    XWindowAttributes frame, own;
    XGetWindowAttributes(display, client.frame, &frame);
    XGetWindowAttributes(display, request.window, &own);
    const bool isStatic = staticGravity(request.window);
    const int left = client.decorated ? Left : 0, top = client.decorated ? Top : 0;
    // Where it stands now, in the terms of its gravity.
    int x = isStatic ? frame.x + left : frame.x, y = isStatic ? frame.y + top : frame.y;
    if (request.value_mask & CWX)
        x = request.x;
    if (request.value_mask & CWY)
        y = request.y;
    const unsigned width = (request.value_mask & CWWidth) ? unsigned(request.width) : unsigned(own.width);
    const unsigned height = (request.value_mask & CWHeight) ? unsigned(request.height) : unsigned(own.height);
    placeFrame(request.window, client, x, y, width, height);
}

void clientMessage(const XClientMessageEvent &message)
{
    if (message.message_type == atom("_NET_ACTIVE_WINDOW")) {
        activate(message.window);
    } else if (message.message_type == atom("_NET_CLOSE_WINDOW") && clients.count(message.window)) {
        XEvent close {};
        close.xclient.type = ClientMessage;
        close.xclient.window = message.window;
        close.xclient.message_type = atom("WM_PROTOCOLS");
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, message.window, False, NoEventMask, &close);
    }
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // a window gone between an event and our answer to it
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        delayMs = std::atoi(argv[1]);
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "late_frame_wm: no display\n");
        return 1;
    }
    root = DefaultRootWindow(display);
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);

    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const char name[] = "late_frame_wm";
    XChangeProperty(display, check, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(name), sizeof name - 1);
    const std::vector<Atom> supported { atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"),
        atom("_NET_CLIENT_LIST"), atom("_NET_ACTIVE_WINDOW"), atom("_NET_CLOSE_WINDOW"), atom("_NET_FRAME_EXTENTS") };
    XChangeProperty(display, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(supported.data()), int(supported.size()));
    setWindows(check, "_NET_SUPPORTING_WM_CHECK", { check });
    setWindows(root, "_NET_SUPPORTING_WM_CHECK", { check });
    publishClientList();
    XSync(display, False);

    const int fd = ConnectionNumber(display);
    for (;;) {
        // Frames whose time has come grow their decoration.
        const auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        for (auto &[window, client] : clients) {
            if (client.decorated)
                continue;
            if (client.decorateAt <= now)
                decorate(window, client);
            else
                next = std::min(next, client.decorateAt);
        }
        XFlush(display);
        if (!XPending(display)) {
            const long wait = std::max<long>(
                0, long(std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now()).count()));
            timeval timeout { wait / 1'000'000, wait % 1'000'000 };
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            select(fd + 1, &readable, nullptr, nullptr, &timeout);
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case MapRequest:
                if (!clients.count(event.xmaprequest.window))
                    manage(event.xmaprequest.window);
                else
                    XMapWindow(display, event.xmaprequest.window);
                break;
            case ConfigureRequest: configure(event.xconfigurerequest); break;
            case UnmapNotify:
                if (event.xunmap.event != root && clients.count(event.xunmap.window))
                    unmanage(event.xunmap.window, false);
                break;
            case DestroyNotify: unmanage(event.xdestroywindow.window, true); break;
            case ClientMessage: clientMessage(event.xclient); break;
            default: break;
            }
        }
    }
}
