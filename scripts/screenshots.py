#!/usr/bin/env python3
"""Pictures of the real program for the documents: the main window with its
frame, in Russian (as it starts), English and German, taken on an Xvfb
screen of its own with openbox, the language switched through the menu as
a person would (F10, Down, Enter, then 1, 2 or 3 in the language window).

    scripts/screenshots.py [EXECUTABLE [FOLDER]]

EXECUTABLE defaults to build/dev/app/Quillmere, FOLDER to docs/screenshots;
the pictures are main-window-ru.png, main-window-en.png and
main-window-de.png. The program runs from a temporary copy whose prog.ini
says it has been started 41 times before, so the pictures show the count a
user who keeps it would see.
"""
import os
import shutil
import subprocess
import sys
import tempfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import quillmere_e2e as e2e  # noqa: E402  (the end-to-end tests' X helpers)

LANGUAGES = (("ru", "1"), ("en", "2"), ("de", "3"))


def framed_shot(window, path):
    """The window with the window manager's frame, once it is drawn: two
    shots in a row alike (the clock changes once a second, so one pair of
    them soon is)."""
    left, top_, width, height = e2e.wait_until_placed(window)
    crop = "%dx%d+%d+%d" % (width, height, left, top_)
    previous = path + ".previous.png"

    def alike():
        e2e.x("import", "-window", "root", "-crop", crop, "+repage", path)
        same = os.path.exists(previous) and subprocess.run(
            ["compare", "-metric", "AE", path, previous, "null:"], capture_output=True, text=True
        ).stderr.split()[0] == "0"
        shutil.copy(path, previous)
        return same

    try:
        e2e.wait_for(alike, timeout=30, what="the window to be drawn")
    finally:
        os.remove(previous)
    # The picture is the whole framed window: no more, no less.
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    if [int(v) for v in size] != [width, height]:
        raise AssertionError("%s is %s x %s, the framed window %d x %d" % (path, size[0], size[1], width, height))


def switch_language(main_window, key):
    """Opens the language window from the main menu, presses the language's
    key and closes the window again."""
    e2e.x("xdotool", "windowactivate", "--sync", main_window)
    e2e.keys("F10", "Down", "Return")
    select = e2e.wait_for(lambda: e2e.windows("Select"), what="the language window")[0]
    e2e.x("xdotool", "windowactivate", "--sync", select)
    # The key reaches the program before the window manager's close request
    # does, and the texts change as the key is handled.
    e2e.keys(key)
    e2e.x("wmctrl", "-i", "-c", select)
    e2e.wait_for(lambda: not e2e.windows("Select"), what="the language window to close")


def take(executable, folder):
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(prefix="quillmere-screenshots-")
    xvfb, wm = e2e.start_display("1024x768")
    program = None
    try:
        shutil.copy2(executable, os.path.join(work, "Quillmere"))
        with open(os.path.join(work, "prog.ini"), "w", encoding="utf-8") as f:
            f.write("[START]\nCountStart=41\n")
        program = e2e.Program(work)
        pictures = []
        for language, key in LANGUAGES:
            if language != "ru":
                switch_language(program.window, key)
            path = os.path.join(folder, "main-window-%s.png" % language)
            framed_shot(program.window, path)
            pictures.append(path)
        program.close()
        program.wait_exit()
        return pictures
    finally:
        if program:
            program.kill()
        for process in (wm, xvfb):
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    executable = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(top, "build/dev/app/Quillmere"))
    folder = os.path.abspath(argv[2] if len(argv) > 2 else os.path.join(top, "docs/screenshots"))
    for path in take(executable, folder):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
