#!/usr/bin/env python3
"""End-to-end tests of the Windows build under Wine, on Xvfb with openbox.

Packs the Windows zip with CPack, unpacks it into a folder whose path holds
blanks and Cyrillic letters, and drives Quillmere.exe from outside as a user
would: through the window manager, the keyboard and the mouse, the clipboard
(a message box copies its text with Ctrl+C), the processes it starts, and
prog.ini beside the executable. What only the screen shows is read back with
OCR (tesseract). Screenshots of each window go to the artefact folder.

The Wine prefix is made for these tests alone, with the display set from
the start (Wine keeps the display driver that its desktop started with), and
set up as a Windows with its usual fonts: Wine's font replacements map the
families Windows has to metric-compatible free fonts.

Usage: quillmere_wine.py CPACK_CONFIG ARTIFACT_FOLDER STAND_IN_CALC FILE_HELPER CONSOLE_PARENT [TEST ...]
"""

import datetime
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import pe_manifest  # noqa: E402
import quillmere_e2e as e2e  # noqa: E402
from quillmere_e2e import pixels, read_ini, share_of, wait_for, windows, x  # noqa: E402

CPACK_CONFIG = None
ARTIFACTS = None
STAND_IN_CALC = None
FILE_HELPER = None
CONSOLE_PARENT = None

WORK = None  # the tests' own folder: Wine prefix, unpacked program, browser log
APP = None  # the unpacked program's folder
ENV = None  # environment of every Wine process
BROWSER_LOG = None

# Families a Windows installation has, each to a free font with the same
# metrics (or the nearest free face where none has them).
FONT_REPLACEMENTS = {
    "Arial": "Liberation Sans",
    "Microsoft Sans Serif": "Liberation Sans",
    "Segoe UI": "Liberation Sans",
    "Times New Roman": "Liberation Serif",
    "Courier New": "Liberation Mono",
    "Palatino Linotype": "P052",
}


def wine(*args, check=True, extra_env=None):
    """Runs a Wine program to its end and gives what it printed. The output
    goes through files: the services Wine starts on the way inherit a pipe
    and would hold it open. A failure says what the program printed."""
    with tempfile.TemporaryFile(mode="w+") as out, tempfile.TemporaryFile(mode="w+") as err:
        run = subprocess.run(["wine", *args], env=dict(ENV, **(extra_env or {})), stdout=out, stderr=err,
                             timeout=120)
        out.seek(0)
        err.seek(0)
        printed = out.read()
        if check and run.returncode != 0:
            raise RuntimeError("wine %s exited with %d; it printed %r and, on its error output, %r" %
                                 (" ".join(args), run.returncode, printed[-1000:], err.read()[-1000:]))
        return printed


def in_terminal(*args, cwd=None, timeout=120):
    """Runs a Wine program in a terminal of its own, so that Wine gives it a
    console there, to its end; gives what the terminal showed and the exit
    status."""
    pid, fd = pty.fork()
    if pid == 0:
        if cwd:
            os.chdir(cwd)
        os.execvpe("wine", ["wine", *args], ENV)
    shown = b""
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            if select.select([fd], [], [], 1)[0]:
                try:
                    data = os.read(fd, 4096)
                except OSError:  # the terminal's last writer has gone
                    break
                if not data:
                    break
                shown += data
        else:
            os.kill(pid, 9)
    finally:
        os.close(fd)
    _, status = os.waitpid(pid, 0)
    return shown.decode("utf-8", "replace"), os.waitstatus_to_exitcode(status)


def registry_import(text):
    path = os.path.join(WORK, "settings.reg")
    with open(path, "w", encoding="utf-16") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n" + text.replace("\n", "\r\n"))
    # Wine's regedit has once exited with 1, printing nothing, just after a
    # program of the test closed; the import is the same each time, so it
    # is tried again, for half a minute at most.
    deadline = time.monotonic() + 30
    try:
        while True:
            try:
                wine("regedit", "/S", path)
                return
            except RuntimeError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.5)
    finally:
        os.remove(path)


def reg_string(key, name):
    out = wine("reg", "query", key, "/v", name)
    m = re.search(r"\s%s\s+REG_\w+\s+(.*)" % re.escape(name), out)
    return m.group(1).strip() if m else None


def ocr(image, lang="eng", threshold=55):
    """The text tesseract reads in a screenshot, blown up and made black and
    white for its sake (small anti-aliased text is read far better so); grey
    lighter than `threshold` per cent turns white."""
    big = image[:-4] + "-ocr.png"
    subprocess.run(["convert", image, "-resize", "300%", "-threshold", "%d%%" % threshold, big], check=True)
    out = subprocess.run(["tesseract", big, "-", "-l", lang, "--psm", "6"], capture_output=True, text=True,
                         check=True).stdout
    os.remove(big)
    return out


def ocr_words(image, lang="eng"):
    """The words tesseract reads in a screenshot, each with its box in the
    screenshot's own pixels: (text, left, top, width, height)."""
    big = image[:-4] + "-ocr.png"
    subprocess.run(["convert", image, "-resize", "300%", "-threshold", "55%", big], check=True)
    out = subprocess.run(["tesseract", big, "-", "-l", lang, "--psm", "11", "tsv"], capture_output=True, text=True,
                         check=True).stdout
    os.remove(big)
    words = []
    for line in out.splitlines()[1:]:
        fields = line.split("\t")
        if len(fields) == 12 and fields[11].strip():
            left, top, width, height = (int(v) / 3 for v in fields[6:10])
            words.append((fields[11].strip(), left, top, width, height))
    return words


def find_word(image, word, lang):
    """The centre of the first word OCR reads as `word` (one wrong
    character allowed), or None."""
    for text, left, top, width, height in ocr_words(image, lang):
        if len(text) == len(word) and read_as(word, text):
            return left + width / 2, top + height / 2
    return None


def selection_centre(image):
    """Where the selection colour (a saturated blue) lies in a screenshot:
    the centre of its pixels, and the image's width and height."""
    rows = pixels(image)
    points = [(px, py) for py, row in enumerate(rows) for px, (r, _, b) in enumerate(row) if b > 180 and b - r > 80]
    assert points, "no selection in " + image
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points), len(rows[0]),
            len(rows))


