#!/usr/bin/env python3
"""End-to-end tests: the real Quillmere executable on a real X server.

Starts Xvfb (with -noreset, so that the server does not reset whenever its
last client leaves) and the openbox window manager, copies the executable into
a temporary folder, and drives the program as a user would: through the window
manager, by keys, and by looking at prog.ini beside the copied executable.

Usage: quillmere_e2e.py EXECUTABLE ARTIFACT_FOLDER BUILD_FOLDER [TEST...]
"""

import atexit
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

EXE = None
ARTIFACTS = None
BUILD = None
DISPLAY = None
SETTLE = 3.5  # seconds; the window corrects its size for a late frame until then


def x(*args, check=True):
    env = dict(os.environ, DISPLAY=DISPLAY)
    return subprocess.run(list(args), env=env, check=check, capture_output=True, text=True).stdout


def wait_for(predicate, timeout=15.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def window_list():
    """wmctrl -l's lines: one per managed window."""
    env = dict(os.environ, DISPLAY=DISPLAY)
    # A window that goes while wmctrl reads the list (an error box just
    # dismissed) makes it fail and list nothing: it is asked again.
    end = time.monotonic() + 5
    while True:
        listed = subprocess.run(["wmctrl", "-l"], env=env, capture_output=True, text=True)
        if listed.returncode == 0:
            return listed.stdout.splitlines()
        if time.monotonic() > end:
            raise AssertionError("wmctrl could not list the windows: " + listed.stderr.strip())
        time.sleep(0.02)


def windows(title="Quillmere"):
    """Ids of the managed windows with this exact title, as wmctrl lists them."""
    ids = []
    for line in window_list():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[3] == title:
            ids.append(parts[0])
    return ids


def window_of(pid, title="Quillmere"):
    """The id of the managed window with this title that process `pid` shows,
    or None."""
    listed = subprocess.run(["wmctrl", "-lp"], env=dict(os.environ, DISPLAY=DISPLAY), capture_output=True, text=True)
    for line in listed.stdout.splitlines():
        parts = line.split(None, 4)
        if len(parts) == 5 and parts[2] == str(pid) and parts[4] == title:
            return parts[0]
    return None


def client_geometry(win):
    """A window's own bounds on the screen (no frame): left, top, width, height."""
    info = x("xwininfo", "-id", win)
    get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def frame_geometry(win):
    """Outer bounds (frame included) of a managed window: left, top, width, height."""
    x0, y0, width, height = client_geometry(win)
    extents = x("xprop", "-id", win, "_NET_FRAME_EXTENTS")
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
    left, right, top, bottom = (int(v) for v in m.groups()) if m else (0, 0, 0, 0)
    return x0 - left, y0 - top, width + left + right, height + top + bottom


def pixels(image):
    """Every pixel of a screenshot, read at once: rows of (r, g, b)."""
    # ImageMagick 7 (Debian 13) writes one value for a grey pixel where 6
    # writes three; at 8 bits either way.
    out = subprocess.run(["convert", image, "-depth", "8", "txt:-"], capture_output=True, text=True,
                         check=True).stdout
    width, height = (int(v) for v in re.match(r"# ImageMagick pixel enumeration: (\d+),(\d+)", out).groups())
    rows = [[None] * width for _ in range(height)]
    for m in re.finditer(r"^(\d+),(\d+): \((\d+)(?:,(\d+),(\d+))?", out, re.M):
        px, py, r = (int(v) for v in m.groups()[:3])
        g, b = (int(v) if v is not None else r for v in m.groups()[3:])
        rows[py][px] = (r, g, b)
    return rows


def share_of(image, colour):
    """The share (0 to 1) of a screenshot's pixels that have exactly this colour."""
    rows = pixels(image)
    return sum(row.count(colour) for row in rows) / (len(rows) * len(rows[0]))


def drawn_shot(window, path, timeout=30):
    """A screenshot of a window once it is drawn: two shots in a row alike
    (a clock changes once a second, so one pair of them soon is)."""
    previous = path + ".previous.png"

    def alike():
        x("import", "-window", window, path)
        same = os.path.exists(previous) and subprocess.run(
            ["compare", "-metric", "AE", path, previous, "null:"], capture_output=True, text=True
        ).stderr.split()[0] == "0"
        shutil.copy(path, previous)
        return same and path

    try:
        return wait_for(alike, timeout=timeout, what="the window to be drawn")
    finally:
        os.remove(previous)


def wait_until_held(geometry, timeout=30):
    """Waits until geometry() has given the same value, not None, for a
    second; gives that value."""
    seen = []

    def held():
        seen.append((time.monotonic(), geometry()))
        latest = seen[-1][1]
        changed = [t for t, g in seen if g != latest]
        return latest and seen[-1][0] - max(changed, default=seen[0][0]) >= 1.0 and latest

    return wait_for(held, timeout=timeout, what="the window to be placed")


def wait_until_placed(window, timeout=30):
    """Waits until the window manager has framed the window and its place
    and size have held for a second (the program fits its size to the frame
    once the frame is known); gives the frame geometry."""
    def framed_geometry():
        framed = "=" in x("xprop", "-id", window, "_NET_FRAME_EXTENTS", check=False)
        return frame_geometry(window) if framed else None

    return wait_until_held(framed_geometry, timeout)


def close_requests(window):
    """The ways a person asks a window to close, each a function that asks
    once: the window manager's close (as from the taskbar or a pager),
    Alt+F4 on the active window, and a click on the title bar's close button
    (the last button on the right of the title bar, as openbox draws it)."""
    def activate():
        x("xdotool", "windowactivate", "--sync", window)

    def alt_f4():
        activate()
        x("xdotool", "key", "alt+F4")

    def close_button():
        activate()
        left, top, width, _ = frame_geometry(window)
        title = client_geometry(window)[1] - top  # the title bar's height, with the frame's border
        x("xdotool", "mousemove", str(left + width - title // 2 - 1), str(top + title // 2), "click", "1")

    return {"window manager": lambda: x("wmctrl", "-i", "-c", window), "Alt+F4": alt_f4,
            "title bar button": close_button}


def keys(*names):
    """Types keys at a person's pace, so that each menu is open before the
    next key comes."""
    x("xdotool", "key", "--delay", "150", *names)


def read_ini(path):
    sections, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                current = line.strip("[]")
                sections[current] = []
            elif "=" in line:
                k, v = line.split("=", 1)
                sections[current].append((k, v))
    return sections


class Program:
    """One run of the executable in `folder`."""

    def __init__(self, folder, home=None, extra_env=None, user=None, address_space=None, pid_window=False):
        env = dict(os.environ, DISPLAY=DISPLAY)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(extra_env or {})
        if home:
            env["HOME"] = home
        command = [os.path.join(folder, "Quillmere")]
        if user:
            # As an ordinary user, with a runtime folder of its own.
            runtime = tempfile.mkdtemp(prefix="quillmere-user-xdg-")
            atexit.register(shutil.rmtree, runtime, ignore_errors=True)
            shutil.chown(runtime, user)
            command = ["runuser", "-u", user, "--", "env", "XDG_RUNTIME_DIR=" + runtime] + command

        def limit():
            if address_space:
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

        # A session of its own, so that a kill reaches the program also
        # through runuser, which starts it as a child.
        self.proc = subprocess.Popen(command, cwd="/", env=env, preexec_fn=limit, start_new_session=True,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if pid_window:
            # One of several programs running: the window of this process.
            self.window = wait_for(lambda: window_of(self.proc.pid), what="the main window")
        else:
            self.window = wait_for(lambda: windows() and windows()[0], what="the main window")

    def close(self):
        x("wmctrl", "-i", "-c", self.window)

    def wait_exit(self, timeout=15):
        return self.proc.wait(timeout=timeout)

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


class ProgramFolder(unittest.TestCase):
    """A fresh folder with a copy of the executable for each test."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillmere-e2e-")
        shutil.copy2(EXE, os.path.join(self.folder, "Quillmere"))
        self.ini = os.path.join(self.folder, "prog.ini")
        self.programs = []

    def tearDown(self):
        for p in self.programs:
            p.kill()
        # A killed program's window lingers until the window manager lets
        # go of it, longer on a busy machine: the next test would take it
        # for its own program's.
        wait_for(lambda: not windows(), timeout=30, what="every window of the program to go")
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        p = Program(self.folder)
        self.programs.append(p)
        return p

    def run_and_close(self, before_close=None):
        p = self.start()
        if before_close:
            before_close(p)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        return read_ini(self.ini)


class BeforeTheWindow(ProgramFolder):
    """What the real executable answers before it shows a window: the command
    line, and why it cannot start."""

    def run_exe(self, args=(), env=None, folder_env=True):
        clean = {k: v for k, v in os.environ.items()
                 if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        return subprocess.run([os.path.join(self.folder, "Quillmere")] + list(args), env=dict(clean, **(env or {})),
                              capture_output=True, text=True, timeout=30)

    def test_command_line_answers_with_and_without_a_display(self):
        usage = "Usage: Quillmere [options]\n"
        refused = "\nTry \"Quillmere --help\" for the options.\n"
        cases = ((["--help"], 0, usage, ""),
                 (["-h"], 0, usage, ""),
                 (["--version"], 0, "Quillmere 3.0\n", ""),
                 (["--frobnicate"], 2, "", "Quillmere: unknown option --frobnicate" + refused),
                 (["-platform", "offscreen", "-x"], 2, "", "Quillmere: unknown option -x" + refused),
                 (["-platform"], 2, "", "Quillmere: Missing value after '-platform'." + refused))
        for env in ({}, dict(DISPLAY=DISPLAY)):
            for args, status, out, err in cases:
                with self.subTest(args=args, display=bool(env)):
                    run = self.run_exe(args, env)
                    self.assertEqual(run.returncode, status)
                    self.assertTrue(run.stdout.startswith(out) and (out or not run.stdout), run.stdout)
                    self.assertEqual(run.stderr, err)
        help_text = self.run_exe(["--help"]).stdout
        self.assertIn("\n  " + self.ini + "\n", help_text)
        self.assertFalse(os.path.exists(self.ini))

    def test_an_answer_that_cannot_be_written_fails(self):
        # Its output a full disk: the answer is lost, and the program says
        # so by its status, as a command-line tool does.
        with open("/dev/full", "w") as full:
            run = subprocess.run([os.path.join(self.folder, "Quillmere"), "--help"], stdout=full,
                                 stderr=subprocess.DEVNULL, timeout=30)
        self.assertEqual(run.returncode, 1)

    def test_qts_own_platform_option_is_obeyed_without_a_display(self):
        exe = os.path.join(self.folder, "Quillmere")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        proc = subprocess.Popen([exe, "-platform", "offscreen"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def loaded():
            with open("/proc/%d/maps" % proc.pid) as maps:
                return "libqoffscreen.so" in maps.read()

        try:
            wait_for(lambda: proc.poll() is not None or loaded(), what="the offscreen platform plugin")
            self.assertIsNone(proc.poll())
        finally:
            proc.kill()
            proc.wait()

    def test_why_it_cannot_start(self):
        runtime = tempfile.mkdtemp(prefix="quillmere-no-compositor-")
        self.addCleanup(shutil.rmtree, runtime, ignore_errors=True)
        failed = "This application failed to start because no Qt platform plugin could be initialized."
        cases = (
            (dict(DISPLAY=":4711"), [], "Quillmere: cannot open the display :4711\n"),
            (dict(DISPLAY=DISPLAY), ["-display", ":4712"], "Quillmere: cannot open the display :4712\n"),
            # Without DISPLAY, -display alone names the display to try.
            ({}, ["-display", ":4713"], "Quillmere: cannot open the display :4713\n"),
            ({}, [], "Quillmere: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"),
            # A Wayland session chosen by hand with no compositor running: the
            # Wayland display is named, not the X display that works.
            (dict(DISPLAY=DISPLAY, QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=runtime), [],
             "Quillmere: cannot open the display wayland-0\n"),
            (dict(DISPLAY=DISPLAY, QT_QPA_PLATFORM="bogus"), [],
             "Quillmere: Qt cannot start the platform \"bogus\" (chosen by QT_QPA_PLATFORM):\n"
             "qt.qpa.plugin: Could not find the Qt platform plugin \"bogus\" in \"\"\n" + failed),
            (dict(DISPLAY=DISPLAY), ["-platform", "bogus"],
             "Quillmere: Qt cannot start the platform \"bogus\" (chosen by -platform):\n"))
        for env, args, start in cases:
            with self.subTest(env=env, args=args):
                run = self.run_exe(args, env)
                self.assertEqual(run.returncode, 1)
                self.assertTrue(run.stderr.startswith(start), run.stderr)
                if "Qt cannot start" in start:
                    self.assertIn("Available platform plugins are:", run.stderr)
                else:
                    self.assertEqual(run.stderr, start)
        self.assertFalse(os.path.exists(self.ini))

    def test_a_missing_platform_plugin_is_named(self):
        # qt.conf beside the executable sends Qt to an empty plugin folder.
        plugins = os.path.join(self.folder, "no plugins")
        os.mkdir(plugins)
        with open(os.path.join(self.folder, "qt.conf"), "w") as f:
            f.write("[Paths]\nPlugins=%s\n" % plugins)
        run = self.run_exe([], dict(DISPLAY=DISPLAY))
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr,
                         "Quillmere: Qt cannot start the platform \"xcb\" (chosen by the program):\n"
                         "qt.qpa.plugin: Could not find the Qt platform plugin \"xcb\" in \"\"\n"
                         "This application failed to start because no Qt platform plugin could be initialized. "
                         "Reinstalling the application may fix this problem.\n")
        self.assertFalse(os.path.exists(self.ini))


class EndToEnd(ProgramFolder):
    def test_counts_runs_and_keeps_the_layout(self):
        p = self.start()
        drawn_shot(p.window, os.path.join(ARTIFACTS, "main-window.png"))
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        first = read_ini(self.ini)
        self.assertEqual(list(first), ["START", "Quillmere"])
        self.assertEqual([k for k, _ in first["START"]], ["CountStart", "LastDate", "LastTime"])
        self.assertEqual(first["START"][0], ("CountStart", "1"))
        self.assertTrue(first["START"][1][1] and first["START"][2][1])
        self.assertEqual(first["Quillmere"], [("Top", "134"), ("Left", "153"), ("Width", "506"), ("Height", "319")])

        second = self.run_and_close()
        self.assertEqual(second["START"][0], ("CountStart", "2"))
        self.assertEqual(second["Quillmere"], first["Quillmere"])

    def test_moved_and_resized_window_reopens_there_without_drift(self):
        seen = {}

        def move(p):
            wait_until_placed(p.window)
            x("wmctrl", "-i", "-r", p.window, "-e", "0,300,200,600,400")
            wait_for(lambda: frame_geometry(p.window)[2] > 600, what="the resize")
            seen["moved"] = wait_until_placed(p.window)

        moved = self.run_and_close(move)
        left, top, width, height = seen["moved"]
        self.assertLess(abs(left - 300) + abs(top - 200), 50)
        self.assertEqual(moved["Quillmere"],
                         [("Top", str(top)), ("Left", str(left)), ("Width", str(width)), ("Height", str(height))])

        def check_place(p):
            seen["reopened"] = wait_until_placed(p.window)

        again = self.run_and_close(check_place)
        self.assertEqual(seen["reopened"], seen["moved"])
        self.assertEqual(again["Quillmere"], moved["Quillmere"])

    def test_a_move_right_after_start_is_kept(self):
        seen = {}

        def move_at_once(p):
            # Within the seconds in which the window still fits its frame.
            x("wmctrl", "-i", "-r", p.window, "-e", "0,320,220,640,420")
            wait_for(lambda: frame_geometry(p.window)[2] > 620, what="the resize")
            seen["moved"] = wait_until_placed(p.window)
            # Watched while the window still fits its frame: nothing undoes it.
            end = time.monotonic() + SETTLE
            while time.monotonic() < end:
                self.assertEqual(frame_geometry(p.window), seen["moved"])

        stored = self.run_and_close(move_at_once)
        left, top, width, height = seen["moved"]
        self.assertLess(abs(left - 320) + abs(top - 220) + abs(width - 640) + abs(height - 420), 50, seen["moved"])
        self.assertEqual(stored["Quillmere"],
                         [("Top", str(top)), ("Left", str(left)), ("Width", str(width)), ("Height", str(height))])

    def test_a_window_shrunk_as_far_as_it_goes_reopens_so(self):
        # Asked for 200 x 120, the window manager makes it as small as the
        # window lets a person make it: it reopens exactly so.
        seen = {}

        def shrink(p):
            wait_until_placed(p.window)
            x("wmctrl", "-i", "-r", p.window, "-e", "0,300,200,200,120")
            wait_for(lambda: frame_geometry(p.window)[2] < 506, what="the resize")
            seen["shrunk"] = wait_until_placed(p.window)

        shrunk = self.run_and_close(shrink)
        left, top, width, height = seen["shrunk"]
        self.assertEqual(shrunk["Quillmere"],
                         [("Top", str(top)), ("Left", str(left)), ("Width", str(width)), ("Height", str(height))])

        def check_place(p):
            seen["reopened"] = wait_until_placed(p.window)

        again = self.run_and_close(check_place)
        self.assertEqual(seen["reopened"], seen["shrunk"])
        self.assertEqual(again["Quillmere"], shrunk["Quillmere"])

    def test_a_narrow_stored_width_is_kept(self):
        with open(self.ini, "w") as f:
            f.write("[Quillmere]\nTop=100\nLeft=100\nWidth=300\nHeight=319\n")
        stored = self.run_and_close(lambda p: wait_until_placed(p.window))
        self.assertEqual(stored["Quillmere"], [("Top", "100"), ("Left", "100"), ("Width", "300"), ("Height", "319")])

    def test_num_lock_panel_follows_the_key(self):
        p = self.start()
        info = x("xwininfo", "-id", p.window)
        client_h = int(re.search(r"Height:\s+(\d+)", info).group(1))

        def panel3(name):
            # The fourth status bar panel: 100 pixels wide from x = 300, in
            # the bottom row of the client area.
            path = os.path.join(ARTIFACTS, name)
            x("import", "-window", p.window, "-crop", "110x20+300+%d" % (client_h - 21), "+repage", path)
            return path

        def differing(a, b):
            out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
            return int(float(out.stderr.split()[0]))

        # The panel is drawn and empty: Num Lock is off on a new server.
        off = wait_for(lambda: (lambda a, b: differing(a, b) == 0 and a)(
            panel3("numlock-off.png"), panel3("numlock-off-check.png")), what="the status bar")
        x("xdotool", "key", "Num_Lock")
        wait_for(lambda: differing(off, panel3("numlock-on.png")) > 20,  # "Num Lock" is written there now
                 what="the Num Lock text")
        x("xdotool", "key", "Num_Lock")
        wait_for(lambda: differing(off, panel3("numlock-off-again.png")) == 0, what="the panel to empty again")
        p.close()
        self.assertEqual(p.wait_exit(), 0)

    def test_information_window_from_the_menu(self):
        p = self.start()
        x("xdotool", "windowactivate", "--sync", p.window)
        keys("F10", "Down", "Up", "Return")  # "Главное меню", its last item: the information window
        info = wait_for(lambda: windows("Information"), what="the information window")[0]
        drawn_shot(info, os.path.join(ARTIFACTS, "information-window.png"))
        left, top, _, _ = wait_until_placed(info)
        self.assertEqual((left, top), (192, 114))
        x("wmctrl", "-i", "-c", info)
        wait_for(lambda: not windows("Information"), what="the information window to close")
        self.assertIsNone(p.proc.poll())
        p.close()
        self.assertEqual(p.wait_exit(), 0)

    def test_a_window_opens_again_at_its_place_after_other_windows(self):
        # A secondary window opened, closed, and opened again after the
        # colour chooser and the information window have been open, comes
        # back at its designed place and size: its last frame holds while
        # the window manager frames it again, and is not read as nothing.
        p = self.start()

        def open_and_close(menu_keys, title):
            x("xdotool", "windowactivate", "--sync", p.window)
            keys("F10", "Down", *menu_keys)
            window = wait_for(lambda: windows(title), what=title)[0]
            bounds = wait_until_placed(window)
            x("wmctrl", "-i", "-c", window)
            wait_for(lambda: not windows(title), what=title + " to close")
            return bounds

        # The language window has designed outer bounds; the calendar its
        # control's size with openbox's frame (2 x 25) around it.
        for menu_keys, title, bounds in ((["Return"], "Select", (130, 114, 395, 156)),
                                         (["Down", "Return"], "Time", (192, 114, 320 + 2, 120 + 25))):
            self.assertEqual(open_and_close(menu_keys, title), bounds, title)
            open_and_close(["Down", "Down", "Return"], "Select Color")
            open_and_close(["Up", "Return"], "Information")
            self.assertEqual(open_and_close(menu_keys, title), bounds, title + " again")
        p.close()
        self.assertEqual(p.wait_exit(), 0)

    def test_every_window_is_usable_on_small_and_scaled_screens(self):
        # Screens from 640 x 480 to 2560 x 1440, scales 1 to 2: each window
        # at its designed place is whole on the screen where it fits (the
        # information window at its designed size, 414 x 446 with the frame),
        # not a device pixel past any edge at fractional scales either; one
        # that cannot fit keeps its title bar on the screen, never above it.
        # The main window's stored bounds: a user's, partly off the screen,
        # stay as stored; larger than the screen, they are made whole. The
        # rows at scale 2 on the small screens look at the calendar alone,
        # which is moved or made smaller there.
        opened_by = {"Information": ("F10", "Down", "Up", "Return"), "Time": ("F10", "Down", "Down", "Return"),
                     "About": ("F10", "Right", "Return"), "Select": ("F10", "Down", "Return")}
        every = tuple(opened_by)
        for size, scale, titles in (("640x480", 1, every), ("640x480", 1.5, every), ("640x480", 2, ("Time",)),
                                    ("800x600", 1.25, every), ("800x600", 1.5, every), ("800x600", 2, ("Time",)),
                                    ("1024x768", 1.5, every), ("1280x1024", 2, every), ("2560x1440", 2, every)):
            screen_width, screen_height = (int(v) for v in size.split("x"))

            def check_usable(what, bounds):
                # Along each axis: within the screen where the window fits
                # that way; else from the screen's edge on, its title bar
                # within reach.
                left, top, width, height = bounds
                for start, extent, screen in ((left, width, screen_width), (top, height, screen_height)):
                    if extent <= screen:
                        self.assertTrue(0 <= start and start + extent <= screen, (what, bounds))
                    else:
                        self.assertTrue(0 <= start <= screen - 40, (what, bounds))

            with self.subTest(size=size, scale=scale), OtherDisplay(size):
                if os.path.exists(self.ini):
                    os.remove(self.ini)
                env = {"QT_SCALE_FACTOR": str(scale)}
                p = Program(self.folder, extra_env=env)
                self.programs.append(p)
                main = wait_until_placed(p.window)
                check_usable("main window", main)
                for title in titles:
                    x("xdotool", "windowactivate", "--sync", p.window)
                    keys(*opened_by[title])
                    window = wait_for(lambda: windows(title), what="the window " + title)[0]
                    bounds = wait_until_placed(window)
                    x("import", "-window", window,
                      os.path.join(ARTIFACTS, "%s-window-%s-scale-%s.png" % (title.lower(), size, scale)))
                    check_usable(title, bounds)
                    if title == "Information" and 414 * scale <= screen_width and 446 * scale <= screen_height:
                        self.assertLessEqual(abs(bounds[2] - 414 * scale), 2)
                        self.assertLessEqual(abs(bounds[3] - 446 * scale), 2)
                    x("wmctrl", "-i", "-c", window)
                    wait_for(lambda: not windows(title), what="the window %s to close" % title)
                p.close()
                self.assertEqual(p.wait_exit(), 0)
                if titles != every:
                    continue

                # Stored bounds are in logical pixels; the frame's extents
                # come in whole logical pixels, rounded.
                stored = dict(read_ini(self.ini)["Quillmere"])
                unit = scale
                width, height = int(stored["Width"]), int(stored["Height"])
                # A user's: hanging off the right and bottom edges, the title
                # bar within reach.
                user = (int((screen_width - 200) / unit), int((screen_height - 120) / unit), width, height)
                # Not a user's: larger than the screen.
                oversized = (10, 10, int(screen_width * 2 / unit), int(screen_height * 2 / unit))
                for what, bounds in (("stored partly off the screen", user), ("stored oversized", oversized)):
                    with open(self.ini, "w") as f:
                        f.write("[Quillmere]\nTop=%d\nLeft=%d\nWidth=%d\nHeight=%d\n"
                                % (bounds[1], bounds[0], bounds[2], bounds[3]))
                    p = Program(self.folder, extra_env=env)
                    self.programs.append(p)
                    placed = wait_until_placed(p.window)
                    if bounds is user:
                        self.assertLessEqual(abs(placed[0] - bounds[0] * unit), 2 * scale, (what, placed))
                        self.assertLessEqual(abs(placed[1] - bounds[1] * unit), 2 * scale, (what, placed))
                    else:
                        check_usable("main window " + what, placed)
                        self.assertTrue(placed[2] <= screen_width and placed[3] <= screen_height, (what, placed))
                    p.close()
                    self.assertEqual(p.wait_exit(), 0)

    def test_calendar_and_about_windows_from_the_menus(self):
        p = self.start()
        x("xdotool", "windowactivate", "--sync", p.window)
        # The pop-up menu (at the window's centre, on its free area) ends
        # with the calendar.
        _, _, width, height = frame_geometry(p.window)
        x("xdotool", "mousemove", "--window", p.window, str(width * 9 // 10), str(height // 2), "click", "3")
        keys("Up", "Return")
        calendar = wait_for(lambda: windows("Time"), what="the calendar window")[0]
        drawn_shot(calendar, os.path.join(ARTIFACTS, "calendar-window.png"))
        self.assertEqual(wait_until_placed(calendar)[:2], (192, 114))
        x("wmctrl", "-i", "-c", calendar)
        wait_for(lambda: not windows("Time"), what="the calendar to close")

        x("xdotool", "windowactivate", "--sync", p.window)
        keys("F10", "Right", "Return")  # "О программе и её разработчике"
        about = wait_for(lambda: windows("About"), what="the About window")[0]
        drawn_shot(about, os.path.join(ARTIFACTS, "about-window.png"))
        left, top, width, height = wait_until_placed(about)
        self.assertLess(abs(left + width / 2 - 640), 4)  # centred on the 1280 x 1024 screen
        self.assertLess(abs(top + height / 2 - 512), 4)
        x("xdotool", "key", "Return")  # OK is the default button
        wait_for(lambda: not windows("About"), what="the About window to close")
        self.assertIsNone(p.proc.poll())
        p.close()
        self.assertEqual(p.wait_exit(), 0)

    def test_german_and_red_through_the_menus(self):
        p = self.start()

        def main_menu(*names):
            x("xdotool", "windowactivate", "--sync", p.window)
            keys("F10", "Down", *names)  # the first menu, open on its first item

        main_menu("Return")  # the language window
        select = wait_for(lambda: windows("Select"), what="the language window")[0]
        x("xdotool", "windowactivate", "--sync", select)
        language = os.path.join(ARTIFACTS, "language-window-german.png")
        before = drawn_shot(select, language + ".before.png")
        keys("3")  # SP3: German
        wait_for(lambda: subprocess.run(["compare", "-metric", "AE", before, drawn_shot(select, language), "null:"],
                                        capture_output=True, text=True).stderr.split()[0] != "0",
                 what="the German texts")
        os.remove(before)
        x("wmctrl", "-i", "-c", select)

        main_menu("Down", "Down", "Return")  # the colour chooser
        chooser = wait_for(lambda: windows("Select Color"), what="the colour chooser")[0]
        x("xdotool", "windowactivate", "--sync", chooser)
        x("xdotool", "key", "alt+h", "ctrl+a")
        x("xdotool", "type", "#ff0000")
        x("xdotool", "key", "Return")
        wait_for(lambda: chooser not in windows("Select Color"), what="the chooser to close")

        # The free client area turns red: a good share of the window, not all.
        shot = os.path.join(ARTIFACTS, "main-window-german-red.png")
        red = wait_for(lambda: (lambda share: 0.25 < share < 0.95 and share)(
            share_of(drawn_shot(p.window, shot), (255, 0, 0))), what="the red main window")
        self.assertTrue(red)

        main_menu("Up", "Return")  # the information window
        info = wait_for(lambda: windows("Information"), what="the information window")[0]
        shot = os.path.join(ARTIFACTS, "information-window-german-red.png")
        wait_for(lambda: share_of(drawn_shot(info, shot), (255, 0, 0)) > 0.1, what="the red information window")
        x("wmctrl", "-i", "-c", info)
        wait_for(lambda: not windows("Information"), what="the information window to close")
        p.close()
        self.assertEqual(p.wait_exit(), 0)

    def run_installed(self, folder, home=None):
        # The sound output module, where the program looks for it at the first Play.
        self.assertTrue(os.path.isfile(os.path.join(folder, "..", "lib", "quillmere", "quillmere_audio.so")))
        # The licence goes with the program.
        with open(os.path.join(folder, "..", "share", "doc", "quillmere", "LICENSE"), encoding="utf-8") as f:
            self.assertIn("MIT License", f.read())
        p = Program(folder, home)
        self.programs.append(p)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(os.path.join(folder, "prog.ini"))["START"][0], ("CountStart", "1"))

    def test_per_user_install(self):
        home = os.path.join(self.folder, "home")
        prefix = os.path.join(home, ".local")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        entry = os.path.join(prefix, "share", "applications", "org.quillmere.Quillmere.desktop")
        with open(entry, encoding="utf-8") as f:
            self.assertIn("\nExec=%s/bin/Quillmere\n" % prefix, f.read())
        subprocess.run(["desktop-file-validate", entry], check=True)
        subprocess.run(["appstreamcli", "validate", "--no-net",
                        os.path.join(prefix, "share", "metainfo", "org.quillmere.Quillmere.metainfo.xml")],
                       check=True, capture_output=True)
        for icon in ("scalable/apps/org.quillmere.Quillmere.svg", "32x32/apps/org.quillmere.Quillmere.png"):
            self.assertTrue(os.path.exists(os.path.join(prefix, "share", "icons", "hicolor", icon)))
        self.run_installed(os.path.join(prefix, "bin"), home)

    def test_portable_folder(self):
        subprocess.run(["cpack", "-B", self.folder, "--config", os.path.join(BUILD, "CPackConfig.cmake")],
                       check=True, capture_output=True)
        unpacked = os.path.join(self.folder, "unpacked")
        os.mkdir(unpacked)
        subprocess.run(["tar", "xzf", os.path.join(self.folder, "Quillmere-3.0-portable.tar.gz"), "-C", unpacked],
                       check=True)
        self.run_installed(os.path.join(unpacked, "Quillmere-3.0-portable", "bin"))

    def test_scale_factor_two_keeps_the_proportions(self):
        sizes = {}
        for scale in ("1", "2"):
            p = Program(self.folder, extra_env={"QT_SCALE_FACTOR": scale})
            self.programs.append(p)
            wait_until_placed(p.window)
            info = x("xwininfo", "-id", p.window)
            sizes[scale] = tuple(int(re.search(key + r":\s+(\d+)", info).group(1)) for key in ("Width", "Height"))
            # Whole on the 1280 x 1024 screen, close button included.
            left, top, width, height = frame_geometry(p.window)
            self.assertTrue(0 <= left and 0 <= top and left + width <= 1280 and top + height <= 1024,
                            (scale, left, top, width, height))
            x("import", "-window", p.window, os.path.join(ARTIFACTS, "main-window-scale-%s.png" % scale))
            p.close()
            self.assertEqual(p.wait_exit(), 0)
            os.remove(self.ini)  # the next run starts at the designed bounds again
        # Twice as large; the outer bounds are kept in the program's own
        # pixels, while the window manager's frame stays as thin as before,
        # so the client may be up to a frame's height taller than twice.
        self.assertEqual(sizes["2"][0], sizes["1"][0] * 2)
        self.assertGreaterEqual(sizes["2"][1], sizes["1"][1] * 2)
        self.assertLessEqual(sizes["2"][1], sizes["1"][1] * 2 + 30)

    def test_write_failure_keeps_the_program_running(self):
        p = self.start()
        os.mkdir(self.ini)  # a folder where prog.ini should be: every write fails
        p.close()
        box = wait_for(lambda: [w for w in windows() if w != p.window], what="the error box")[0]
        drawn_shot(box, os.path.join(ARTIFACTS, "write-failure.png"))
        self.assertIsNone(p.proc.poll())
        self.assertIn(p.window, windows())

        # Dismiss the box with Enter, make the folder writable again, and close.
        x("xdotool", "windowactivate", "--sync", box)
        x("xdotool", "key", "Return")
        wait_for(lambda: box not in windows(), what="the box to close")
        os.rmdir(self.ini)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "1"))


class HostileSettings(ProgramFolder):
    """The real program on a prog.ini that is no file, links to a device, or
    holds absurd bounds: it shows promptly, stays small, and closing either
    stores sane values or says it cannot."""

    def peak_kb(self, p):
        with open("/proc/%d/status" % p.proc.pid) as f:
            return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))

    def close_fails_then_succeeds(self, p, mend):
        p.close()
        box = wait_for(lambda: [w for w in windows() if w != p.window], what="the error box")[0]
        self.assertIsNone(p.proc.poll())
        x("xdotool", "windowactivate", "--sync", box)
        x("xdotool", "key", "Return")
        wait_for(lambda: box not in windows(), what="the box to close")
        mend()
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "1"))

    def test_fifo_named_prog_ini(self):
        os.mkfifo(self.ini)
        p = self.start()  # would block for ever in open() if the FIFO were read
        self.close_fails_then_succeeds(p, lambda: os.remove(self.ini))

    def test_link_to_dev_zero(self):
        os.symlink("/dev/zero", self.ini)
        p = self.start()
        drawn_shot(p.window, os.path.join(ARTIFACTS, "dev-zero.png"))  # started and drawn: the peak is behind it
        self.assertLess(self.peak_kb(p), 300 * 1024)
        self.close_fails_then_succeeds(p, lambda: os.remove(self.ini))
        self.assertFalse(os.path.islink(self.ini))

    def test_absurd_bounds_open_a_sane_window(self):
        with open(self.ini, "w") as f:
            f.write("[Quillmere]\nTop=100000\nLeft=-100000\nWidth=30000\nHeight=30000\n")
        p = self.start()
        left, top, width, height = wait_until_placed(p.window)
        self.assertTrue(0 <= left and 0 <= top and left + width <= 1280 and top + height <= 1024,
                        (left, top, width, height))
        self.assertLess(self.peak_kb(p), 300 * 1024)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        stored = dict(read_ini(self.ini)["Quillmere"])
        self.assertEqual((int(stored["Left"]), int(stored["Top"]), int(stored["Width"]), int(stored["Height"])),
                         (left, top, width, height))


    def test_a_window_left_partly_off_the_screen_reopens_there(self):
        # Left by the user hanging off the right and bottom edges of the
        # 1280 x 1024 screen, its title bar within reach: reopened exactly
        # there, and stored so again.
        with open(self.ini, "w") as f:
            f.write("[Quillmere]\nTop=900\nLeft=1000\nWidth=506\nHeight=319\n")
        p = self.start()
        self.assertEqual(wait_until_placed(p.window), (1000, 900, 506, 319))
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(self.ini)["Quillmere"],
                         [("Top", "900"), ("Left", "1000"), ("Width", "506"), ("Height", "319")])


class LateFrame(ProgramFolder):
    """A window manager that tells a window's frame (_NET_FRAME_EXTENTS) only
    some time after it has framed the window, which stays where it is while
    its frame grows around it: tests/e2e/late_frame_wm."""

    RUNS = 30

    def test_about_centred_and_bounds_kept_when_the_frame_comes_late(self):
        # Each run tells the frame after another delay, from 40 ms to 620 ms
        # after the window asks to be shown.
        wm = os.path.join(BUILD, "tests", "e2e", "late_frame_wm")
        bounds = (200, 120, 506, 319)
        with OtherDisplay("1280x1024", (wm, "40")) as display:
            for run in range(self.RUNS):
                delay = 40 + run * 20
                with self.subTest(run=run, delay_ms=delay):
                    if run:
                        display.restart_window_manager((wm, str(delay)))
                    with open(self.ini, "w") as f:
                        f.write("[Quillmere]\nTop=%d\nLeft=%d\nWidth=%d\nHeight=%d\n"
                                % (bounds[1], bounds[0], bounds[2], bounds[3]))
                    p = self.start()
                    self.assertEqual(wait_until_placed(p.window), bounds)
                    x("xdotool", "windowactivate", "--sync", p.window)
                    keys("F10", "Right", "Return")  # About
                    about = wait_for(lambda: windows("About"), what="the About window")[0]
                    left, top, width, height = wait_until_placed(about)
                    self.assertLess(abs(left + width / 2 - 640), 2, (left, top, width, height))
                    self.assertLess(abs(top + height / 2 - 512), 2, (left, top, width, height))
                    x("xdotool", "windowactivate", "--sync", about)
                    x("xdotool", "key", "Return")  # OK
                    wait_for(lambda: not windows("About"), what="the About window to close")
                    p.close()
                    self.assertEqual(p.wait_exit(), 0)
                    stored = dict(read_ini(self.ini)["Quillmere"])
                    self.assertEqual(tuple(int(stored[k]) for k in ("Left", "Top", "Width", "Height")), bounds)


def dismiss_error_box(test, p):
    """Waits for the error box beside the program's window (the program still
    running) and dismisses it with Enter."""
    box = wait_for(lambda: [w for w in windows() if w != p.window], what="the error box")[0]
    test.assertIsNone(p.proc.poll())
    x("xdotool", "windowactivate", "--sync", box)
    x("xdotool", "key", "Return")
    wait_for(lambda: box not in windows(), what="the box to close")


def check_every_close_shows_the_box(test, p):
    """With prog.ini unwritable: 20 close requests of each kind, each ending
    in the error box with the window still open; then a second request
    while the box is on its way, which gives one box, after which the
    window takes close requests as before."""
    requests = close_requests(p.window)
    for kind, close in requests.items():
        for attempt in range(20):
            with test.subTest(kind=kind, attempt=attempt):
                close()
                dismiss_error_box(test, p)
                test.assertIn(p.window, windows())
    requests["window manager"]()
    requests["window manager"]()
    dismiss_error_box(test, p)
    requests["Alt+F4"]()
    dismiss_error_box(test, p)
    test.assertEqual(windows(), [p.window])


def check_notepads_encodings(test, ini, run_and_close):
    """prog.ini saved by Notepad as UTF-16 BE and as UTF-8 with a mark: one
    run counts on, and the file stays in its encoding with one [START]."""
    for name, encoding, mark in (("UTF-16 BE", "utf-16-be", b"\xfe\xff"),
                                 ("UTF-8 with BOM", "utf-8", b"\xef\xbb\xbf")):
        with test.subTest(name):
            with open(ini, "wb") as f:
                f.write(mark + "[START]\r\nCountStart=7\r\n".encode(encoding))
            run_and_close()
            with open(ini, "rb") as f:
                raw = f.read()
            test.assertTrue(raw.startswith(mark), raw[:8])
            text = raw[len(mark):].decode(encoding)
            test.assertTrue(text.startswith("[START]\r\nCountStart=8\r\nLastDate="), text)
            test.assertEqual(text.count("[START]"), 1)
            test.assertIn("[Quillmere]\r\nTop=", text)


ORDINARY_USER = "quillmere-test"


def ordinary_user():
    """An ordinary user to run the program as, made now if there is none
    (and removed again when the tests end); None when not run as root."""
    if os.geteuid() != 0:
        return None
    if subprocess.run(["id", ORDINARY_USER], capture_output=True).returncode != 0:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", ORDINARY_USER], check=True)
        CREATED_USERS.append(ORDINARY_USER)
    return ORDINARY_USER


CREATED_USERS = []


class SettingsFile(ProgramFolder):
    """prog.ini's neighbours, absurd sizes, encodings and a read that fails
    at start, on the real program: as root and as an ordinary user."""

    def start_as(self, user=None, address_space=None):
        if user:
            for path in [self.folder] + [os.path.join(self.folder, n) for n in os.listdir(self.folder)]:
                shutil.chown(path, user, user)
        p = Program(self.folder, user=user, address_space=address_space)
        self.programs.append(p)
        return p

    def test_a_users_files_beside_it_survive(self):
        neighbours = ["prog.ini.backup", "prog.ini.bak", "prog.ini.old", "prog.ini~", "prog.ini.tmp",
                      "prog.ini.Ab3xYz", "prog.ini.a1b2c3", "prog.ini.123456", "prog.ini.new2", "prog.ini.new4711",
                      "PROG.INI.NEW77"]
        stale = "prog.ini.quillmere-0123456789abcdef.tmp"
        for user in [None, ordinary_user()] if ordinary_user() else [None]:
            with self.subTest(user=user or "as it is"):
                two_hours_ago = time.time() - 7200
                for name in neighbours + [stale]:
                    with open(os.path.join(self.folder, name), "wb") as f:
                        f.write(b"[START]\nCountStart=99\n" + name.encode())
                    os.utime(os.path.join(self.folder, name), (two_hours_ago, two_hours_ago))
                p = self.start_as(user)
                p.close()
                self.assertEqual(p.wait_exit(), 0)
                for name in neighbours:
                    with open(os.path.join(self.folder, name), "rb") as f:
                        self.assertEqual(f.read(), b"[START]\nCountStart=99\n" + name.encode(), name)
                    self.assertEqual(int(os.path.getmtime(os.path.join(self.folder, name))), int(two_hours_ago))
                self.assertFalse(os.path.exists(os.path.join(self.folder, stale)))
                self.assertIn(read_ini(self.ini)["START"][0], [("CountStart", "1"), ("CountStart", "2")])

    def test_an_absurdly_large_file_costs_nothing_and_stays(self):
        for size in (20 << 30, 1 << 40):
            with self.subTest(size=size):
                with open(self.ini, "wb") as f:
                    f.truncate(size)
                p = self.start_as(address_space=4 << 30)
                with open("/proc/%d/status" % p.proc.pid) as f:
                    peak = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
                self.assertLess(peak, 300 * 1024)
                p.close()
                dismiss_error_box(self, p)
                self.assertEqual(os.path.getsize(self.ini), size)
                self.assertLess(os.stat(self.ini).st_blocks * 512, 1 << 20)
                self.assertEqual(sorted(n for n in os.listdir(self.folder) if n.startswith("prog.ini")),
                                 ["prog.ini"])
                os.remove(self.ini)
                p.close()
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "1"))
                os.remove(self.ini)

    def test_notepads_other_encodings_stay_valid(self):
        def run_and_close():
            p = self.start_as()
            p.close()
            self.assertEqual(p.wait_exit(), 0)

        check_notepads_encodings(self, self.ini, run_and_close)

    def test_a_file_unreadable_at_start_keeps_its_count(self):
        user = ordinary_user()
        if not user:
            self.skipTest("needs root to make a file its user cannot read for a moment")
        with open(self.ini, "wb") as f:
            f.write(b"[START]\nCountStart=41\n")
        for path in (self.folder, self.ini):
            shutil.chown(path, user, user)
        os.chmod(self.ini, 0o200)
        p = Program(self.folder, user=user)
        self.programs.append(p)
        os.chmod(self.ini, 0o600)  # readable again, as after another program let go of it
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "42"))


    def test_every_close_that_cannot_store_shows_the_box(self):
        # prog.ini read-only in a read-only folder: each close request, of
        # whichever kind, ends in the error box with the window still open
        # and the file as it was.
        user = ordinary_user()
        if not user:
            self.skipTest("needs root to run as a user whom the permissions bind")
        held = b"[START]\nCountStart=41\n"
        with open(self.ini, "wb") as f:
            f.write(held)
        p = self.start_as(user)
        os.chmod(self.ini, 0o444)
        os.chmod(self.folder, 0o555)
        wait_until_placed(p.window)
        check_every_close_shows_the_box(self, p)
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), held)
        os.chmod(self.folder, 0o755)
        os.chmod(self.ini, 0o644)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "42"))


def start_display(size="1280x1024", wm_command=("openbox", "--sm-disable")):
    """Starts Xvfb with a screen of that size and a window manager (openbox
    unless told otherwise); gives both processes. Sets DISPLAY."""
    global DISPLAY
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
                             "-screen", "0", size + "x24"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        DISPLAY = ":" + f.readline().strip()
    if "XDG_RUNTIME_DIR" not in os.environ:
        os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="quillmere-xdg-")
        atexit.register(shutil.rmtree, os.environ["XDG_RUNTIME_DIR"], ignore_errors=True)
    return xvfb, start_window_manager(wm_command)


def start_window_manager(command):
    """Starts a window manager on DISPLAY and waits until it has taken the
    screen; gives its process."""
    x("xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK", check=False)
    wm = subprocess.Popen(list(command), env=dict(os.environ, DISPLAY=DISPLAY),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in x("xprop", "-root", check=False),
             what="the window manager")
    return wm


class OtherDisplay:
    """A display of another size for the length of a with-block: DISPLAY
    names it inside, and the tests' own display again after."""

    def __init__(self, size, wm_command=("openbox", "--sm-disable")):
        self.size = size
        self.wm_command = wm_command

    def __enter__(self):
        self.saved = DISPLAY
        self.xvfb, self.wm = start_display(self.size, self.wm_command)
        return self

    def restart_window_manager(self, command):
        """Another window manager in place of the one running."""
        self.wm.kill()
        self.wm.wait()
        self.wm = start_window_manager(command)

    def __exit__(self, *_):
        global DISPLAY
        for process in (self.wm, self.xvfb):
            process.kill()
            process.wait()
        DISPLAY = self.saved


def run_tests(argv):
    """Runs this module's tests (or the caller's) on a display of their own."""
    global EXE, ARTIFACTS, BUILD
    EXE, ARTIFACTS, BUILD = (os.path.abspath(a) for a in argv[1:4])
    os.makedirs(ARTIFACTS, exist_ok=True)
    xvfb, wm = start_display()
    try:
        # Any further arguments name the tests to run (BeforeTheWindow, EndToEnd.test_x...).
        result = unittest.main(module="__main__", argv=[argv[0], "-v"] + argv[4:], exit=False).result
        return 0 if result.wasSuccessful() else 1
    finally:
        for user in CREATED_USERS:
            subprocess.run(["userdel", user], capture_output=True)
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()


def main():
    return run_tests(sys.argv)


if __name__ == "__main__":
    sys.exit(main())
