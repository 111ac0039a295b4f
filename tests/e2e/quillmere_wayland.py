#!/usr/bin/env python3
"""End-to-end tests in a Wayland session: Weston's headless compositor with
Xwayland, in a runtime folder of its own.

* Where the session offers X11 (DISPLAY set beside WAYLAND_DISPLAY), the real
  executable runs on it: its window appears on Xwayland, closes when asked
  as a window manager asks, and its bounds round-trip without drift.
* Where only Wayland is offered, the real executable runs as a Wayland
  client; closing (through the program's own start-up routine, since nothing
  can click in a compositor without input devices) keeps the stored position,
  which a Wayland client cannot know, and stores the size.
* At scales 1 to 2, on X11 (Xvfb with openbox beside the compositor) and as
  a Wayland client, five start/close cycles write the stored bounds back
  byte for byte as they were read.

Usage: quillmere_wayland.py EXECUTABLE CLOSER
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import quillmere_e2e as x11_session
from quillmere_e2e import read_ini, wait_for, wait_until_held
from x11_close import request_close

EXE = None
CLOSER = None
SETTLE = 3.5  # seconds; the window corrects its size for a late frame until then
SESSION = {}  # WAYLAND_DISPLAY, DISPLAY and XDG_RUNTIME_DIR of the compositor
SEAT_SOCKET = "quillmere-wayland-seat"  # Weston on an X server of its own, with a seat
WESTON_MAJOR = int(re.search(r"(\d+)\.", subprocess.run(["weston", "--version"], capture_output=True,
                                                         text=True).stdout).group(1))

# Start/close cycles: on X11 (Xvfb with openbox) and as a Wayland client, at
# each scale, from these stored bounds, odd values that fall between device
# pixels at the fractional scales.
# Bounds of a user's, the designed bounds (as a first run stores them), and
# a size whose client falls between device pixels at 1.5 and 1.75.
CYCLE_BOUNDS = {
    "user's": b"[Quillmere]\nTop=77\nLeft=101\nWidth=507\nHeight=333\n",
    "designed": b"[Quillmere]\nTop=134\nLeft=153\nWidth=506\nHeight=319\n",
    "odd": b"[Quillmere]\nTop=100\nLeft=100\nWidth=401\nHeight=302\n",
}
CYCLE_ROWS = [(platform, scale, "user's") for platform in ("X11", "Wayland") for scale in (1, 1.25, 1.5, 1.75, 2)]
CYCLE_ROWS += [(platform, scale, bounds) for platform in ("X11", "Wayland") for scale in (1.5, 1.75)
               for bounds in ("designed", "odd")]
CYCLES = 5

STORED = "[START]\nCountStart=3\n[Quillmere]\nTop=200\nLeft=300\nWidth=600\nHeight=400\n"


def environment(x11):
    env = dict(os.environ, XDG_SESSION_TYPE="wayland", **SESSION)
    env.pop("QT_QPA_PLATFORM", None)
    if not x11:
        env.pop("DISPLAY", None)
    return env


def stored_bounds(ini):
    """The [Quillmere] section of prog.ini, byte for byte."""
    with open(ini, "rb") as f:
        raw = f.read()
    start = raw.index(b"[Quillmere]")
    end = raw.find(b"\n[", start)
    return raw[start:] if end < 0 else raw[start:end + 1]


def x11_windows():
    """Visible X11 windows titled Quillmere on the compositor's Xwayland."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillmere$"],
                         env=dict(os.environ, DISPLAY=SESSION["DISPLAY"]), capture_output=True, text=True).stdout
    return [int(w) for w in out.split()]


