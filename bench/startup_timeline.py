#!/usr/bin/env python3
"""Where start-up's time goes, from exec to the first frame on the screen.

Runs the start-up probes (built in the dev preset) on an ordinary desktop of
their own: Xvfb with openbox, a D-Bus session bus and the accessibility bus,
accessibility not forced. Each probe is started RUNS times under
`perf record` (the CPU clock sampled with call stacks, on CLOCK_MONOTONIC),
prints when its first frame was on the screen and closes.

Every sample of the probe's main thread up to that frame is put in a phase
(what the program was doing: linking, the application object, making the
windows, showing, the first paint...) and an activity (what inside it cost:
fonts, text, accessibility and D-Bus, the X connection, plugins, prog.ini...)
by the functions on its stack. A gap between two samples longer than the
sampling period is time off the CPU (waiting on the X server, the bus, the
disk, or another thread) and is counted to the phase of the sample after it.
The other threads' CPU is listed apart.

Sampling under perf slows a start by a few tenths; the exec-to-frame times it
prints are those of the sampled runs. Run bench_startup for the unsampled
figures.

Usage: bench/startup_timeline.py [BENCH_FOLDER [RUNS [PROBE...]]]
  BENCH_FOLDER  where the probes are (default build/dev/bench)
  RUNS          starts of each probe (default 7)
  PROBE         default: minimal_probe design_probe quillmere_probe
Needs perf (Debian: linux-perf), Xvfb, openbox, dbus-daemon, at-spi2-core.
"""
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

FREQUENCY = 2000  # samples per second of CPU
PERIOD_MS = 1000 / FREQUENCY

# The first of these found on a sample's stack names its phase.
PHASES = [
    ("the application object", r"^Q(Gui|Core)?Application::Q|^Q(Gui|Core)?ApplicationPrivate::(init|createPlatform)"
                               r"|^Application::Application"),
    ("the font list", r"^fonts::installStandIns"),
    ("making the main window", r"^TQuillmere::TQuillmere|Designed<Ui_TQuillmere"),
    ("making the other four windows",
     r"^T(Time|Information|AboutBox|Form5)::T|Designed<Ui_T(Time|Information|AboutBox|Form5)"),
    ("showing the main window", r"^QWidget::setVisible|^QWidget::show$"),
    ("the first paint", r"^QWidgetRepaintManager::|^QWidgetPrivate::syncBackingStore"),
    ("event loop, other", r"^QCoreApplication::exec|^QEventLoop::exec"),
    ("static initialisers", r"^_dl_init$|^call_init"),
    ("loading and linking libraries", r"^_dl_start|^dl_main$"),
    ("main, other", r"^main$|^runQuillmere"),
]
# The first of these found, innermost first, names its activity.
ACTIVITIES = [
    ("fontconfig set-up", r"^Fc(Init|Config)"),
    ("font list", r"populateFontDatabase|^QFontDatabase::families"),
    ("font faces", r"^QFontDatabasePrivate::(findFont|load)|fallbacksForFamily|^FcFont(Sort|Match)"
                   r"|^QFontEngineFT::(create|init)|^FT_(New|Open)_Face"),
    ("text shaping and glyphs", r"^QTextEngine::shape|^hb_|^QFontEngineFT::(loadGlyph|recalcAdvances|glyph)"
                                r"|drawCachedGlyphs|^FT_Load_Glyph"),
    ("accessibility and D-Bus", r"QSpiAccessibleBridge|^DBusConnection|^QDBus|^QAccessible|^AtSpi|^dbus_"),
    ("X connection", r"^QXcb|^xcb_|^_X|^X[A-Z]"),
    ("prog.ini", r"^settings::|IniFile|LaunchStatistics"),
    ("plugins", r"^QFactoryLoader|^QLibraryPrivate|^QPluginLoader|^_dl_open|^dlopen"),
    ("translations and locale", r"^QTranslator|^QLocale|^qttranslations::"),
    ("style", r"^Q(Fusion|Common|Proxy)Style|^Style::"),
    ("dynamic linker", r"^_dl_|^do_lookup_x|^dl_main|^check_match"),
    ("kernel", r"^\[k\]"),
]
PHASES = [(name, re.compile(pattern)) for name, pattern in PHASES]
ACTIVITIES = [(name, re.compile(pattern)) for name, pattern in ACTIVITIES]


