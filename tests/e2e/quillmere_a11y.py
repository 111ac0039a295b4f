#!/usr/bin/python3
"""Accessibility and keyboard: the real program as a screen reader and a
keyboard user meet it, on Xvfb, through the AT-SPI accessibility bus.

Run inside a D-Bus session with the AT-SPI bus (see run_a11y.sh), with the
system's python3 (python3-pyatspi). Usage as quillmere_e2e.py.
"""

import os
import re
import sys
import unittest

import pyatspi

import quillmere_e2e as e2e
from quillmere_e2e import Program, drawn_shot, pixels, wait_for, windows, x


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Quillmere":
            return app
    return None


def nodes(root, role=None):
    """Every accessible below root (or those of one role)."""
    found = []

    def walk(node):
        for child in node:
            if child is None:
                continue
            if role is None or child.getRole() == role:
                found.append(child)
            walk(child)

    walk(root)
    return found


def names(root, role):
    return [n.name for n in nodes(root, role)]


class Accessibility(unittest.TestCase):
    def setUp(self):
        import shutil
        import tempfile
        self.folder = tempfile.mkdtemp(prefix="quillmere-a11y-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        shutil.copy2(e2e.EXE, os.path.join(self.folder, "Quillmere"))
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.program = Program(self.folder)
        self.app = wait_for(application, what="Quillmere on the accessibility bus")
        # The first clock tick fills the value labels; the screen reader
        # learns of each new text a little later.
        wait_for(lambda: (lambda labels: all(labels) and any(re.match(r"\d\d?:\d\d:\d\d", n) for n in labels))(
            names(self.app, pyatspi.ROLE_LABEL)), what="every label to have a name, the clock's too")

    def tearDown(self):
        self.program.kill()

    def key(self, *names):
        e2e.keys(*names)

    def test_every_control_has_a_name(self):
        buttons = nodes(self.app, pyatspi.ROLE_PUSH_BUTTON)
        self.assertGreaterEqual(len(buttons), 13)
        for b in buttons:
            self.assertTrue(b.name, "a button without a name")
        player = {b.name: b.description for b in buttons}
        for name in ("Play", "Pause", "Stop", "Next", "Prev", "Step", "Back", "Eject"):
            self.assertTrue(player.get(name), name + " has no description")
        for item in nodes(self.app, pyatspi.ROLE_MENU_ITEM):
            self.assertTrue(item.name, "a menu item without a name")
        labels = names(self.app, pyatspi.ROLE_LABEL)
        self.assertIn("1", labels)  # the run count
        self.assertTrue(all(labels), "a label without a name")

    def test_menu_titles_are_where_they_are_drawn(self):
        def box(node):
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return e.x, e.y, e.width, e.height

        def inside(inner, outer):
            return (outer[0] <= inner[0] and outer[1] <= inner[1]
                    and inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3])

        e2e.wait_until_placed(self.program.window)
        shot = drawn_shot(self.program.window, os.path.join(e2e.ARTIFACTS, "a11y-menu-bar.png"))
        image = pixels(shot)
        window = e2e.client_geometry(self.program.window)
        left, top = window[:2]
        bar = nodes(self.app, pyatspi.ROLE_MENU_BAR)[0]
        titles = [child for child in bar if child is not None]
        self.assertEqual(len(titles), 6)
        boxes = [box(t) for t in titles]
        # Russian at the designed width takes more than one row.
        self.assertGreater(len({b[1] for b in boxes}), 1)
        for title, b in zip(titles, boxes):
            self.assertTrue(inside(b, box(bar)), "%s %s outside the bar %s" % (title.name, b, box(bar)))
            self.assertTrue(inside(b, window), "%s %s outside the window %s" % (title.name, b, window))
            for other, o in zip(titles, boxes):
                overlap = (min(b[0] + b[2], o[0] + o[2]) > max(b[0], o[0])
                           and min(b[1] + b[3], o[1] + o[3]) > max(b[1], o[1]))
                self.assertTrue(other is title or not overlap, title.name + " overlaps " + other.name)
            # The title's text is drawn there: dark pixels on the light bar.
            dark = sum(1 for row in image[b[1] - top:b[1] - top + b[3]]
                       for pixel in row[b[0] - left:b[0] - left + b[2]] if max(pixel) < 100)
            self.assertGreater(dark, 20, title.name + " has no text where it is said to be")

    def test_keyboard_paths_and_language_switch(self):
        x("xdotool", "windowactivate", "--sync", self.program.window)
        focused = lambda: [b.name for b in nodes(self.app, pyatspi.ROLE_PUSH_BUTTON)
                           if b.getState().contains(pyatspi.STATE_FOCUSED)]
        # A command chosen from the main menu by keyboard (F10 selects its
        # first title, Down opens it, Down again: the calendar) gives the
        # focus back to the player bar, so Tab goes on from there.
        self.key("F10", "Down", "Down", "Return")
        calendar = wait_for(lambda: windows("Time"), what="the calendar")[0]
        self.key("Escape")
        wait_for(lambda: calendar not in windows("Time"), what="the calendar to close")
        x("xdotool", "windowactivate", "--sync", self.program.window)
        # Tab from the player bar visits the launch buttons in their order.
        for button in ("Калькулятор", "Командная строка", "Проводник", "Блокнот", "Реестр Windows"):
            self.key("Tab")
            wait_for(lambda: focused() == [button], what="the focus on " + button)

        # F10 and Down open the main menu; its first item opens the language
        # window, whose key 3 switches to German.
        self.key("F10")
        self.key("Down", "Return")
        select = wait_for(lambda: windows("Select"), what="the language window")[0]
        x("xdotool", "windowactivate", "--sync", select)
        self.key("3")
        wait_for(lambda: "HEUTE" in names(self.app, pyatspi.ROLE_LABEL), what="German captions")
        self.assertIn("Hauptmenu", names(self.app, pyatspi.ROLE_MENU_ITEM))
        x("wmctrl", "-i", "-c", select)

        # Shift+F10 opens the pop-up menu; its last item is the calendar,
        # which the arrow keys move through.
        x("xdotool", "windowactivate", "--sync", self.program.window)
        self.key("shift+F10")
        self.key("Up", "Return")
        calendar = wait_for(lambda: windows("Time"), what="the calendar")[0]
        self.key("Left", "Up", "Right")
        self.key("Escape")
        wait_for(lambda: calendar not in windows("Time"), what="the calendar to close")
        self.assertIsNone(self.program.proc.poll())



