#!/usr/bin/env python3
"""End-to-end checks of one extra target's plug-in, driven through that
target's own build of our host: natively for Linux i386, under Wine for the
Windows builds. Every result is compared with the Linux x86-64 build (build/),
which the main test suite checks in depth: the same input rendered with the
same settings must give the same audio and the same state chunk everywhere.

    crosscheck.py TARGET

Prints one line per check and closes with 'TARGET: N passed, N failed'."""

import argparse
import array
import math
import queue
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WORK = os.path.join(ROOT, "build-cross")

TARGETS = {
    "linux-i386": {"suffix": ".so", "exe": "", "objdump": None},
    "windows-x86_64": {"suffix": ".dll", "exe": ".exe", "objdump": "x86_64-w64-mingw32-objdump"},
    "windows-i686": {"suffix": ".dll", "exe": ".exe", "objdump": "i686-w64-mingw32-objdump"},
}

# Agreement with the 64-bit Linux build: the double path within rounding
# noise; the float path bit for bit, which also catches x87 arithmetic or a
# C library function that differs between Linux and Windows.
DOUBLE_TOLERANCE = 1e-12
FLOAT_TOLERANCE = 0.0

# name, sample rate, host options
RENDERS = [
    ("default", 44100, []),
    ("snare", 44100, ["--program", "1"]),
    ("toms-48k", 48000, ["--program", "2"]),
    ("bassdrum-shaped", 44100, ["--program", "3", "--set", "Attack=0.8", "--set", "Sustain=0.6"]),
    ("tuned-odd-blocks", 44100, ["--program", "1", "--set", "Tune=0.7", "--set", "Mix=1", "--block", "37"]),
    # Filter and envelope coefficients come from the C library's maths,
    # which differs between Linux and Windows: try other rates too.
    ("snare-32k", 32000, ["--program", "1", "--set", "Tune=0.3"]),
    ("bassdrum-96k", 96000, ["--program", "3", "--set", "Attack=0.4", "--set", "Sustain=0.9"]),
]
CHUNKS = [
    ("program-0", ["--program", "0"]),
    ("program-1", ["--program", "1"]),
    ("program-2", ["--program", "2"]),
    ("program-3", ["--program", "3"]),
    ("shaped", ["--program", "3", "--set", "Attack=0.8", "--set", "Sustain=0.6"]),
]
# Crafted state chunks that crashed, hung or corrupted the plug-in before
# its state reader used expat: each must leave the defaults in place.
HOSTILE_CHUNKS = [
    ("recursive-entity", b'<!DOCTYPE OK [<!ENTITY a "&xa;">]><OK>&a;</OK>'),
    ("growing-entity", b'<!DOCTYPE OK [<!ENTITY v "ab;&">]><OK>&v;</OK>'),
    ("entity-value", b'<!DOCTYPE OK [<!ENTITY v "0.9">]><OK><PARAM id="Mix" value="&v;"/></OK>'),
    ("overlong-nesting", b"<OK>" + b"\xc0\xbca>" * 100000),
    ("binary-attribute", b'<OK base64:a="-1."/>'),
    ("duplicate-attribute", b'<OK><PARAM id="Mix" value="nan" value="nan"/></OK>'),
    ("foreign-child", b'<OK><NOTE id="Mix" value="0.9"/></OK>'),
]
WINE_TIMEOUT = 120
NO_DISPLAY = ":9999"
# Editor pictures are drawn by JUCE's own renderer on every target; allow for
# little more than a changed pixel here and there.
PICTURE_TOLERANCE = 0.02


