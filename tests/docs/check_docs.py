#!/usr/bin/env python3
"""Keeps the documents true where a machine can tell: every name that
README.md and docs/*.md give in backticks (inline or in a fenced block)
and every relative link must name something that exists.

What counts as a name, word by word:
- a path whose first part is a top-level entry of the source tree
  (`scripts/test.sh`, `tests/e2e/`, `docs/*.md`): it must exist (a `*`
  must match something). Build outputs are written under `build/`, which
  is not part of the tree, and system paths are absolute (`/usr/...`) or
  start at the home folder (`~/.cache`): neither is checked, nor is a path
  whose first part is not a folder of the tree (a path inside the Windows
  zip, `licenses/...`);
- the value of `--preset` (or `--preset=`): a preset of CMakePresets.json,
  as `cmake --list-presets=all` lists them;
- a word starting with `tst_`, `e2e_`, `bench_`, `docs_`, `windows_` or
  `minbase_` (the prefixes of this tree's tests and benchmarks): a test that
  the build registers (`ctest -N` in BUILD_DIR) or a test or executable that
  one of the tree's CMakeLists.txt declares (the Windows preset's tests
  among them); other test names (`qt_public_only`) are not checked;
- a relative link or picture, `[text](docs/x.md)`: its file must exist.
Counts of test suites go stale as suites are added: "23 suites" is refused
wherever it is written.

    check_docs.py SOURCE_DIR BUILD_DIR            check the documents
    check_docs.py SOURCE_DIR BUILD_DIR --self-test  check the check
Each finding is printed as FILE:LINE: what is wrong; the status is 1 if
there is one.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
TEST_NAME = re.compile(r"^(?:tst|e2e|bench|docs|windows|minbase)_[A-Za-z0-9_]+$")
SUITE_COUNT = re.compile(r"\b\d+ (?:[A-Za-z-]+ )?suites\b")
DECLARATION = re.compile(
    r"\b(?:add_test\(\s*NAME|quillmere_add_test\(|quillmere_test_executable\(|add_executable\(|"
    r"qt_add_executable\()\s*([A-Za-z0-9_.]+)")


def documents(source):
    return [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))


def top_entries(source):
    return {name for name in os.listdir(source) if name not in ("build", ".git")}


def presets(source):
    listed = subprocess.run(["cmake", "--list-presets=all"], cwd=source, capture_output=True, text=True,
                            check=True).stdout
    return set(re.findall(r'^\s+"([^"]+)"', listed, re.M))


def test_names(source, build):
    names = set()
    if build and os.path.isdir(build):
        listed = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True).stdout
        names |= set(re.findall(r"Test\s+#\d+: (\S+)", listed))
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = [d for d in subfolders if os.path.join(folder, d) != os.path.join(source, "build")
                         and not d.startswith(".")]
        if "CMakeLists.txt" in files:
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                names |= set(DECLARATION.findall(f.read()))
    return names


def words(line, in_block):
    """The words of a line that may be names: those of its backticked
    spans, or all of it inside a fenced block."""
    spans = [line] if in_block else SPAN.findall(line)
    for span in spans:
        tokens = span.split()
        for i, token in enumerate(tokens):
            if token == "--preset" and i + 1 < len(tokens):
                yield "preset", tokens[i + 1]
            elif token.startswith("--preset="):
                yield "preset", token[len("--preset="):]
            else:
                yield "word", token.strip(",;:()\"'").rstrip(".")


def problems_of_word(kind, word, source, tops, preset_names, names):
    if kind == "preset":
        return [] if word in preset_names else ["%s: no such preset in CMakePresets.json" % word]
    if TEST_NAME.match(word):
        return [] if word in names else ["%s: no test or executable of that name" % word]
    path = word[2:] if word.startswith("./") else word
    if "/" in path and path.split("/", 1)[0] in tops:
        if "*" in path:
            return [] if glob.glob(os.path.join(source, path)) else ["%s: matches nothing in the tree" % word]
        return [] if os.path.exists(os.path.join(source, path)) else ["%s: no such file in the tree" % word]
    return []


def check(files, source, tops, preset_names, names, links_from=None):
    """The problems of the documents, as FILE:LINE: what. Relative links
    are followed from each document's folder, or from links_from."""
    found = []
    for document in files:
        where = os.path.relpath(document, source)
        with open(document, encoding="utf-8") as f:
            lines = f.read().splitlines()
        in_block = False
        for number, line in enumerate(lines, 1):
            if line.lstrip().startswith("```"):
                in_block = not in_block
                continue
            said = []
            for kind, word in words(line, in_block):
                said += problems_of_word(kind, word, source, tops, preset_names, names)
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                    continue
                target = target.split("#", 1)[0]
                folder = links_from or os.path.dirname(document)
                if not os.path.exists(os.path.normpath(os.path.join(folder, target))):
                    said.append("%s: the link leads nowhere" % target)
            for count in SUITE_COUNT.findall(line):
                said.append('"%s": a count of suites goes stale; leave it out' % count)
            found += ["%s:%d: %s" % (where, number, problem) for problem in said]
    return found