class QtTexts(unittest.TestCase):
    """Qt's own dialogs speak the system's language: the colour chooser's
    buttons, as a screen reader reads them, under a Russian and a German
    locale (the program's own texts stay Russian, its designed default)."""

    def test_the_colour_chooser_speaks_the_systems_language(self):
        import shutil
        import tempfile
        folder = tempfile.mkdtemp(prefix="quillmere-a11y-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copy2(e2e.EXE, os.path.join(folder, "Quillmere"))
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        for locale, cancel in (("ru_RU.UTF-8", "Отмена"), ("de_DE.UTF-8", "Abbrechen")):
            with self.subTest(locale):
                program = Program(folder, extra_env={"LANG": locale, "LC_ALL": locale})
                try:
                    app = wait_for(application, what="Quillmere on the accessibility bus")
                    x("xdotool", "windowactivate", "--sync", program.window)
                    e2e.keys("F10", "Down", "Down", "Down", "Return")  # the main menu: the colour chooser
                    buttons = lambda: names(app, pyatspi.ROLE_PUSH_BUTTON)
                    wait_for(lambda: cancel in buttons(), what="the chooser's " + cancel)
                    self.assertNotIn("Cancel", buttons())
                    chooser = x("xdotool", "getactivewindow").strip()  # the chooser is modal
                    drawn_shot(chooser, os.path.join(e2e.ARTIFACTS, "colour-chooser-%s.png" % locale[:2]))
                finally:
                    program.kill()
                    wait_for(lambda: not windows(), what="the program's windows to go")

if __name__ == "__main__":
    sys.exit(e2e.run_tests(sys.argv))
