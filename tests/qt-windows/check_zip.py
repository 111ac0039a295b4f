#!/usr/bin/env python3
"""The Windows zip carries what its parts' licences ask for and nothing of
the machine that built it: packs the zip afresh and checks that

- NOTICE.txt (Windows line ends) names Quillmere's own licence and each
  library and plugin the zip holds, the Qt version it was built from, and
  only files the zip has; README.txt says what the program is, how to
  start it and under which licence;
- every text a person opens (NOTICE, README, LICENSE and each licence text)
  has a .txt name and Windows line ends;
- each part's Debian copyright statement is there, with every common
  licence it refers to, Qt's licence texts, its source description and the
  patches applied; the GCC runtime's with the runtime exception;
- no program file holds a path of the building machine: the Qt cache,
  Qt's temporary build folder, the source tree, the build tree, the home.

    check_zip.py CPACK_CONFIG QT_PREFIX SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

CPACK_CONFIG = QT_PREFIX = SOURCE_DIR = None


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        subprocess.run(["cpack", "-G", "ZIP", "-B", cls.work.name, "--config", CPACK_CONFIG], check=True,
                       capture_output=True)
        archive = [f for f in os.listdir(cls.work.name) if f.endswith(".zip")][0]
        with zipfile.ZipFile(os.path.join(cls.work.name, archive)) as z:
            z.extractall(cls.work.name)
        cls.app = os.path.join(cls.work.name, archive[:-4])
        cls.files = sorted(os.path.relpath(os.path.join(folder, name), cls.app).replace(os.sep, "/")
                           for folder, _, names in os.walk(cls.app) for name in names)
        with open(os.path.join(cls.app, "NOTICE.txt"), "rb") as f:
            cls.notice_bytes = f.read()
        cls.notice = cls.notice_bytes.decode("utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def read(self, name):
        with open(os.path.join(self.app, name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def test_the_notice_names_every_part_and_only_what_is_there(self):
        self.assertEqual(self.notice_bytes.count(b"\n"), self.notice_bytes.count(b"\r\n"))
        self.assertNotIn("@", self.notice)  # every placeholder filled in
        with open(os.path.join(QT_PREFIX, ".complete")) as f:
            qt_version = f.read().strip()
        self.assertIn("Qt %s" % qt_version, self.notice)
        self.assertIn('"apt-get source qt6-base=%s"' % qt_version, self.notice)
        for name in self.files:
            if name.endswith(".dll"):
                folder, _, dll = name.rpartition("/")
                self.assertTrue(dll in self.notice or (folder and folder in self.notice), name)
        named = re.findall(r"licenses(?:\\[\w.+-]+)+", self.notice)
        self.assertGreater(len(named), 8)
        for path in named:
            path = path.rstrip(".").replace("\\", "/")
            self.assertTrue(path in self.files or any(f.startswith(path + "/") for f in self.files), path)

    def test_the_front_page_and_quillmeres_licence(self):
        self.assertIn("Licence: the MIT licence, in LICENSE.txt.", self.notice)
        self.assertIn("Permission is hereby granted, free of charge", self.read("LICENSE.txt"))
        readme = self.read("README.txt")
        for words in ("double-click Quillmere.exe", "prog.ini", "start /wait", "MIT licence (LICENSE.txt)"):
            self.assertIn(words, readme)

    def test_every_text_opens_in_notepad(self):
        texts = [f for f in self.files if "/" not in f or f.startswith("licenses/")]
        texts = [f for f in texts if not f.endswith((".dll", ".exe", ".dsc"))]
        self.assertGreater(len(texts), 15)
        for name in texts:
            self.assertTrue(name.endswith(".txt"), name)
            with open(os.path.join(self.app, name), "rb") as f:
                data = f.read()
            self.assertTrue(data.strip(), name)
            self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), name)

    def test_each_part_has_its_licences(self):
        for part in ("qt6-base", "gcc-mingw-w64", "mingw-w64", "qt6-translations"):
            self.assertIn("licenses/%s/copyright.txt" % part, self.files)
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", self.read("licenses/gcc-mingw-w64/copyright.txt"))
        for text in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt", "GPL-2.0-only.txt"):
            self.assertIn("licenses/qt6-base/LICENSES/" + text, self.files)
        # Debian's statements refer to the common licences by their place on
        # a Debian system; each one referred to is in the zip.
        referred = set()
        for name in self.files:
            if name.endswith("/copyright.txt"):
                referred |= {m.rstrip(".") for m in re.findall(r"/usr/share/common-licenses/([\w.+-]+)",
                                                               self.read(name))}
        self.assertIn("GPL-3", referred)
        for license in referred:
            self.assertIn("licenses/common-licenses/%s.txt" % license, self.files)
            self.assertGreater(os.path.getsize(os.path.join(self.app, "licenses/common-licenses", license + ".txt")),
                               1000)

    def test_the_qt_source_is_named_exactly(self):
        with open(os.path.join(QT_PREFIX, ".complete")) as f:
            qt_version = f.read().strip()
        descriptions = [f for f in self.files if re.fullmatch(r"licenses/qt6-base/qt6-base_.*\.dsc", f)]
        self.assertEqual(len(descriptions), 1, self.files)
        description = self.read(descriptions[0])
        self.assertIn("\nVersion: %s\n" % qt_version, description)
        self.assertRegex(description, r"\nChecksums-Sha256:\n [0-9a-f]{64} \d+ qt6-base_")
        with open(os.path.join(QT_PREFIX, "share/quillmere/debian-patches-applied")) as f:
            applied = f.read()
        self.assertTrue(applied.strip())
        with open(os.path.join(self.app, "licenses/qt6-base/patches-applied.txt"), "rb") as f:
            self.assertEqual(f.read().decode().replace("\r\n", "\n"), applied)

    def test_no_path_of_the_building_machine(self):
        cache = os.path.dirname(os.path.realpath(QT_PREFIX))
        build = os.path.dirname(os.path.realpath(CPACK_CONFIG))
        paths = {cache, os.path.realpath(SOURCE_DIR), build, "qt-build-"}
        home = os.path.expanduser("~")
        if home not in ("/", ""):
            paths.add(home.rstrip("/") + "/")
        programs = [f for f in self.files if f.endswith((".dll", ".exe"))]
        self.assertGreater(len(programs), 8)
        for name in programs:
            with open(os.path.join(self.app, name), "rb") as f:
                data = f.read()
            for path in paths:
                for encoded in (path.encode(), path.encode("utf-16-le")):
                    self.assertFalse(encoded in data, "%s holds %s" % (name, path))


if __name__ == "__main__":
    CPACK_CONFIG, QT_PREFIX, SOURCE_DIR = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], "-v"])