SOURCE = BUILD = None


class TheCheck(unittest.TestCase):
    """The check finds what it is for, and only that."""

    @classmethod
    def setUpClass(cls):
        cls.tops = top_entries(SOURCE)
        cls.presets = presets(SOURCE)
        cls.names = test_names(SOURCE, BUILD)

    def run_on(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "README.md")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return [line.split(":", 1)[1]
                    for line in check([path], SOURCE, self.tops, self.presets, self.names, links_from=SOURCE)]

    def test_what_it_knows(self):
        self.assertIn("dev", self.presets)
        self.assertIn("windows", self.presets)
        for name in ("tst_inifile", "e2e_quillmere", "e2e_wine", "tst_win32", "bench_startup", "docs_names",
                     "windows_zip_contents", "minbase_race"):
            self.assertIn(name, self.names)
        self.assertIn("scripts", self.tops)
        self.assertNotIn("build", self.tops)

    def test_a_planted_wrong_path_in_the_readme_is_named_with_its_line(self):
        # The README as it is, but for one planted path: that path is the
        # only finding (a real fault of the README fails docs_names too).
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        number = next(i for i, line in enumerate(lines) if "`scripts/test.sh" in line)
        lines[number] = lines[number].replace("scripts/test.sh", "scripts/tset.sh", 1)
        self.assertEqual(self.run_on("\n".join(lines)),
                         ["%d: scripts/tset.sh: no such file in the tree" % (number + 1)])

    def test_each_kind_of_name(self):
        text = "\n".join([
            "`scripts/test.sh --this-release` and `tests/e2e/` and `docs/*.md` are there.",   # 1
            "`scripts/no-such.sh`, `tests/nothing/`, `docs/*.txt`.",                          # 2
            "`cmake --preset dev`, `ctest --preset=asan`, `cmake --preset nosuch`.",         # 3
            "`tst_inifile`, `tst_menubar_scale_2`, `tst_nosuch`, `e2e_nowhere`, `windows_nosuch`.",  # 4
            "Outputs and system paths pass: `build/dev/app/Quillmere`, `/usr/share/x`, `~/.cache/q`, "
            "`licenses/common-licenses/`, `room/Header.h`.",                                 # 5
            "![pic](docs/nothing.png) and [ok](LICENSE) and [web](https://example.com/).",   # 6
            "It has 23 suites, or 5 Windows suites.",                                         # 7
            "```sh",                                                                          # 8
            "scripts/missing.sh --flag",                                                      # 9
            "cmake --preset dev",                                                             # 10
            "```",                                                                            # 11
        ])
        self.assertEqual(self.run_on(text), [
            "2: scripts/no-such.sh: no such file in the tree",
            "2: tests/nothing/: no such file in the tree",
            "2: docs/*.txt: matches nothing in the tree",
            "3: nosuch: no such preset in CMakePresets.json",
            "4: tst_nosuch: no test or executable of that name",
            "4: e2e_nowhere: no test or executable of that name",
            "4: windows_nosuch: no test or executable of that name",
            "6: docs/nothing.png: the link leads nowhere",
            '7: "23 suites": a count of suites goes stale; leave it out',
            '7: "5 Windows suites": a count of suites goes stale; leave it out',
            "9: scripts/missing.sh: no such file in the tree",
        ])


def main(argv):
    global SOURCE, BUILD
    SOURCE, BUILD = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    if argv[3:] == ["--self-test"]:
        return 0 if unittest.main(argv=[argv[0], "-v"], exit=False).result.wasSuccessful() else 1
    found = check(documents(SOURCE), SOURCE, top_entries(SOURCE), presets(SOURCE), test_names(SOURCE, BUILD))
    for line in found:
        print(line)
    print("%d documents checked, %d problems" % (len(documents(SOURCE)), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