def held_for_a_second(window):
    """Waits until an Xwayland window's place and size have held for a
    second (the program fits its size to the frame once it is known)."""
    def geometry():
        out = subprocess.run(["xwininfo", "-id", str(window)], env=dict(os.environ, DISPLAY=SESSION["DISPLAY"]),
                             capture_output=True, text=True).stdout
        return tuple(re.findall(r"(?:Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out))

    wait_until_held(geometry)


class WaylandSession(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillmere-wayland-")
        self.ini = os.path.join(self.folder, "prog.ini")
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, program, x11, **extra):
        target = os.path.join(self.folder, os.path.basename(program))
        if not os.path.exists(target):
            shutil.copy2(program, target)
        env = environment(x11)
        env.update(extra)
        with open(os.path.join(self.folder, "stderr.log"), "w") as log:
            p = subprocess.Popen([target], cwd="/", env=env, stdout=subprocess.DEVNULL, stderr=log)
        self.procs.append(p)
        return p

    def stderr(self):
        with open(os.path.join(self.folder, "stderr.log"), errors="replace") as f:
            return f.read()

    def bounds(self):
        values = dict(read_ini(self.ini)["Quillmere"])
        return tuple(int(values[k]) for k in ("Top", "Left", "Width", "Height"))

    def count(self):
        return int(dict(read_ini(self.ini)["START"])["CountStart"])

    def test_xwayland_is_chosen_and_bounds_round_trip(self):
        with open(self.ini, "w") as f:
            f.write(STORED)
        for run in (1, 2):
            p = self.start(EXE, x11=True)
            window = wait_for(lambda: x11_windows() and x11_windows()[0], what="the window on Xwayland")
            held_for_a_second(window)
            request_close(SESSION["DISPLAY"], window)
            self.assertEqual(p.wait(timeout=15), 0)
            self.assertEqual(self.count(), 3 + run)
            if WESTON_MAJOR >= 14:
                # Weston 14's Xwayland window manager counts its frame's
                # shadow (32 px) in _NET_FRAME_EXTENTS but places a window
                # by its visible frame (asked for the frame at 300, 200, it
                # put the client at 306, 227 with extents 38, 38, 59, 38):
                # the frame's position read back is 32 px up and left of
                # the one asked for. Only the size can round-trip there.
                self.assertEqual(self.bounds()[2:], (600, 400), "run %d" % run)
            else:
                self.assertEqual(self.bounds(), (200, 300, 600, 400), "run %d" % run)

    def test_wayland_only_runs_as_a_wayland_client(self):
        # The shipped executable: a Wayland toplevel titled Quillmere that
        # draws itself.
        p = self.start(EXE, x11=False, WAYLAND_DEBUG="client")
        wait_for(lambda: 'set_title("Quillmere")' in self.stderr(), what="the Wayland toplevel")
        wait_for(lambda: re.search(r"wl_surface[@#]\d+\.attach\(wl_buffer[@#]", self.stderr()), what="a drawn buffer")
        self.assertIsNone(p.poll())
        self.assertEqual(x11_windows(), [])
        self.assertFalse(os.path.exists(self.ini))

    def test_wayland_only_keeps_the_stored_position_and_stores_a_new_size(self):
        # Opened at the stored 640 x 420, grown while it runs: the size
        # stored is the window's own, the position the one read. At scale 1
        # nothing is rounded, so a resize by a single pixel is the user's too.
        # At 1.5 the width made wider comes back give or take a logical
        # pixel; the height left alone stays as read.
        rows = ((1, "60,30", (200, 300, 700, 450)), (1, "1,1", (200, 300, 641, 421)),
                (1.5, "30,0", (200, 300, range(669, 672), 420)))
        for scale, grow, stored in rows:
            with self.subTest(scale=scale, grow=grow):
                with open(self.ini, "w") as f:
                    f.write(STORED.replace("Width=600\nHeight=400", "Width=640\nHeight=420"))
                p = self.start(CLOSER, x11=False, QUILLMERE_CLOSE_AFTER_MS=str(int(2 * SETTLE * 1000)),
                               QUILLMERE_GROW_BY=grow, QT_SCALE_FACTOR=str(scale))
                self.assertEqual(p.wait(timeout=30), 0, self.stderr())
                self.assertEqual(self.count(), 4)
                top, left, width, height = self.bounds()
                self.assertEqual((top, left, height), stored[:2] + stored[3:])
                self.assertIn(width, stored[2] if isinstance(stored[2], range) else (stored[2],))

    def test_wayland_only_without_a_file_stores_the_designed_position(self):
        p = self.start(CLOSER, x11=False, QUILLMERE_CLOSE_AFTER_MS=str(int(SETTLE * 1000)))
        self.assertEqual(p.wait(timeout=30), 0, self.stderr())
        self.assertEqual(self.count(), 1)
        self.assertEqual(self.bounds(), (134, 153, 506, 319))

    def test_bounds_round_trip_on_x11_and_wayland_at_every_scale(self):
        # Five start/close cycles of every row at once, each program in a
        # folder of its own and closed after the settling time (a close
        # before it proves nothing): on X11 the real executable, closed
        # through the window manager; on Wayland the program's own start-up
        # routine, closed through its closing path. Each time, the bounds
        # are written back byte for byte as they were read.
        folders = {}
        for row in CYCLE_ROWS:
            folders[row] = tempfile.mkdtemp(prefix="quillmere-cycles-")
            self.addCleanup(shutil.rmtree, folders[row], ignore_errors=True)
            with open(os.path.join(folders[row], "prog.ini"), "wb") as f:
                f.write(CYCLE_BOUNDS[row[2]])
        with x11_session.OtherDisplay("1280x1024"):
            for cycle in range(1, CYCLES + 1):
                programs = {}
                for row, folder in folders.items():
                    platform, scale, _ = row
                    if platform == "X11":
                        shutil.copy2(EXE, os.path.join(folder, "Quillmere"))
                        programs[row] = x11_session.Program(folder, extra_env={"QT_SCALE_FACTOR": str(scale)},
                                                            pid_window=True)
                        self.procs.append(programs[row].proc)
                    else:
                        target = os.path.join(folder, os.path.basename(CLOSER))
                        shutil.copy2(CLOSER, target)
                        env = dict(environment(x11=False), QT_SCALE_FACTOR=str(scale),
                                   QUILLMERE_CLOSE_AFTER_MS=str(int(SETTLE * 1000)))
                        programs[row] = subprocess.Popen([target], cwd="/", env=env, stdout=subprocess.DEVNULL,
                                                         stderr=subprocess.DEVNULL)
                        self.procs.append(programs[row])
                x11 = {row: p for row, p in programs.items() if row[0] == "X11"}
                shown = time.monotonic()  # every X11 window has shown by now
                for p in x11.values():
                    x11_session.wait_until_placed(p.window)
                wait_for(lambda: time.monotonic() - shown > SETTLE, what="the settling time")
                for p in x11.values():
                    p.close()
                statuses = {row: p.wait_exit() if row in x11 else p.wait(timeout=30) for row, p in programs.items()}
                for (platform, scale, bounds), folder in folders.items():
                    with self.subTest(platform=platform, scale=scale, bounds=bounds, cycle=cycle):
                        self.assertEqual(statuses[platform, scale, bounds], 0)
                        self.assertEqual(stored_bounds(os.path.join(folder, "prog.ini")), CYCLE_BOUNDS[bounds])


    def test_a_users_change_at_a_fractional_scale_is_kept_and_nothing_more(self):
        # At 1.5 and 1.75 the client of a 401 x 302 window comes back a
        # logical pixel off the size asked for. What the user changed is
        # stored; what the user left alone stays as it was read. All rows
        # at once, each program in a folder of its own, on X11.
        x = x11_session.x
        odd = CYCLE_BOUNDS["odd"]

        def widen(by):
            def change(p):
                width = x11_session.client_geometry(p.window)[2]
                x("wmctrl", "-i", "-r", p.window, "-e", "0,-1,-1,%d,-1" % (width + by))
                wait_for(lambda: x11_session.client_geometry(p.window)[2] == width + by, what="the resize")
            return change

        def move(p):
            left = x11_session.frame_geometry(p.window)[0]
            x("wmctrl", "-i", "-r", p.window, "-e", "0,300,250,-1,-1")
            wait_for(lambda: x11_session.frame_geometry(p.window)[0] != left, what="the move")

        def maximise_and_restore(p):
            before = x11_session.frame_geometry(p.window)
            x("wmctrl", "-i", "-r", p.window, "-b", "add,maximized_vert,maximized_horz")
            wait_for(lambda: x11_session.frame_geometry(p.window)[2] > before[2], what="the maximised window")
            x("wmctrl", "-i", "-r", p.window, "-b", "remove,maximized_vert,maximized_horz")
            wait_for(lambda: x11_session.frame_geometry(p.window) == before, what="the restored window")

        # What is done, whether soon after the window shows (once it is
        # framed; on a quiet machine while it still settles), and what is
        # stored:
        # the bounds read; the size read at a new place; or the width the
        # user made (device pixels divided by the scale, give or take the
        # logical pixel of rounding) with the rest as read.
        actions = {
            "moved": (move, False, "moved"),
            "maximised and restored": (maximise_and_restore, False, "same"),
            "widened by 6 device px": (widen(6), False, "wider"),
            "widened by 20 device px soon after showing": (widen(20), True, "wider"),
        }
        rows = [(scale, action) for scale in (1.5, 1.75) for action in actions]
        folders, programs = {}, {}
        for row in rows:
            folders[row] = tempfile.mkdtemp(prefix="quillmere-user-change-")
            self.addCleanup(shutil.rmtree, folders[row], ignore_errors=True)
            with open(os.path.join(folders[row], "prog.ini"), "wb") as f:
                f.write(odd)
            shutil.copy2(EXE, os.path.join(folders[row], "Quillmere"))
        with x11_session.OtherDisplay("1280x1024"):
            for scale, action in rows:
                p = x11_session.Program(folders[scale, action], extra_env={"QT_SCALE_FACTOR": str(scale)},
                                        pid_window=True)
                self.procs.append(p.proc)
                programs[scale, action] = p
                do, settling, _ = actions[action]
                if settling:
                    x11_session.wait_until_placed(p.window)
                    do(p)
            shown = time.monotonic()  # every window has shown by now
            for p in programs.values():
                x11_session.wait_until_placed(p.window)
            wait_for(lambda: time.monotonic() - shown > SETTLE, what="the settling time")
            for (scale, action), p in programs.items():
                do, settling, _ = actions[action]
                if not settling:
                    do(p)
                x11_session.wait_until_placed(p.window)
                p.close()
            statuses = {row: p.wait_exit() for row, p in programs.items()}
        for (scale, action), folder in folders.items():
            with self.subTest(scale=scale, action=action):
                self.assertEqual(statuses[scale, action], 0)
                stored = dict(read_ini(os.path.join(folder, "prog.ini"))["Quillmere"])
                bounds = {k: int(v) for k, v in stored.items()}
                expected = actions[action][2]
                if expected == "same":
                    self.assertEqual(stored_bounds(os.path.join(folder, "prog.ini")), odd)
                elif expected == "moved":
                    self.assertNotEqual((bounds["Left"], bounds["Top"]), (100, 100))
                    self.assertEqual((bounds["Width"], bounds["Height"]), (401, 302))
                else:
                    self.assertEqual((bounds["Left"], bounds["Top"], bounds["Height"]), (100, 100, 302))
                    wider = round(401 + (6 if "6 device" in action else 20) / scale)
                    self.assertIn(bounds["Width"], range(wider - 1, wider + 2))


    def test_bounds_round_trip_on_a_wayland_desktop_with_a_seat(self):
        # The headless compositor has no seat: nothing takes the focus, and
        # a window hears of its size only when it is first shown. On a
        # desktop each window that maps takes the focus from the one before,
        # and each change of focus is an answer to the window's size.
        # Weston on an X server of its own (its X11 backend) has a seat;
        # all rows run at once, so every window gains and loses the focus.
        rows = [(scale, bounds) for scale in (1, 1.25, 1.5, 1.75, 2) for bounds in ("user's", "odd")]
        folders = {}
        for row in rows:
            folders[row] = tempfile.mkdtemp(prefix="quillmere-seat-")
            self.addCleanup(shutil.rmtree, folders[row], ignore_errors=True)
            with open(os.path.join(folders[row], "prog.ini"), "wb") as f:
                f.write(CYCLE_BOUNDS[row[1]])
            shutil.copy2(CLOSER, os.path.join(folders[row], os.path.basename(CLOSER)))
        with x11_session.OtherDisplay("1600x1200"):
            weston, runtime = start_weston(backend="x11", display=x11_session.DISPLAY)
            self.addCleanup(shutil.rmtree, runtime, ignore_errors=True)
            try:
                for cycle in range(1, 4):
                    programs = {}
                    # The last window to map keeps the focus: its protocol
                    # log shows that the seat gave it the keyboard.
                    log = os.path.join(runtime, "protocol.log")
                    for (scale, bounds), folder in folders.items():
                        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SEAT_SOCKET,
                                   QT_QPA_PLATFORM="wayland", QT_SCALE_FACTOR=str(scale),
                                   QUILLMERE_CLOSE_AFTER_MS=str(int(SETTLE * 1000)))
                        env.pop("DISPLAY", None)
                        last = (scale, bounds) == rows[-1]
                        if last:
                            env["WAYLAND_DEBUG"] = "client"
                        with open(log if last else os.devnull, "w") as err:
                            programs[scale, bounds] = subprocess.Popen(
                                [os.path.join(folder, os.path.basename(CLOSER))], cwd="/", env=env,
                                stdout=subprocess.DEVNULL, stderr=err)
                        self.procs.append(programs[scale, bounds])
                    statuses = {row: p.wait(timeout=60) for row, p in programs.items()}
                    with open(log, errors="replace") as f:
                        self.assertRegex(f.read(), r"wl_keyboard[@#]\d+\.enter\(", "no window was given the focus")
                    for (scale, bounds), folder in folders.items():
                        with self.subTest(scale=scale, bounds=bounds, cycle=cycle):
                            self.assertEqual(statuses[scale, bounds], 0)
                            self.assertEqual(stored_bounds(os.path.join(folder, "prog.ini")), CYCLE_BOUNDS[bounds])
            finally:
                weston.terminate()
                weston.wait()


def start_weston(backend="headless", display=None):
    """Starts Weston: headless with Xwayland (and fills SESSION), or on the
    X server `display` with a seat of its own (its socket SEAT_SOCKET); gives
    the process and its runtime folder."""
    runtime = tempfile.mkdtemp(prefix="quillmere-weston-")
    os.chmod(runtime, 0o700)
    log = os.path.join(runtime, "weston.log")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    if backend == "x11":
        env["DISPLAY"] = display
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                                   "--socket=" + SEAT_SOCKET, "--width=1280", "--height=1024", "--log=" + log],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def listening():
            if weston.poll() is not None:
                raise AssertionError("weston ended: " + open(log).read())
            return os.path.exists(os.path.join(runtime, SEAT_SOCKET))

        wait_for(listening, what="Weston on X11")
        return weston, runtime
    # Xwayland's sockets live here; a fresh machine may not have the folder.
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--xwayland", "--no-config",
                               "--socket=quillmere-wayland", "--width=1280", "--height=1024", "--log=" + log],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def display():
        if weston.poll() is not None:
            raise AssertionError("weston ended: " + open(log).read())
        m = re.search(r"xserver listening on display (:\d+)", open(log).read()) if os.path.exists(log) else None
        return m and m.group(1)

    SESSION.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="quillmere-wayland",
                   DISPLAY=wait_for(display, what="Weston's Xwayland"))
    return weston, runtime


def main():
    global EXE, CLOSER
    EXE, CLOSER = (os.path.abspath(a) for a in sys.argv[1:3])
    weston, runtime = start_weston()
    try:
        result = unittest.main(module="__main__", argv=[sys.argv[0], "-v"] + sys.argv[3:], exit=False).result
        return 0 if result.wasSuccessful() else 1
    finally:
        weston.terminate()
        weston.wait()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