class Runner:
    """Runs a host built for one target: natively or under Wine."""

    def __init__(self, target, display=None):
        self.wine = target.startswith("windows-")
        self.env = dict(os.environ)
        # Without a display of its own, a display that does not exist: with
        # none set, Wine connects to :0, where another test's X server may
        # come and go in the middle of a render.
        self.env["DISPLAY"] = display or NO_DISPLAY
        if self.wine:
            self.env.update({
                "WINEPREFIX": os.path.join(WORK, "wine"),
                "WINEDEBUG": "-all",
                # No crash dialog or debugger that could hang a 32-bit run,
                # and no Mono or Gecko installers in a new prefix.
                "WINEDLLOVERRIDES": "winedbg.exe=d;mscoree=d;mshtml=d",
            })

    def run(self, command, timeout=WINE_TIMEOUT):
        full = (["wine"] if self.wine else []) + command
        # Files, not pipes: Wine's background processes inherit the handles,
        # and reading a pipe would wait for them to exit.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                result = subprocess.run(full, env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                        timeout=timeout)
            except subprocess.TimeoutExpired:
                self.reset()
                return None, "timed out after %d s" % timeout
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
        return result, result.stderr.decode(errors="replace").strip()

    def reset(self):
        if self.wine:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)

    def prepare(self):
        if self.wine and not os.path.isdir(os.path.join(self.env["WINEPREFIX"], "drive_c", "windows")):
            try:
                subprocess.run(["wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            except subprocess.TimeoutExpired:
                pass  # the runs that follow fail and say so
            self.reset()

    def systemDirectories(self):
        windows = os.path.join(self.env["WINEPREFIX"], "drive_c", "windows")
        return [os.path.join(windows, "system32"), os.path.join(windows, "syswow64")]


class Report:
    def __init__(self, target):
        self.target = target
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print("%s %s %s%s" % ("PASS" if ok else "FAIL", self.target, name, (": " + detail) if detail else ""),
              flush=True)
        return ok

    def close(self):
        print("%s: %d passed, %d failed" % (self.target, self.passed, self.failed))
        return self.failed == 0


# start (s), level, pitch (Hz)
DRUM_HITS = [(0.02, 0.9, 180.0), (0.27, 0.35, 120.0), (0.52, 0.7, 220.0), (0.77, 0.15, 90.0),
             (1.02, 1.0, 60.0), (1.27, 0.5, 300.0)]


def writeDrumLoop(path, sampleRate, seconds=1.5, hits=DRUM_HITS):
    """A stereo float WAV of decaying pitched hits with noise bursts, loud
    and soft, so that the transient detector and both envelopes work."""
    frames = int(sampleRate * seconds)
    left = [0.0] * frames
    right = [0.0] * frames
    noise = 12345
    for start, level, pitch in hits:
        first = int(start * sampleRate)
        for i in range(int(0.24 * sampleRate)):
            if first + i >= frames:
                break
            t = i / sampleRate
            noise = (noise * 1103515245 + 12345) & 0x7FFFFFFF
            burst = (noise / 0x3FFFFFFF - 1.0) * math.exp(-t * 90.0)
            body = math.sin(2.0 * math.pi * pitch * t * (1.0 + 0.5 * math.exp(-t * 30.0))) * math.exp(-t * 14.0)
            left[first + i] += level * (0.7 * body + 0.3 * burst)
            right[first + i] += level * (0.6 * body + 0.4 * burst)
    samples = array.array("f", (s for pair in zip(left, right) for s in pair))
    data = samples.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 3, 2, sampleRate, sampleRate * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(header + b"data" + struct.pack("<I", len(data)) + data)


def readWavSamples(path):
    """Interleaved samples of a float 32 or 64 WAV (plain or extensible)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    position, bits, channels, samples = 12, None, None, None
    while position + 8 <= len(data):
        tag, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if tag == b"fmt ":
            formatTag, channels, _, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if formatTag == 0xFFFE:
                formatTag = struct.unpack("<H", body[24:26])[0]
            if formatTag != 3 or bits not in (32, 64):
                raise ValueError("not a float WAV")
        elif tag == b"data":
            samples = array.array("f" if bits == 32 else "d")
            samples.frombytes(body[:len(body) - len(body) % (bits // 8)])
        position += 8 + size + (size & 1)
    if samples is None:
        raise ValueError("no data")
    return channels, samples


def largestDifference(pathA, pathB):
    channelsA, a = readWavSamples(pathA)
    channelsB, b = readWavSamples(pathB)
    if channelsA != channelsB or len(a) != len(b):
        return math.inf
    return max((abs(x - y) for x, y in zip(a, b)), default=0.0)


def readBytes(path):
    with open(path, "rb") as f:
        return f.read()


class Build:
    """One target's plug-in and host."""

    def __init__(self, root, target, runner):
        settings = TARGETS.get(target, {"suffix": ".so", "exe": ""})
        self.plugin = os.path.join(root, "Velarn_artefacts", "Release", "VST", "Velarn" + settings["suffix"])
        self.host = os.path.join(root, "tools", "vsthost", "vsthost" + settings["exe"])
        self.runner = runner
        self.target = target

    def vsthost(self, *arguments):
        result, error = self.runner.run([self.host] + list(arguments))
        if result is None:
            return None, error
        if result.returncode != 0:
            return None, "exit %d: %s" % (result.returncode, error)
        return result.stdout.decode(errors="replace"), error


def infoWithoutPath(text):
    return "\n".join(line for line in text.splitlines() if not line.startswith("path: "))


def checkLinking(report, target, build, runner):
    """The library exports VSTPluginMain and, on Windows, the DLL and the host
    import nothing but Windows' own DLLs: no MinGW runtime, zlib or libpng."""
    objdump = TARGETS[target]["objdump"]
    if objdump is None:
        result = subprocess.run(["nm", "-D", "--defined-only", build.plugin], capture_output=True, text=True)
        report.check("exports VSTPluginMain", re.search(r" T VSTPluginMain$", result.stdout, re.M) is not None)
        kind = subprocess.run(["file", "-L", build.plugin], capture_output=True, text=True).stdout
        report.check("is a 32-bit x86 library", "ELF 32-bit" in kind and "80386" in kind, kind.strip())
        return
    systemDirs = runner.systemDirectories()
    for path in (build.plugin, build.host):
        dump = subprocess.run([objdump, "-p", path], capture_output=True, text=True).stdout
        imports = re.findall(r"DLL Name: (\S+)", dump)
        foreign = [name for name in imports
                   if not any(os.path.exists(os.path.join(d, name.lower())) for d in systemDirs)]
        report.check("%s imports only system DLLs" % os.path.basename(path), bool(imports) and not foreign,
                     "foreign: " + ", ".join(foreign) if foreign else "")
        if path == build.plugin:
            exports = dump.split("[Ordinal/Name Pointer] Table", 1)[-1]
            report.check("exports VSTPluginMain", re.search(r"\]\s+VSTPluginMain\b", exports) is not None)


class VirtualDisplay:
    """A private Xvfb; -noreset keeps X atoms alive between clients."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                         "-noreset", "-nolisten", "tcp"], pass_fds=(write,),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()

    def screenshot(self, path, width, height, x, y):
        subprocess.run(["import", "-display", self.name, "-window", "root",
                        "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", path],
                       capture_output=True, timeout=60)
        return os.path.exists(path)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class EditSession:
    """vsthost's edit command, driven through its line protocol."""

    def __init__(self, build, display, options, home=None):
        self.runner = Runner(build.target, display.name)
        if home:
            self.runner.env["HOME"] = home
        self.lines = queue.Queue()
        command = (["wine"] if self.runner.wine else []) + [build.host, "edit", build.plugin] + options
        self.process = subprocess.Popen(command, env=self.runner.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        # A thread, not a wait for end of file: Wine's background processes
        # keep the pipe open after the host has exited.
        threading.Thread(target=self.readLines, daemon=True).start()

    def readLines(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n").split("\t"))

    def send(self, command):
        try:
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
            return True
        except OSError:
            return False

    def expect(self, first, timeout=60):
        """The fields of the next line whose first field is FIRST, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                fields = self.lines.get(timeout=deadline - time.monotonic())
            except queue.Empty:
                break
            if fields[0] == first:
                return fields
            if fields[0] == "error":
                return None
        return None

    def finish(self):
        """Quits the host; True if it said goodbye and exited with 0."""
        said = self.send("quit") and self.expect("bye") is not None
        try:
            code = self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = None
        self.runner.reset()
        return said and code == 0


def editorScreenshot(build, display, path, options=()):
    """Opens the editor, takes a picture of it once it has settled and closes
    it again; returns the picture's path or None, and the session."""
    session = EditSession(build, display, list(options))
    window = session.expect("window")
    ready = window is not None and session.expect("ready") is not None
    if ready and "--loop" in options:
        # Silence for the picture, so the level LED is dark as in the reference.
        ready = session.send("audio off") and session.expect("ok") is not None
    time.sleep(1.5)
    picture = None
    if ready and display.screenshot(path, *map(int, window[2:6])):
        picture = path
    return picture, session


def imageDifference(pathA, pathB):
    """Normalised RMS difference of two pictures, 0 for identical ones."""
    result = subprocess.run(["compare", "-metric", "RMSE", pathA, pathB, "null:"], capture_output=True, text=True)
    match = re.search(r"\(([0-9.eE+-]+)\)", result.stderr)
    return float(match.group(1)) if match else math.inf


def checkEditor(report, target, build, reference, work, loop):
    """Opens the editor with audio running, takes its picture, reopens it and
    closes it; the picture must be the one the x86-64 build shows."""
    display = VirtualDisplay()
    try:
        want, session = editorScreenshot(reference, display, os.path.join(work, "editor.reference.png"))
        session.finish()
        got, session = editorScreenshot(build, display, os.path.join(work, "editor.png"), ["--loop", loop])
        report.check("editor opens", got is not None)
        reopened = (session.send("audio on") and session.send("reopen 3")
                    and session.expect("ok", timeout=120) is not None)
        blocks = session.send("blocks") and session.expect("blocks")
        report.check("editor reopens with audio running", reopened and bool(blocks) and int(blocks[1]) > 0,
                     "blocks %s" % (blocks[1] if blocks else "?"))
        report.check("editor closes and the host exits cleanly", session.finish())
        if got is not None and want is not None:
            blank = subprocess.run(["convert", want, "-fill", "black", "-colorize", "100%",
                                    os.path.join(work, "black.png")], capture_output=True)
            content = imageDifference(want, os.path.join(work, "black.png")) if blank.returncode == 0 else 0.0
            difference = imageDifference(got, want)
            report.check("editor shows the device picture", content > 0.05 and difference <= PICTURE_TOLERANCE,
                         "difference to x86-64 %.3g, reference contrast %.3g" % (difference, content))
    finally:
        display.close()


def settingsPath(build, home):
    """Where the target's plug-in keeps its settings file."""
    if not build.runner.wine:
        return os.path.join(home, ".config", "Trevallo", "settings.json")
    users = os.path.join(build.runner.env["WINEPREFIX"], "drive_c", "users")
    user = next((name for name in sorted(os.listdir(users)) if name != "Public"), "root")
    return os.path.join(users, user, "AppData", "Roaming", "Trevallo", "settings.json")


def checkSettingsFile(report, build, work):
    """The editor opens at the window size the settings file gives, also when
    the file is hostile, and leaves the file as it was."""
    home = os.path.join(work, "home")
    path = settingsPath(build, home)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    cases = [
        ("deep nesting gives the defaults", b"[" * 300000, 800),
        ("gui_size xl within the nesting bound", b'{"gui_size": "xl", "x": [[[]]]}', 1200),
    ]
    display = VirtualDisplay()
    try:
        for name, text, width in cases:
            with open(path, "wb") as f:
                f.write(text)
            session = EditSession(build, display, [], home)
            window = session.expect("window")
            opened = window is not None and session.expect("ready") is not None
            closed = session.finish()
            report.check("settings file: " + name, opened and closed and int(window[2]) == width
                         and readBytes(path) == text, "window %s" % (window[2:4] if window else None))
    finally:
        os.remove(path)
        display.close()


def run(target):
    report = Report(target)
    runner = Runner(target)
    reference = Build(os.path.join(ROOT, "build"), "linux-x86_64", Runner("linux-x86_64"))
    build = Build(os.path.join(ROOT, "build-" + target), target, runner)
    for path in (reference.plugin, reference.host, build.plugin, build.host):
        if not os.path.exists(path):
            report.check("build present", False, path + " is missing")
            return report.close()

    work = os.path.join(WORK, target)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    runner.prepare()
    checkLinking(report, target, build, runner)

    inputs = {}
    for rate in sorted({rate for _, rate, _ in RENDERS}):
        inputs[rate] = os.path.join(work, "drums-%d.wav" % rate)
        writeDrumLoop(inputs[rate], rate)

    # Comparing two silent files would prove nothing.
    snare = os.path.join(work, "snare-probe.wav")
    reference.vsthost("render", reference.plugin, inputs[44100], snare, "--program", "1", "--double")
    peak = max(map(abs, readWavSamples(snare)[1]), default=0.0) if os.path.exists(snare) else 0.0
    report.check("x86-64 reference renders sound", peak > 0.01, "peak %.3g" % peak)

    expected, _ = reference.vsthost("info", reference.plugin)
    actual, error = build.vsthost("info", build.plugin)
    if report.check("info matches x86-64", actual is not None and expected is not None
                    and infoWithoutPath(actual) == infoWithoutPath(expected), error):
        pass
    elif actual is not None and expected is not None:
        for a, e in zip(infoWithoutPath(actual).splitlines(), infoWithoutPath(expected).splitlines()):
            if a != e:
                print("    got  %s\n    want %s" % (a, e))

    largest = {"float": 0.0, "double": 0.0}
    for name, rate, options in RENDERS:
        for precision, flags, tolerance in (("float", [], FLOAT_TOLERANCE),
                                            ("double", ["--double"], DOUBLE_TOLERANCE)):
            want = os.path.join(work, "%s-%s.reference.wav" % (name, precision))
            got = os.path.join(work, "%s-%s.wav" % (name, precision))
            _, referenceError = reference.vsthost("render", reference.plugin, inputs[rate], want, *options, *flags)
            output, error = build.vsthost("render", build.plugin, inputs[rate], got, *options, *flags)
            if output is None or not os.path.exists(want):
                report.check("render %s %s" % (name, precision), False, error or referenceError)
                continue
            difference = largestDifference(got, want)
            largest[precision] = max(largest[precision], difference)
            report.check("render %s %s" % (name, precision), difference <= tolerance,
                         "largest difference %.3g" % difference)

    # One hit, then 30 s of digital silence: the followers and the filter
    # decay as far as they go. Every block runs with flush-to-zero, so no
    # output sample is subnormal; without it most of the last ones would be.
    silence = os.path.join(work, "hit-then-silence.wav")
    writeDrumLoop(silence, 44100, seconds=30.0, hits=DRUM_HITS[:1])
    want = os.path.join(work, "hit-then-silence.reference.wav")
    got = os.path.join(work, "hit-then-silence.wav.out.wav")
    _, referenceError = reference.vsthost("render", reference.plugin, silence, want, "--program", "1", "--double")
    output, error = build.vsthost("render", build.plugin, silence, got, "--program", "1", "--double")
    if output is None or not os.path.exists(want):
        report.check("silence after a hit double", False, error or referenceError)
    else:
        difference = largestDifference(got, want)
        largest["double"] = max(largest["double"], difference)
        subnormal = sum(1 for v in readWavSamples(got)[1] if 0.0 < abs(v) < sys.float_info.min)
        report.check("silence after a hit double", difference == 0.0 and subnormal == 0,
                     "largest difference %.3g, %d subnormal samples" % (difference, subnormal))

    for name, options in CHUNKS:
        want = os.path.join(work, "chunk-%s.reference.bin" % name)
        got = os.path.join(work, "chunk-%s.bin" % name)
        reference.vsthost("chunk", reference.plugin, want, *options)
        output, error = build.vsthost("chunk", build.plugin, got, *options)
        same = output is not None and os.path.exists(want) and readBytes(got) == readBytes(want)
        report.check("chunk %s identical" % name, same, error)

    # A state saved by the 64-bit Linux build restores the same sound here.
    saved = os.path.join(work, "chunk-shaped.reference.bin")
    want = os.path.join(work, "bassdrum-shaped-double.reference.wav")
    got = os.path.join(work, "restored-double.wav")
    output, error = build.vsthost("render", build.plugin, inputs[44100], got, "--chunk", saved, "--double")
    difference = largestDifference(got, want) if output is not None else math.inf
    largest["double"] = max(largest["double"], difference)
    report.check("x86-64 chunk restores the same sound", difference <= DOUBLE_TOLERANCE,
                 error if output is None else "largest difference %.3g" % difference)

    # Our host-call guard is in this build too: a host's NaN leaves each
    # parameter as it was, so the render is the one without them.
    want = os.path.join(work, "bassdrum-shaped-float.reference.wav")
    got = os.path.join(work, "not-a-number-float.wav")
    output, error = build.vsthost("render", build.plugin, inputs[44100], got, "--program", "3", "--set", "Attack=0.8",
                                  "--set", "Sustain=0.6", "--set", "Attack=nan", "--set", "Sustain=nan")
    finite = output is not None and all(map(math.isfinite, readWavSamples(got)[1]))
    difference = largestDifference(got, want) if finite else math.inf
    report.check("host values that are not a number change nothing", difference <= FLOAT_TOLERANCE,
                 error if output is None else "largest difference %.3g" % difference)

    for name, text in HOSTILE_CHUNKS:
        chunk = os.path.join(work, "hostile-%s.bin" % name)
        with open(chunk, "wb") as out:
            out.write(b"VC2!" + struct.pack("<I", len(text)) + text + b"\0")
        want = os.path.join(work, "default-double.reference.wav")
        got = os.path.join(work, "hostile-%s-double.wav" % name)
        output, error = build.vsthost("render", build.plugin, inputs[44100], got, "--chunk", chunk, "--double")
        difference = largestDifference(got, want) if output is not None else math.inf
        report.check("hostile chunk %s changes nothing" % name, difference <= DOUBLE_TOLERANCE,
                     error if output is None else "largest difference %.3g" % difference)

    runner.reset()
    checkEditor(report, target, build, reference, work, inputs[44100])
    checkSettingsFile(report, build, work)
    print("%s: largest difference to x86-64: float %.3g, double %.3g"
          % (target, largest["float"], largest["double"]))
    return report.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("target", choices=sorted(TARGETS))
    arguments = parser.parse_args()
    return 0 if run(arguments.target) else 1


if __name__ == "__main__":
    sys.exit(main())