def start_desktop(work, processes, buses):
    """Xvfb, openbox, a session bus and the accessibility bus; gives the
    environment that reaches them. What it starts goes into `processes`
    (and the bus daemon's pid into `buses`) as it starts, for the caller to
    stop, also when it fails half-way."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                             "-screen", "0", "1280x1024x24"], pass_fds=[write_end],
                            stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip(), XDG_RUNTIME_DIR=runtime)
    for name in ("WAYLAND_DISPLAY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True).stdout.split()
    env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
    buses.append(int(bus[1]))
    processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
    launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.path.exists(p)), None)
    if launcher is None:
        raise SystemExit("at-spi-bus-launcher (at-spi2-core) is needed")
    processes.append(subprocess.Popen([launcher], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        ready = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                               env=env, capture_output=True, text=True).stdout
        managed = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                 capture_output=True, text=True).stdout
        if "boolean true" in ready and "window id" in managed:
            return env
        time.sleep(0.05)
    raise SystemExit("the desktop's window manager or buses did not come up")


def samples_of(data):
    """When the probe was executed (seconds), and (pid, tid, seconds,
    [symbols, innermost first]) for each sample."""
    script = subprocess.run(["perf", "script", "-i", data, "-F", "pid,tid,time,ip,sym", "--no-inline",
                             "--show-task-events"], capture_output=True, text=True).stdout
    executed = None
    samples = []
    for block in script.split("\n\n"):
        lines = []
        for line in block.strip("\n").splitlines():
            task = re.match(r"\s*\d+/\d+\s+([\d.]+):\s+PERF_RECORD_COMM exec:", line)
            if task and executed is None:
                executed = float(task.group(1))
            if "PERF_RECORD_" not in line:
                lines.append(line)
        if not lines:
            continue
        head = re.match(r"\s*(\d+)/(\d+)\s+([\d.]+):", lines[0])
        if not head:
            continue
        symbols = []
        for line in lines[1:]:  # address, then the symbol and, in brackets, its file
            parts = line.strip().split(None, 1)
            symbol = re.sub(r" \([^()]*\)$", "", parts[1]) if len(parts) > 1 else "?"
            symbols.append(("[k]" if parts[0].startswith("ffffffff") else "") + symbol)
        samples.append((int(head.group(1)), int(head.group(2)), float(head.group(3)), symbols))
    return executed, samples


def first_match(patterns, symbols, default):
    for name, pattern in patterns:
        if any(pattern.search(symbol) for symbol in symbols):
            return name
    return default


GENERIC = ("dynamic linker", "kernel")


def activity_of(symbols):
    """The innermost activity on the stack that is not the linker's or the
    kernel's work; theirs only when nothing else is found (a page fault in
    fontconfig is fontconfig's)."""
    generic = None
    for symbol in symbols:  # innermost first
        for name, pattern in ACTIVITIES:
            if pattern.search(symbol):
                if name not in GENERIC:
                    return name
                generic = generic or name
    return generic or "other"