def changed_box(before, after, bottom):
    """The box (left, top, right, bottom) of the pixels that differ between
    two screenshots of a window above the row `bottom`, or None."""
    a, b = pixels(before), pixels(after)
    points = [(px, py) for py in range(min(bottom, len(a))) for px in range(len(a[0])) if a[py][px] != b[py][px]]
    if not points:
        return None
    return (min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points),
            max(p[1] for p in points))


def glyph_levels(band):
    """The darkest grey level (0 to 255) at the middle of each button in a
    screenshot of a row of buttons, found by their dark right-hand edges:
    the columns dark over half the height or more."""
    rows = pixels(band)
    height, width = len(rows), len(rows[0])
    level = [[min(rgb) for rgb in row] for row in rows]
    dark = [sum(level[y][col] < 130 for y in range(height)) >= height // 2 for col in range(width)]
    edges = [col for col in range(width) if dark[col] and (col + 1 == width or not dark[col + 1])]
    if len(edges) < 2:
        return []
    button = min(b - a for a, b in zip(edges, edges[1:]))
    spanned = [y for y in range(height) if level[y][edges[0]] < 130]
    middle = (spanned[0] + spanned[-1]) // 2
    return [min(level[y][col] for y in range(middle - 4, middle + 5)
                for col in range(edge - button // 2 - 5, edge - button // 2 + 6)) for edge in edges]


def read_as(expected, text):
    """Whether OCR read `expected` somewhere in `text`, allowing one wrong
    character (a 5 read as 6, say) but nothing missing or added."""
    n = len(expected)
    return any(sum(a != b for a, b in zip(expected, text[i:i + n])) <= 1 for i in range(len(text) - n + 1))


def squeeze(text):
    return re.sub(r"\s+", "", text)


def processes(name):
    """Pids of the Wine processes started from a program of that file name."""
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and re.split(r"[\\/]", argv[0].decode(errors="replace"))[-1].lower() == name:
            pids.append(int(pid))
    return pids


class Program:
    """One run of Quillmere.exe from the unpacked folder."""

    def __init__(self, extra_env=None):
        env = dict(ENV, **(extra_env or {}))
        self.proc = subprocess.Popen(["wine", os.path.join(APP, "Quillmere.exe")], cwd=WORK, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: windows() and windows()[0], timeout=60, what="the main window")

    def close(self):
        x("wmctrl", "-i", "-c", self.window)

    def wait_exit(self, timeout=30):
        return self.proc.wait(timeout=timeout)

    def shot(self, name, window=None):
        path = os.path.join(ARTIFACTS, name)
        x("import", "-window", window or self.window, path)
        return path

    def drawn_shot(self, name, window=None, timeout=30):
        """A screenshot once the window is drawn."""
        return e2e.drawn_shot(window or self.window, os.path.join(ARTIFACTS, name), timeout)

    def activate(self, window=None):
        window = window or self.window
        x("xdotool", "windowactivate", "--sync", window)
        wait_for(lambda: int(x("xdotool", "getactivewindow", check=False).strip() or 0) == int(window, 16),
                 what="the window to be active")

    def keys(self, *keys):
        x("xdotool", "key", "--delay", "150", *keys)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class WineProgram(unittest.TestCase):
    """The unpacked program with no prog.ini beside it, for each test."""

    def setUp(self):
        self.ini = os.path.join(APP, "prog.ini")
        if os.path.isdir(self.ini):
            os.rmdir(self.ini)
        elif os.path.exists(self.ini):
            os.remove(self.ini)
        self.programs = []

    def tearDown(self):
        for p in self.programs:
            p.kill()
        wait_for(lambda: not windows(), timeout=30, what="every window of the program to go")

    def start(self, extra_env=None):
        p = Program(extra_env)
        self.programs.append(p)
        return p

    def close_and_read(self, p):
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        return read_ini(self.ini)


class Windows(WineProgram):
    def test_first_and_second_run(self):
        p = self.start()
        p.drawn_shot("wine-main-window.png")
        first = self.close_and_read(p)
        with open(self.ini, "rb") as f:
            raw = f.read()
        self.assertEqual(raw.count(b"\n"), raw.count(b"\r\n"))  # Windows line ends, every one
        self.assertEqual(list(first), ["START", "Quillmere"])
        self.assertEqual([k for k, _ in first["START"]], ["CountStart", "LastDate", "LastTime"])
        self.assertEqual(first["START"][0], ("CountStart", "1"))
        self.assertEqual(first["Quillmere"], [("Top", "134"), ("Left", "153"), ("Width", "506"), ("Height", "319")])

        second = self.close_and_read(self.start())
        self.assertEqual(second["START"][0], ("CountStart", "2"))
        self.assertEqual(second["Quillmere"], first["Quillmere"])

    def test_a_missing_designed_font_is_drawn_in_its_stand_in(self):
        # The clock's "Book Antiqua" comes with Office, not with Windows: the
        # program draws it in Palatino Linotype (here URW's P052). Drawn so,
        # the date looks exactly as where Book Antiqua itself is P052. Both
        # shots are cut at the date, below the heading OCR finds in the
        # first.
        today = datetime.date.today()
        date = "%d/%d/%d" % (today.month, today.day, today.year)  # the English short date

        def clock():
            p = self.start()
            name = "wine-clock-font-%d.png" % len(self.programs)
            # The clock is empty until the first tick fills it.
            wait_for(lambda: read_as(date, squeeze(ocr(p.shot(name)))), what="the date")
            shot = p.drawn_shot(name)
            self.close_and_read(p)
            return shot

        stand_in = clock()
        registry_import('[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Book Antiqua"="P052"\n')
        try:
            designed = clock()
        finally:
            registry_import('[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Book Antiqua"=-\n')
        heading = find_word(stand_in, "ТЕКУЩАЯ", "rus")
        self.assertIsNotNone(heading, "the date's heading")
        crops = []
        for shot in (stand_in, designed):
            crop = shot[:-4] + "-date.png"
            subprocess.run(["convert", shot, "-crop", "120x30+%d+%d" % (heading[0] - 60, heading[1] + 12),
                            "+repage", crop], check=True)
            crops.append(crop)
        out = subprocess.run(["compare", "-metric", "AE", *crops, "null:"], capture_output=True, text=True)
        self.assertEqual(out.stderr.split()[0], "0")

    def test_moved_and_resized_window_reopens_there(self):
        p = self.start()
        e2e.wait_until_placed(p.window)
        x("wmctrl", "-i", "-r", p.window, "-e", "0,300,200,600,400")
        wait_for(lambda: e2e.frame_geometry(p.window)[2] > 600, what="the resize")
        moved = e2e.wait_until_placed(p.window)
        stored = dict(self.close_and_read(p)["Quillmere"])
        self.assertLess(abs(int(stored["Left"]) - 300) + abs(int(stored["Top"]) - 200), 50, stored)
        self.assertLess(abs(int(stored["Width"]) - 600) + abs(int(stored["Height"]) - 400), 50, stored)

        p = self.start()
        e2e.wait_until_placed(p.window)
        self.assertEqual(e2e.frame_geometry(p.window), moved)
        self.assertEqual(dict(self.close_and_read(p)["Quillmere"]), stored)

    def test_write_failure_shows_the_path_and_goes_on(self):
        p = self.start()
        os.mkdir(self.ini)  # a folder where prog.ini should be: every write fails
        p.close()
        box = wait_for(lambda: [w for w in windows() if w != p.window], what="the error box")[0]
        p.drawn_shot("wine-write-failure.png", box)
        self.assertIsNone(p.proc.poll())
        p.activate(box)
        p.keys("ctrl+c")  # a message box copies its title and text
        copied = wait_for(lambda: x("xclip", "-o", "-selection", "clipboard", check=False), what="the copied text")
        folder = "Z:" + APP.replace("/", "\\")
        self.assertIn("Unable to write to %s\\prog.ini" % folder, copied)
        p.keys("Return")
        wait_for(lambda: box not in windows(), what="the box to close")
        os.rmdir(self.ini)
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def open_window(self, p, title, *keys):
        """Opens a window by keys from the menu bar; gives its id."""
        return self.by_keys(p, keys, lambda: (windows(title) or [None])[0], "the window " + title)

    def by_keys(self, p, keys, done, what, timeout=10):
        """Presses F10 and keys, and waits for done. Wine maps a menu some
        time after the key that opens it, and a loaded machine can take
        longer than the typing pace (or give the newly shown window the
        keyboard late): when done has not come after a while, the menus are
        closed and the keys typed again."""
        for attempt in range(3):
            p.activate()
            p.keys("F10", *keys)
            try:
                return wait_for(done, timeout=timeout, what=what)
            except AssertionError:
                if attempt == 2:
                    raise
                p.keys("Escape", "Escape", "Escape")

    def close_window(self, title, window):
        x("wmctrl", "-i", "-c", window)
        wait_for(lambda: window not in windows(title), what="the window %s to close" % title)

    def test_information_window_shows_the_system(self):
        # An owner of the test's own, so that the one read back cannot be a
        # default that happens to match.
        nt = r"HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion"
        wine("reg", "add", nt, "/v", "RegisteredOwner", "/t", "REG_SZ", "/d", "Petra Quillmere", "/f")
        expected = {name: squeeze(reg_string(nt, name))
                    for name in ("ProductName", "CurrentVersion", "CurrentBuildNumber", "RegisteredOwner")}
        # Drive C is the prefix's folder; its size in kilobytes.
        total = shutil.disk_usage(os.path.join(ENV["WINEPREFIX"], "drive_c")).total
        expected["drive C"] = "%dKB" % (total // 1024)
        # Physical memory in kilobytes, with the user's digit grouping: the
        # machine's, give or take Wine's rounding to its pages.
        with open("/proc/meminfo") as f:
            memory = int(re.search(r"MemTotal:\s+(\d+)", f.read()).group(1))
        p = self.start()
        info = self.open_window(p, "Information", "Down", "Up", "Return")  # the main menu's last item

        # The values are refreshed once a second from start-up: read until
        # all are there, or the deadline.
        def shown():
            text = squeeze(ocr(p.shot("wine-information-window.png", info)))
            missing = [name for name, value in expected.items() if not read_as(value, text)]
            grouped = [int(v.replace(",", "")) for v in re.findall(r"(\d{1,3}(?:,\d{3})+)KB", text)]
            if not any(abs(v - memory) <= 64 for v in grouped):
                missing.append("memory %d KB" % memory)
            self.last_read = (missing, text)
            return not missing

        try:
            wait_for(shown, timeout=30, what="the system's values")
        except AssertionError:
            self.fail("not read: %s in %r" % self.last_read)
        self.close_window("Information", info)
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_about_window_names_the_program_and_the_system(self):
        p = self.start()
        about = self.open_window(p, "About", "Right", "Return")  # "О программе и её разработчике"
        text = ocr(p.drawn_shot("wine-about-window.png", about), "eng+rus")
        self.assertIn("Quillmere", text)
        product = reg_string(r"HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion", "ProductName")
        self.assertTrue(read_as(squeeze(product), squeeze(text)), (product, text))
        p.activate(about)
        p.keys("Return")  # OK is the default button
        wait_for(lambda: not windows("About"), what="the About window to close")
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_calendar_selects_today(self):
        p = self.start()
        calendar = self.open_window(p, "Time", "Down", "Down", "Return")  # "Календарь"
        shot = p.drawn_shot("wine-calendar-window.png", calendar)
        # This month, weeks from Sunday (the English locale's first day):
        # today's cell is selected, in the column of its weekday and the row
        # that the month's first weekday puts it in; the first row is the
        # days' names.
        today = datetime.date.today()
        first_column = (today.replace(day=1).weekday() + 1) % 7
        column, row = (today.weekday() + 1) % 7, 1 + (first_column + today.day - 1) // 7
        cx, cy, width, height = selection_centre(shot)
        self.assertEqual((int(cx * 7 // width), int(cy * 7 // height)), (column, row))
        self.assertIn("Sun", ocr(shot).split("\n")[0])
        self.close_window("Time", calendar)
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_the_wrapped_menu_bar_has_one_selection_on_every_row(self):
        # Russian at the designed width: "Адреса в Интернет" on a lower row.
        p = self.start()
        plain = p.drawn_shot("wine-menu-bar-plain.png")
        first = wait_for(lambda: find_word(plain, "Главное", "rus"), what="the first title")
        links = wait_for(lambda: find_word(plain, "Адреса", "rus"), what="the title Адреса")
        self.assertGreater(links[1], first[1] + 8)
        row = links[1] - first[1]  # the rows' pitch
        bottom = int(links[1] + row / 2)  # the bar ends below the last row; the clock is further down

        def framed(name):
            return changed_box(plain, p.shot(name), bottom)

        def on_links(box):
            return (box and box[0] <= links[0] <= box[2] and box[1] <= links[1] <= box[3]
                    and box[3] - box[1] < row * 1.5)

        # Opened by a click and closed by a second one; the pointer then
        # leaves: no title stays framed.
        p.activate()
        click = ("xdotool", "mousemove", "--window", p.window, str(int(links[0])), str(int(links[1])), "click", "1")
        x(*click)
        wait_for(lambda: on_links(framed("wine-menu-bar-open.png")), what="Адреса drawn open")
        x(*click)
        x("xdotool", "mousemove", "--window", p.window, str(int(links[0])), str(int(bottom + 3 * row)))
        wait_for(lambda: framed("wine-menu-bar-left.png") is None, what="no title framed")

        # F10 then Right to the last title: that title alone is selected,
        # and no menu has opened (the bar's own picture holds the frame).
        p.keys("F10", *["Right"] * 5)
        box = wait_for(lambda: on_links(framed("wine-menu-bar-keyboard.png")) and framed("wine-menu-bar-keyboard.png"),
                       what="Адреса selected from the keyboard")
        self.assertLess(box[1], links[1])
        p.keys("Escape")
        wait_for(lambda: framed("wine-menu-bar-left.png") is None, what="no title selected after Esc")
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_language_window_switches_to_german(self):
        p = self.start()
        select = self.open_window(p, "Select", "Down", "Return")  # the language window
        p.activate(select)
        p.keys("3")  # the third button: German
        wait_for(lambda: "Russisch" in ocr(p.shot("wine-language-window-german.png", select), "deu+eng"),
                 what="the German language window")
        self.close_window("Select", select)
        wait_for(lambda: "Hauptmen" in ocr(p.shot("wine-main-window-german.png"), "deu+eng"),
                 what="the German menu bar")
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_colour_chooser_paints_the_window(self):
        p = self.start()
        before = share_of(p.drawn_shot("wine-main-window-before-red.png"), (255, 0, 0))
        chooser = self.open_window(p, "Select Color", "Down", "Down", "Down", "Return")  # "Изменение цвета"
        p.drawn_shot("wine-colour-chooser.png", chooser)
        p.activate(chooser)
        p.keys("alt+h", "ctrl+a")
        x("xdotool", "type", "#ff0000")
        p.keys("Return")
        wait_for(lambda: chooser not in windows("Select Color"), what="the chooser to close")
        # The client area's free part turns red: a good share of the window.
        red = wait_for(lambda: (lambda share: share > 0.25 and share)(
            share_of(p.shot("wine-main-window-red.png"), (255, 0, 0))), what="the red window")
        self.assertLess(before, 0.01)
        self.assertLess(red, 0.95)  # the controls stay
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_launch_buttons_start_the_system_tools(self):
        p = self.start()
        shot = p.drawn_shot("wine-launch-buttons.png")
        buttons = (("Проводник", "explorer.exe"), ("Калькулятор", "calc.exe"), ("Командная", "cmd.exe"),
                   ("Реестр", "regedit.exe"), ("Блокнот", "notepad.exe"))
        places = {caption: find_word(shot, caption, "rus") for caption, _ in buttons}
        self.assertTrue(all(places.values()), places)
        for caption, program in buttons:
            with self.subTest(button=caption):
                before = set(processes(program))
                left, top = places[caption]
                x("xdotool", "mousemove", "--window", p.window, str(int(left)), str(int(top)), "click", "1")
                started = wait_for(lambda: set(processes(program)) - before, timeout=30, what=caption + " to start")
                for pid in started:
                    os.kill(pid, 9)
        self.assertIsNone(p.proc.poll())
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_web_link_goes_through_the_shell(self):
        open(BROWSER_LOG, "w").close()
        p = self.start()

        def logged():
            with open(BROWSER_LOG) as f:
                return f.read().strip()

        # "Сайт разработчика"; the browser itself can take a while to start.
        opened = self.by_keys(p, ("Right", "Right", "Return"), logged, "the browser", timeout=20)
        self.assertEqual(opened, "http://dunvarrow.example.com/")
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def test_without_a_cd_drive_the_player_bar_is_disabled(self):
        p = self.start()
        shot = p.drawn_shot("wine-player-bar.png")
        # The player bar is the row of buttons right below the last launch
        # button ("Блокнот"): an enabled glyph there is black, a disabled one
        # grey.
        notepad = find_word(shot, "Блокнот", "rus")
        self.assertIsNotNone(notepad)
        band = os.path.join(ARTIFACTS, "wine-player-bar-band.png")
        subprocess.run(["convert", shot, "-crop", "240x24+0+%d" % (notepad[1] + 20), "+repage", band], check=True)
        levels = glyph_levels(band)
        self.assertEqual(len(levels), 8, levels)
        for level in levels:
            self.assertTrue(60 <= level <= 200, levels)
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def regional_settings(self, locale):
        """Gives the prefix the regional settings of a Unix locale. Wine takes
        a process's locale from its environment and its formats from the
        registry, which the first program run under a new locale brings up
        to date; that run itself (seen with Wine 8) still shows the old
        formats. So: one program to change the registry, and one run of
        Quillmere, closed once drawn, to settle."""
        settings = {"LANG": locale, "LC_ALL": locale}
        out = wine("reg", "query", r"HKCU\Control Panel\International", "/v", "LocaleName", extra_env=settings)
        self.assertIn(locale.split(".")[0].replace("_", "-"), out)
        p = Program(settings)
        p.drawn_shot("wine-settle-%s.png" % locale)
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        return settings

    def test_russian_regional_settings_give_russian_formats(self):
        russian = self.regional_settings("ru_RU.UTF-8")
        self.addCleanup(self.regional_settings, ENV["LANG"])
        p = self.start(russian)
        panels = os.path.join(ARTIFACTS, "wine-status-bar-russian.png")

        # The status bar's date and time panels, at the window's bottom left:
        # day, month and year with dots, then the 24-hour clock, no AM or PM,
        # showing today and this hour (as it was just before the screenshot
        # or just after, in case the hour turns in between).
        def read():
            before = datetime.datetime.now()
            shot = p.shot("wine-main-window-russian.png")
            after = datetime.datetime.now()
            subprocess.run(["convert", shot, "-gravity", "SouthWest", "-crop", "210x20+0+0", "+repage", panels],
                           check=True)
            # The thin strokes of the small 0 break up at the usual threshold:
            # in the hour after midnight ("00:") OCR misreads the hour more
            # often than not, and reads it well with more of the grey kept.
            # OCR also reads the 0 as O or D now and then.
            for threshold in (55, 75):
                text = squeeze(ocr(panels, threshold=threshold)).translate(str.maketrans("ODo", "000"))
                self.last_read = text
                if re.match(r"^\d\d\.\d\d\.\d{4}\d\d:\d\d:\d\d$", text) and any(
                        read_as(now.strftime("%d.%m.%Y"), text[:10]) and text[10:12] == now.strftime("%H")
                        for now in (before, after)):
                    return text
            return None

        try:
            wait_for(read, timeout=20, what="the Russian date and time")
        except AssertionError:
            self.fail("read: %r" % self.last_read)
        self.close_and_read(p)

    def test_qts_own_dialogs_speak_the_systems_language(self):
        # The colour chooser under a Russian locale: its title and buttons
        # from the Russian translation the zip carries.
        russian = self.regional_settings("ru_RU.UTF-8")
        self.addCleanup(self.regional_settings, ENV["LANG"])
        p = self.start(russian)
        chooser = self.open_window(p, "Выбор цвета", "Down", "Down", "Down", "Return")
        shot = p.drawn_shot("wine-colour-chooser-russian.png", chooser)
        self.assertTrue(wait_for(lambda: find_word(p.drawn_shot("wine-colour-chooser-russian.png", chooser), "Отмена",
                                                   "rus"), timeout=20, what="the chooser's Отмена"), shot)
        self.close_window("Выбор цвета", chooser)
        self.close_and_read(p)

    def test_command_line_answers(self):
        # Started from a terminal, its handles are the terminal's: the
        # answers are written there, as on Linux.
        for args, status, out, err in ((["--version"], 0, "Quillmere 3.0\n", ""),
                                       (["--help"], 0, "Usage: Quillmere [options]\n", ""),
                                       (["--frobnicate"], 2, "", "Quillmere: unknown option --frobnicate\n")):
            with self.subTest(args=args):
                run = subprocess.run(["wine", os.path.join(APP, "Quillmere.exe"), *args], env=ENV,
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertTrue(run.stdout.startswith(out) and (out or not run.stdout), run.stdout)
                self.assertTrue(run.stderr.startswith(err) and (err or not run.stderr), run.stderr)
        help_text = wine(os.path.join(APP, "Quillmere.exe"), "--help")
        self.assertIn("  Z:" + APP.replace("/", "\\") + "\\prog.ini", help_text)
        self.assertFalse(os.path.exists(self.ini))

    def test_command_line_answers_in_the_starting_console(self):
        # Typed at a command prompt: the answer is written into that console.
        # Through cmd, and from a console program that hands the program no
        # handles at all, so that only attaching to its console reaches it.
        for starter in (["cmd", "/c"], [CONSOLE_PARENT]):
            for option in ("--help", "/?"):
                with self.subTest(starter=starter[0], option=option):
                    shown, status = in_terminal(*starter, "Quillmere.exe", option, cwd=APP)
                    self.assertEqual(status, 0, shown)
                    self.assertIn("Usage: Quillmere [options]", shown)
                    self.assertIn("-platform NAME        The platform plugin to start (windows).", shown)
                    self.assertNotIn("xcb", shown)
                    self.assertEqual(windows(), [])
        self.assertFalse(os.path.exists(self.ini))

    def test_redirected_answers_end_lines_as_windows_does(self):
        run = subprocess.run(["wine", os.path.join(APP, "Quillmere.exe"), "--version"], env=ENV,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertEqual(run.stdout, b"Quillmere 3.0\r\n")

    def test_command_line_answers_in_a_box_without_a_terminal(self):
        # Started with no console and no redirected handles (as from
        # Explorer or a shortcut), the answer is a message box.
        for args, status, text in ((["--version"], 0, "Quillmere 3.0"),
                                   (["--frobnicate"], 2, "Quillmere: unknown option --frobnicate")):
            with self.subTest(args=args):
                wait_for(lambda: not windows(), what="no window")
                # No handles at all, as Explorer starts it: through start,
                # since /dev/null would be a device, as NUL is.
                proc = subprocess.Popen(["wine", "start", "/wait", "/unix", os.path.join(APP, "Quillmere.exe"),
                                         *args], env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                try:
                    box = wait_for(lambda: windows(), timeout=60, what="the message box")[0]
                    # Wine's message box copies nothing with Ctrl+C: OCR reads it.
                    shot = os.path.join(ARTIFACTS, "wine-command-line-box%s.png" % args[0])
                    wait_for(lambda: read_as(squeeze(text), squeeze(
                        x("import", "-window", box, shot) + ocr(shot))), what="the box's text")
                    x("xdotool", "windowactivate", "--sync", box)
                    x("xdotool", "key", "Return")
                    self.assertEqual(proc.wait(timeout=30), status)
                finally:
                    if proc.poll() is None:
                        proc.kill()
        self.assertFalse(os.path.exists(self.ini))

    def test_answers_sent_to_nul_go_nowhere_else(self):
        # "Quillmere --help >NUL" at a command prompt, in a console and
        # without one: the answer goes to NUL, and nowhere else, neither
        # into the console nor into a box.
        shown, status = in_terminal("cmd", "/c", "Quillmere.exe --help >NUL", cwd=APP)
        self.assertEqual(status, 0, shown)
        self.assertNotIn("Usage", shown)
        self.assertEqual(windows(), [])
        wait_for(lambda: not windows(), what="no window")
        proc = subprocess.Popen(["wine", "cmd", "/c", "Quillmere.exe --help >NUL"], cwd=APP, env=ENV,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            printed, _ = proc.communicate(timeout=60)  # a box would wait for an answer
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertEqual(proc.returncode, 0)
        self.assertNotIn(b"Usage", printed)
        self.assertEqual(windows(), [])

    def test_an_answer_that_cannot_be_written_fails(self):
        # Its output a pipe that nobody reads any more: the write fails, and
        # so does the program, as a command-line tool does.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            # SIGPIPE stays ignored, as in this script: the write fails
            # instead of ending Wine.
            run = subprocess.run(["wine", os.path.join(APP, "Quillmere.exe"), "--help"], env=ENV,
                                 stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.DEVNULL,
                                 restore_signals=False, timeout=120)
        finally:
            os.close(writer)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(windows(), [])

    def test_the_manifest_declares_windows_conventions(self):
        manifest = pe_manifest.read_manifest(os.path.join(APP, "Quillmere.exe"))
        self.assertIsNotNone(manifest, "no manifest resource")
        root = ElementTree.fromstring(manifest)
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "ws05": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
              "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
        self.assertEqual((level.get("level"), level.get("uiAccess")), ("asInvoker", "false"))
        systems = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", systems)  # Windows 10 and 11
        settings = root.find("v3:application/v3:windowsSettings", ns)
        self.assertEqual(settings.find("ws16:dpiAwareness", ns).text, "PerMonitorV2")
        self.assertEqual(settings.find("ws05:dpiAware", ns).text, "true/pm")
        self.assertEqual(settings.find("ws16:longPathAware", ns).text, "true")

    def test_a_folder_deeper_than_max_path(self):
        # The unpacked folder moved below a path of more than 300 characters.
        deep = os.path.join(WORK, *(["Очень длинное имя папки"] * 14))
        self.assertGreater(len("Z:" + deep), 300)
        os.makedirs(os.path.dirname(deep))
        shutil.copytree(APP, deep)
        self.addCleanup(shutil.rmtree, os.path.join(WORK, "Очень длинное имя папки"))
        ini = os.path.join(deep, "prog.ini")
        for count in ("1", "2"):
            p = DeepProgram(deep)
            self.programs.append(p)
            p.close()
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(read_ini(ini)["START"][0], ("CountStart", count))


class DeepProgram(Program):
    """A run of Quillmere.exe from another folder."""

    def __init__(self, folder):
        self.proc = subprocess.Popen(["wine", os.path.join(folder, "Quillmere.exe")], cwd=WORK, env=ENV,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: windows() and windows()[0], timeout=60, what="the main window")


class SettingsFile(WineProgram):
    """prog.ini as a user's folder may hold it: files of the user's beside
    it, absurd sizes, a moment when another program holds it, attributes,
    Notepad's encodings, a link."""

    def windows_path(self, path):
        return "Z:" + path.replace("/", "\\")

    def test_a_users_files_beside_it_survive(self):
        neighbours = ["prog.ini.backup", "prog.ini.bak", "prog.ini.old", "prog.ini~", "prog.ini.tmp",
                      "prog.ini.Ab3xYz", "prog.ini.a1b2c3", "prog.ini.123456", "prog.ini.new2",
                      "prog.ini.new%d" % os.getpid(), "PROG.INI.NEW77"]
        stale = "prog.ini.quillmere-0123456789abcdef.tmp"
        two_hours_ago = time.time() - 7200
        for name in neighbours + [stale]:
            with open(os.path.join(APP, name), "wb") as f:
                f.write(b"[START]\r\nCountStart=99\r\n" + name.encode())
            os.utime(os.path.join(APP, name), (two_hours_ago, two_hours_ago))
        self.addCleanup(lambda: [os.remove(os.path.join(APP, n)) for n in neighbours])
        self.assertEqual(self.close_and_read(self.start())["START"][0], ("CountStart", "1"))
        for name in neighbours:
            with open(os.path.join(APP, name), "rb") as f:
                self.assertEqual(f.read(), b"[START]\r\nCountStart=99\r\n" + name.encode(), name)
        self.assertFalse(os.path.exists(os.path.join(APP, stale)))

    def test_an_absurdly_large_file_costs_nothing_and_stays(self):
        for size in (20 << 30, 1 << 40):
            with self.subTest(size=size):
                with open(self.ini, "wb") as f:
                    f.truncate(size)
                p = self.start()
                pid = wait_for(lambda: processes("quillmere.exe"), what="the program's process")[0]
                with open("/proc/%d/status" % pid) as f:
                    peak = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
                self.assertLess(peak, 300 * 1024)
                p.close()
                e2e.dismiss_error_box(self, p)
                self.assertEqual(os.path.getsize(self.ini), size)
                self.assertLess(os.stat(self.ini).st_blocks * 512, 1 << 20)
                self.assertEqual(sorted(n for n in os.listdir(APP) if n.lower().startswith("prog.ini")),
                                 ["prog.ini"])
                os.remove(self.ini)
                self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "1"))

    def hold(self, milliseconds):
        """Has another program hold prog.ini open without sharing for a while,
        from now on; gives that program's process."""
        marker = os.path.join(WORK, "held")
        if os.path.exists(marker):
            os.remove(marker)
        holder = subprocess.Popen(["wine", FILE_HELPER, "hold", self.windows_path(self.ini), str(milliseconds),
                                   self.windows_path(marker)], env=ENV, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(holder.kill)
        wait_for(lambda: os.path.exists(marker), timeout=60, what="the file to be held")
        return holder

    def test_a_file_held_by_another_program_at_start_keeps_its_count(self):
        # Let go of at moments around the program's one read of it: before,
        # a read that failed and a second one that succeeded (between about
        # one and two seconds after the start) stored CountStart=1.
        for milliseconds in (1500, 2000, 2500, 3000, 3500):
            with self.subTest(released_after=milliseconds):
                with open(self.ini, "wb") as f:
                    f.write(b"[START]\r\nCountStart=41\r\n[Quillmere]\r\nTop=100\r\nLeft=120\r\n")
                holder = self.hold(milliseconds)
                p = self.start()
                self.assertEqual(holder.wait(timeout=60), 0)  # let go again
                self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "42"))

    def test_a_file_held_past_the_wait_at_start_keeps_the_stored_place(self):
        # Held for 6 s from before the start, past the read's wait: the
        # window opens at the designed place with a count of 1. The close
        # counts on from the file, and keeps the place stored there unless
        # the window was moved meanwhile.
        for moved in (False, True):
            with self.subTest(moved=moved):
                with open(self.ini, "wb") as f:
                    f.write(b"[START]\r\nCountStart=41\r\n[Quillmere]\r\nTop=300\r\nLeft=400\r\nWidth=600\r\n"
                            b"Height=400\r\n")
                holder = self.hold(6000)
                p = self.start()
                self.assertEqual(holder.wait(timeout=60), 0)  # let go again
                if moved:
                    e2e.wait_until_placed(p.window)
                    x("wmctrl", "-i", "-r", p.window, "-e", "0,20,30,-1,-1")
                    wait_for(lambda: e2e.frame_geometry(p.window)[0] < 100, what="the move")
                    e2e.wait_until_placed(p.window)
                stored = self.close_and_read(p)
                self.assertEqual(stored["START"][0], ("CountStart", "42"))
                place = dict(stored["Quillmere"])
                if moved:
                    # Where the window manager put it, at its designed size.
                    self.assertLess(abs(int(place["Left"]) - 20) + abs(int(place["Top"]) - 30), 50, place)
                    self.assertLess(abs(int(place["Width"]) - 506) + abs(int(place["Height"]) - 319), 50, place)
                else:
                    self.assertEqual(place, {"Top": "300", "Left": "400", "Width": "600", "Height": "400"})

    def test_a_file_held_for_the_whole_run_costs_one_wait(self):
        held = b"[START]\r\nCountStart=41\r\n"
        with open(self.ini, "wb") as f:
            f.write(held)

        def started():
            begun = time.monotonic()
            p = self.start()
            return p, time.monotonic() - begun

        p, unheld = started()
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "42"))
        with open(self.ini, "wb") as f:
            f.write(held)
        holder = self.hold(600000)
        p, waited = started()
        # One read, waited for up to a second, not one per value.
        self.assertLess(waited, unheld + 2.5, (waited, unheld))
        p.close()
        e2e.dismiss_error_box(self, p)
        self.assertIn(p.window, windows())
        holder.kill()
        holder.wait()
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), held)
        self.assertEqual(self.close_and_read(p)["START"][0], ("CountStart", "42"))

    def test_every_close_that_cannot_store_shows_the_box(self):
        # prog.ini read-only: each close request, of whichever kind, ends in
        # the error box with the window still open and the file as it was.
        held = b"[START]\r\nCountStart=41\r\n"
        with open(self.ini, "wb") as f:
            f.write(held)
        os.chmod(self.ini, 0o444)  # read-only to Windows programs
        self.addCleanup(lambda: os.path.exists(self.ini) and os.chmod(self.ini, 0o644))
        p = self.start()
        e2e.wait_until_placed(p.window)
        e2e.check_every_close_shows_the_box(self, p)
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), held)

    def test_every_close_inside_a_virtual_desktop_shows_the_box(self):
        # The same in a Wine virtual desktop, where the window manager sees
        # only the desktop and the requests come from inside Windows: the
        # helper starts the program there, makes 20 requests of each kind
        # and counts the boxes, then makes the file writable and closes.
        with open(self.ini, "wb") as f:
            f.write(b"[START]\r\nCountStart=41\r\n")
        os.chmod(self.ini, 0o444)
        self.addCleanup(lambda: os.path.exists(self.ini) and os.chmod(self.ini, 0o644))
        result = os.path.join(WORK, "closes.txt")
        desktop = subprocess.Popen(["wine", "explorer", "/desktop=Quillmere-test,1024x768",
                                    self.windows_path(FILE_HELPER), "closes",
                                    self.windows_path(os.path.join(APP, "Quillmere.exe")),
                                    self.windows_path(self.ini), "20", self.windows_path(result)],
                                   cwd=WORK, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: desktop.poll() is None and (desktop.kill(), desktop.wait()))
        desktop.wait(timeout=300)  # the desktop ends with the last program in it
        with open(result) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[:5], ["taskbar 20 of 20", "alt+f4 20 of 20", "button 20 of 20",
                                     "wm_close 20 of 20", "exit 0"], lines)
        # Only keys and clicks, which Wine's input queue can lose, are sent
        # again, and seldom.
        resent = lines[5:]
        self.assertTrue(all(re.fullmatch(r"resent: (alt\+f4|button) \d+", line) for line in resent), resent)
        self.assertLessEqual(len(resent), 2, resent)
        if resent:
            print("\n  sent again: " + ", ".join(resent), file=sys.stderr)
        self.assertEqual(read_ini(self.ini)["START"][0], ("CountStart", "42"))

    def test_hidden_and_system_stay(self):
        with open(self.ini, "wb") as f:
            f.write(b"[START]\r\nCountStart=3\r\n")
        wine(FILE_HELPER, "hide", self.windows_path(self.ini))
        self.assertEqual(wine(FILE_HELPER, "attributes", self.windows_path(self.ini)).strip(), "HS")
        self.assertEqual(self.close_and_read(self.start())["START"][0], ("CountStart", "4"))
        self.assertEqual(wine(FILE_HELPER, "attributes", self.windows_path(self.ini)).strip(), "HS")

    def test_notepads_other_encodings_stay_valid(self):
        def run_and_close():
            p = self.start()
            p.close()
            self.assertEqual(p.wait_exit(), 0)

        e2e.check_notepads_encodings(self, self.ini, run_and_close)

    def test_a_link_named_prog_ini_is_followed(self):
        elsewhere = tempfile.mkdtemp(prefix="quillmere-link-", dir=WORK)
        target = os.path.join(elsewhere, "real.ini")
        with open(target, "wb") as f:
            f.write(b"[START]\r\nCountStart=41\r\n")
        os.symlink(target, self.ini)
        p = self.start()
        p.close()
        self.assertEqual(p.wait_exit(), 0)
        self.assertTrue(os.path.islink(self.ini))
        self.assertEqual(read_ini(target)["START"][0], ("CountStart", "42"))
        self.assertEqual(os.listdir(elsewhere), ["real.ini"])


class HighDpi(WineProgram):
    """Windows at 144 DPI (150 %) on small screens: a display of that size
    for each case, and a Wine server started on it (Wine takes the screen's
    size when its server starts)."""

    def use_display(self, display):
        """Ends the Wine server and starts the next one on `display`."""
        subprocess.run(["wineserver", "-k"], env=ENV, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=ENV, capture_output=True)
        ENV["DISPLAY"] = display
        start_wine_server()

    def test_windows_fit_small_screens_at_144_dpi(self):
        saved = ENV["DISPLAY"]
        registry_import('[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:00000090\n')
        try:
            for size in ("800x600", "1024x768"):
                with self.subTest(size=size), e2e.OtherDisplay(size):
                    self.use_display(e2e.DISPLAY)
                    screen_width, screen_height = (int(v) for v in size.split("x"))
                    p = self.start()
                    main = e2e.wait_until_placed(p.window)
                    p.shot("wine-main-window-144-dpi-%s.png" % size)
                    self.assertTrue(main[0] >= 0 and main[1] >= 0 and main[0] + main[2] <= screen_width
                                    and main[1] + main[3] <= screen_height, ("main window", main))
                    p.activate()
                    p.keys("F10", "Down", "Up", "Return")  # the information window
                    info = wait_for(lambda: windows("Information"), timeout=60, what="the information window")[0]
                    bounds = e2e.wait_until_placed(info)
                    self.assertTrue(bounds[0] >= 0 and bounds[1] >= 0 and bounds[0] + bounds[2] <= screen_width
                                    and bounds[1] + bounds[3] <= screen_height, ("information window", bounds))
                    # Its last row ("Организация") is in sight, or comes into
                    # sight when the window is scrolled down.
                    p.activate(info)
                    p.keys("Next", "Next")
                    shot = p.drawn_shot("wine-information-window-144-dpi-%s.png" % size, info)
                    self.assertTrue(find_word(shot, "Организация", "rus"), "the last row")
                    x("wmctrl", "-i", "-c", info)
                    wait_for(lambda: not windows("Information"), what="the information window to close")
                    p.close()
                    self.assertEqual(p.wait_exit(), 0)
        finally:
            registry_import('[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:00000060\n')
            self.use_display(saved)


def start_wine_server():
    """Starts the Wine server for ENV's prefix and display; it stays until
    it is ended (-p), so that each program does not start one of its own."""
    subprocess.run(["wineserver", "-p"], env=ENV, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def set_up_wine():
    global ENV, BROWSER_LOG
    ENV = dict(os.environ, DISPLAY=e2e.DISPLAY, WINEPREFIX=os.path.join(WORK, "wine"), WINEDEBUG="-all",
               WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
        ENV.pop(name, None)
    # The shell's opener hands web addresses to the first of these it finds.
    bin_folder = os.path.join(WORK, "bin")
    os.mkdir(bin_folder)
    BROWSER_LOG = os.path.join(WORK, "browser.log")
    with open(os.path.join(bin_folder, "quillmere-test-browser"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >"%s"\n' % BROWSER_LOG)
    os.chmod(os.path.join(bin_folder, "quillmere-test-browser"), 0o755)
    ENV["PATH"] = bin_folder + os.pathsep + ENV["PATH"]

    os.makedirs(ENV["WINEPREFIX"])
    start_wine_server()
    subprocess.run(["wineboot", "-i"], env=ENV, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=300)
    registry_import("[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"
                    + "".join('"%s"="%s"\n' % kv for kv in FONT_REPLACEMENTS.items())
                    + "\n[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n"
                    + '"Browsers"="quillmere-test-browser"\n')
    # Wine has no calculator of its own; a Windows has calc.exe in its system folder.
    system32 = os.path.join(ENV["WINEPREFIX"], "drive_c", "windows", "system32")
    if not os.path.exists(os.path.join(system32, "calc.exe")):
        shutil.copy(STAND_IN_CALC, os.path.join(system32, "calc.exe"))


def unpack():
    """The zip, packed now and unpacked under a path with blanks and Cyrillic."""
    global APP
    packed = os.path.join(WORK, "packed")
    subprocess.run(["cpack", "-G", "ZIP", "-B", packed, "--config", CPACK_CONFIG], check=True, capture_output=True)
    archive = [f for f in os.listdir(packed) if f.endswith(".zip")][0]
    target = os.path.join(WORK, "Мои программы")
    with zipfile.ZipFile(os.path.join(packed, archive)) as z:
        z.extractall(target)
    APP = os.path.join(target, "Quillmere 3.0 для Windows")
    os.rename(os.path.join(target, archive[:-4]), APP)
    shutil.rmtree(packed)


def main():
    global CPACK_CONFIG, ARTIFACTS, STAND_IN_CALC, FILE_HELPER, CONSOLE_PARENT, WORK
    CPACK_CONFIG, ARTIFACTS, STAND_IN_CALC, FILE_HELPER, CONSOLE_PARENT = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(ARTIFACTS, exist_ok=True)
    WORK = tempfile.mkdtemp(prefix="quillmere-wine-e2e-")
    xvfb, wm = e2e.start_display()
    try:
        set_up_wine()
        unpack()
        result = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[6:]], exit=False).result
        return 0 if result.wasSuccessful() else 1
    finally:
        subprocess.run(["wineserver", "-k"], env=ENV or os.environ, capture_output=True)
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
