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
from quillmere_e2e import Program, drawn_shot, pixels, wait_for, window_list, windows, x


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



SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def main_form():
    """The main window's form, and its actions' captions by name."""
    import xml.etree.ElementTree as ET
    form = ET.parse(os.path.join(SOURCES, "forms", "Unit1.ui"))
    return form, {a.get("name"): a.findtext("property[@name='text']/string") for a in form.iter("action")}


def form_menus():
    """The main window's menu bar as its form declares it: each title's
    caption and, for a title with a menu, its items' captions in order."""
    form, captions = main_form()
    bar = next(w for w in form.iter("widget") if w.get("name") == "MainMenu1")
    menus = {m.get("name"): (m.findtext("property[@name='title']/string"),
                             [captions[i.get("name")] for i in m.findall("addaction")])
             for m in bar.findall("widget")}
    return [menus[t.get("name")] if t.get("name") in menus else (captions[t.get("name")], None)
            for t in bar.findall("addaction")]


def web_addresses():
    """The addresses behind the menu items, by caption: the developer's page
    and mail, and the links, as the program's table holds them."""
    _, captions = main_form()
    with open(os.path.join(SOURCES, "forms", "WebLinks.h"), encoding="utf-8") as f:
        table = f.read()
    found = {captions[item]: address for item, address in re.findall(r'\{ "(\w+)", "([^"]+)" \}', table)}
    found[captions["N3"]] = re.search(r'DeveloperPage = "([^"]+)"', table).group(1)
    found[captions["Email1"]] = re.search(r'DeveloperMail = "([^"]+)"', table).group(1)
    return found


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def act(node, *wanted):
    """Does the node's action of one of these names (as Qt's bridge names
    them) through the Action interface; gives what the call answered and
    how long it kept the client waiting."""
    import time
    action = node.queryAction()
    listed = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, name in enumerate(listed) if name.lower() in wanted), None)
    if index is None:
        raise AssertionError("%s offers %s, none of %s" % (node.name, listed, wanted))
    start = time.monotonic()
    done = action.doAction(index)
    return done, time.monotonic() - start


def press(node):
    return act(node, "press", "click")


def show_menu(node):
    return act(node, "showmenu", "show menu")


def tree_text(node, depth=0):
    """The tree below a node as a client reads it: role, name, states that
    matter here, extents."""
    states = node.getState()
    flags = [n for n, s in (("showing", pyatspi.STATE_SHOWING), ("enabled", pyatspi.STATE_ENABLED),
                            ("focused", pyatspi.STATE_FOCUSED)) if states.contains(s)]
    lines = ["%s%s %r [%s] %s" % ("  " * depth, node.getRoleName(), node.name, " ".join(flags), extents(node))]
    for child in node:
        if child is not None:
            lines += tree_text(child, depth + 1)
    return lines