def one_run(probe, env, work):
    data = os.path.join(work, "perf.data")
    run = subprocess.run(["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-e", "cpu-clock", "-F", str(FREQUENCY),
                          "--call-graph", "dwarf,32768", "-o", data, "--", probe], env=env,
                         capture_output=True, text=True)
    shown = re.search(r"^frame (\d+)$", run.stdout, re.M)
    if run.returncode != 0 or not shown:
        raise SystemExit(f"{probe} failed under perf: {run.stderr.strip()[-400:]}")
    frame = int(shown.group(1)) / 1e6
    executed, samples = samples_of(data)
    pid = samples[0][0] if samples else None
    main = [s for s in samples if s[1] == pid and s[2] <= frame]
    if not main or executed is None:
        raise SystemExit(f"no samples or no exec event of {probe}")
    start = executed
    phases = defaultdict(lambda: [0.0, 0.0, None, None])  # cpu, waiting, first, last (ms from exec)
    activities = defaultdict(float)
    previous = start
    for _, _, seconds, symbols in main:
        at = (seconds - start) * 1e3
        gap = (seconds - previous) * 1e3
        phase = first_match(PHASES, symbols, "other")
        entry = phases[phase]
        entry[0] += min(gap, PERIOD_MS)
        entry[1] += max(0.0, gap - PERIOD_MS)
        entry[2] = at if entry[2] is None else entry[2]
        entry[3] = at
        activities[activity_of(symbols)] += min(gap, PERIOD_MS)
        previous = seconds
    tail = (frame - previous) * 1e3  # from the last sample to the frame
    last = phases["the first paint"] if "the first paint" in phases else phases[phase]
    last[1] += max(0.0, tail)
    threads = defaultdict(float)
    for _, tid, seconds, symbols in samples:
        if tid != pid and start <= seconds <= frame:
            threads[activity_of(symbols)] += PERIOD_MS
    return (frame - start) * 1e3, phases, activities, threads


def summary(probe, runs):
    median = statistics.median
    print(f"\n{os.path.basename(probe)}: exec to first frame {median(r[0] for r in runs):.1f} ms "
          f"(median of {len(runs)} sampled starts)")
    print(f"  {'phase':34} {'from':>7} {'to':>7} {'CPU':>7} {'waiting':>8}  (ms)")
    names = sorted({n for r in runs for n in r[1]}, key=lambda n: median(
        r[1][n][2] if n in r[1] and r[1][n][2] is not None else 1e9 for r in runs))
    for name in names:
        got = [r[1][name] for r in runs if name in r[1] and r[1][name][2] is not None]
        if not got:
            continue
        cpu = median([g[0] for g in got] + [0.0] * (len(runs) - len(got)))
        wait = median([g[1] for g in got] + [0.0] * (len(runs) - len(got)))
        if cpu + wait < 0.05:
            continue
        print(f"  {name:34} {median(g[2] for g in got):7.1f} {median(g[3] for g in got):7.1f} "
              f"{cpu:7.1f} {wait:8.1f}")
    print(f"  {'main thread CPU by activity':34}")
    for name in sorted({n for r in runs for n in r[2]}, key=lambda n: -median(r[2].get(n, 0.0) for r in runs)):
        value = median(r[2].get(name, 0.0) for r in runs)
        if value >= 0.05:
            print(f"    {name:32} {value:7.1f}")
    others = sorted({n for r in runs for n in r[3]}, key=lambda n: -median(r[3].get(n, 0.0) for r in runs))
    if others:
        print(f"  {'other threads CPU by activity':34}")
        for name in others:
            value = median(r[3].get(name, 0.0) for r in runs)
            if value >= 0.05:
                print(f"    {name:32} {value:7.1f}")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/dev/bench"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    probes = sys.argv[3:] or ["minimal_probe", "design_probe", "quillmere_probe"]
    for tool in ("perf", "Xvfb", "openbox", "dbus-daemon", "dbus-send", "xprop"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is needed")
    work = tempfile.mkdtemp(prefix="quillmere-timeline-")
    processes, buses = [], []
    try:
        env = start_desktop(work, processes, buses)
        results = defaultdict(list)
        for _ in range(count):  # in turns, so that all see the same machine
            for probe in probes:
                results[probe].append(one_run(os.path.abspath(os.path.join(folder, probe)), env, work))
        for probe in probes:
            summary(probe, results[probe])
    finally:
        for process in reversed(processes):
            process.terminate()
            process.wait()
        for bus in buses:
            os.kill(bus, signal.SIGTERM)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