class MenuTree(unittest.TestCase):
    """Every menu command as a client that works through the accessibility
    tree reaches it, with no key and no pointer: the bar's titles, each
    title's menu below it, closed and open, and the actions that do what a
    click does. Runs at the scale QT_SCALE_FACTOR gives (1 unless set)."""

    def setUp(self):
        import shutil
        import tempfile
        self.folder = tempfile.mkdtemp(prefix="quillmere-a11y-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        shutil.copy2(e2e.EXE, os.path.join(self.folder, "Quillmere"))
        # The desktop's address handler, a stand-in that writes down what it
        # is asked to open.
        handlers = os.path.join(self.folder, "handlers")
        os.mkdir(handlers)
        self.opened = os.path.join(self.folder, "opened.txt")
        with open(os.path.join(handlers, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened)
        os.chmod(os.path.join(handlers, "xdg-open"), 0o755)
        self.scale = os.environ.get("QT_SCALE_FACTOR", "1")
        self.program = Program(self.folder, extra_env={
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_SCALE_FACTOR": self.scale,
            "PATH": handlers + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")})
        self.addCleanup(self.program.kill)
        self.app = wait_for(application, what="Quillmere on the accessibility bus")
        self.bar = wait_for(lambda: nodes(self.app, pyatspi.ROLE_MENU_BAR), what="the menu bar")[0]

    def addresses(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as f:
            return f.read().splitlines()

    def titles(self):
        return {child.name: child for child in self.bar if child is not None}

    def menu_of(self, title):
        # A menu, as Qt's bridge names a menu that pops up.
        menus = [child for child in title
                 if child is not None and child.getRole() in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)]
        self.assertEqual(len(menus), 1, "%s holds %d menus" % (title.name, len(menus)))
        return menus[0]

    def items_of(self, menu):
        return {child.name: child for child in menu if child is not None}

    def new_window(self, before, title=None):
        """A window of the program that was not there before (with this
        title, if given)."""
        def found():
            listed = [line.split(None, 3) for line in window_list()]
            fresh = [(p[0], p[3] if len(p) == 4 else "") for p in listed if p[0] not in before]
            return [w for w, name in fresh if title is None or name == title]
        return wait_for(found, what="the window " + (title or "opened"))[0]

    def all_windows(self):
        return {line.split(None, 1)[0] for line in window_list()}

    def close(self, window):
        x("wmctrl", "-i", "-c", window)
        wait_for(lambda: window not in self.all_windows(), what="the window to close")

    def assert_answered_at_once(self, done_waited, what):
        done, waited = done_waited
        self.assertTrue(done, what + ": the action was refused")
        # An action that opens a modal window answers before the window
        # closes: the client's call does not wait on it.
        self.assertLess(waited, 5, what + ": the client waited %.1f s for the action" % waited)

    def test_every_command_through_the_tree(self):
        form = form_menus()
        titles = self.titles()
        self.assertEqual(list(titles), [caption for caption, _ in form])
        # Russian at the designed width wraps onto more than one row, at
        # either scale.
        self.assertGreater(len({extents(t)[1] for t in titles.values()}), 1)
        dump = ["closed:"] + tree_text(self.bar)

        for caption, captions in form:
            title = titles[caption]
            self.assertEqual(title.getRole(), pyatspi.ROLE_MENU_ITEM)
            if captions is None:
                self.assertEqual(title.childCount, 0, caption)
                continue
            with self.subTest(menu=caption):
                # Closed: the menu under its title, not showing, every
                # command in it by name and enabled.
                menu = self.menu_of(title)
                self.assertFalse(menu.getState().contains(pyatspi.STATE_SHOWING))
                self.assertEqual(list(self.items_of(menu)), captions)
                for item in self.items_of(menu).values():
                    self.assertEqual(item.getRole(), pyatspi.ROLE_MENU_ITEM)
                    self.assertTrue(item.getState().contains(pyatspi.STATE_ENABLED), item.name)
                    self.assertEqual(item.parent.getRole(), menu.getRole())
                    self.assertEqual(item.parent.parent.name, caption)
                self.assertEqual(menu.parent.name, caption)

                # Open: the same, showing, each command where it is drawn,
                # inside its menu.
                show_menu(title)
                wait_for(lambda: self.menu_of(title).getState().contains(pyatspi.STATE_SHOWING),
                         what=caption + " to open")
                menu = self.menu_of(title)
                self.assertEqual(list(self.items_of(menu)), captions)
                mx, my, mw, mh = extents(menu)
                self.assertGreater(mw * mh, 0)
                shown = [item for item in self.items_of(menu).values()
                         if item.getState().contains(pyatspi.STATE_SHOWING)]
                # A menu taller than the screen scrolls: the items scrolled
                # out of it are not showing, the one at its edge partly is.
                self.assertTrue(shown and shown[0].name == captions[0])
                for item in shown:
                    ix, iy, iw, ih = extents(item)
                    self.assertTrue(iw > 0 and ih > 0 and mx <= ix and ix + iw <= mx + mw
                                    and my < iy + ih and iy < my + mh,
                                    "%s at %s outside its menu %s" % (item.name, (ix, iy, iw, ih), extents(menu)))
                dump += ["open: " + caption] + tree_text(title)
                show_menu(title)
                wait_for(lambda: not self.menu_of(title).getState().contains(pyatspi.STATE_SHOWING),
                         what=caption + " to close")

        with open(os.path.join(e2e.ARTIFACTS, "a11y-menu-tree-scale-%s.txt" % self.scale), "w") as f:
            f.write("\n".join(dump) + "\n")

        # Every command of the main menu opens its window (the colour
        # chooser's title is Qt's, in the system's language).
        main_caption, main_items = form[0]
        windows_of = dict(zip(main_items, ("Select", "Time", None, "Information")))
        for caption, window_title in windows_of.items():
            with self.subTest(command=caption):
                before = self.all_windows()
                item = self.items_of(self.menu_of(self.titles()[main_caption]))[caption]
                self.assert_answered_at_once(press(item), caption)
                self.close(self.new_window(before, window_title))

        # Links from across the list start the address handler with their
        # address.
        links_caption, links = form[-1]
        addresses = web_addresses()
        self.assertEqual(len([c for c in links if c in addresses]), 27)
        for index in (0, 7, 13, 20, 26):
            caption = links[index]
            with self.subTest(link=caption):
                item = self.items_of(self.menu_of(self.titles()[links_caption]))[caption]
                self.assert_answered_at_once(press(item), caption)
                wait_for(lambda: addresses[caption] in self.addresses(), what="the handler to open " + caption)

        # The titles without a menu act as a click on them does: About opens
        # its window, the developer's page and mail their addresses, help
        # does nothing.
        for caption, captions in form:
            if captions is not None:
                continue
            with self.subTest(title=caption):
                before_windows, before_addresses = self.all_windows(), self.addresses()
                self.assert_answered_at_once(press(self.titles()[caption]), caption)
                if caption in addresses:
                    wait_for(lambda: self.addresses() == before_addresses + [addresses[caption]],
                             what="the handler to open " + caption)
                elif caption == form[1][0]:
                    self.close(self.new_window(before_windows, "About"))
                # No menu opened, none left showing, nothing else started.
                for other, menu_captions in form:
                    if menu_captions is not None:
                        self.assertFalse(self.menu_of(self.titles()[other]).getState().contains(
                            pyatspi.STATE_SHOWING), other)
        self.assertEqual(len(self.addresses()), 7)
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
