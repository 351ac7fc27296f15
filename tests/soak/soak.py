#!/usr/bin/python3
"""soak - the real gallery, built with sanitizers, driven at random.

usage: soak.py [--seconds N] [--seed N] [--genome-size N] [--memory judge|report] [--tool FLORAMA_TOOL] FLORAMA

FLORAMA is built with ASan and UBSan, or with TSan. Starts it in a private
Xvfb (florama_e2e from tests/e2e), with its breeding journal on and as many
painting threads as the machine has cores, and, for N seconds, does what a
restless person would: clicks cells, opens and closes the zoom, presses the
cell keys and random others, types in the genome editor (Return on the
zoom) and applies or cancels its text, cancels any dialog that opens with
its button, and pastes clipboards of every kind: genomes, garbage with
NUL bytes, raw texts, 1.5 to 8 MB that come in increments and that the
program must refuse, paths of picture files and lists of file URIs naming
them. The pictures are made at the start with FLORAMA_TOOL (by
default the one beside FLORAMA): every format that carries genomes, a
contact sheet, and damaged ones (cut short, empty, a folder, a missing
file). Resident memory is sampled all along.

Passes when, at the end, the program is alive and still answers (a copy
reaches the clipboard), the sanitizers reported nothing (the program is then
closed through its window so LeakSanitizer has its say), the journal stayed
on and passes SQLite's integrity check, and resident memory was flat over
the last two thirds of the run: the lowest sample of the last third of that
stretch is less than 5 MB (--growth-limit) above the lowest of its first third. Prints the
seed, the number of actions (the journal's too) and the memory curve.
"""

import argparse
import os
import random
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from florama_e2e import GALLERY_TITLE, KEYS_TITLE, ZOOM_TITLE, Florama, XServer, wait_for  # noqa: E402

import florama_e2e  # noqa: E402

SCREEN = (1280, 994)
ROWS = 3
PREFS = "5 %d 10 0.3\n" % ROWS
GROWTH_LIMIT_KIB = 5 * 1024
SAMPLE_SECONDS = 1.0
SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehaviorSanitizer", b"runtime error:",
                   b"ThreadSanitizer")
SYMBOLS = b"*%$!-+{}()<>[]rgbRGB0123456789|aAOID"
TEXT_ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
MB = 1 << 20
PICTURE_SIZE = "96x96"
# Pictures made by each florama-tool command, by name: those that carry genomes.
RENDERED = ("png", "svg", "pdf")
ANIMATED = ("webp", "gif")
EDITOR_TITLE = "Florama - Edit genome"
# The middle of a toolkit dialog's rightmost button (90 x 23, 10 pixels in
# from the dialog's right and bottom edges), from those edges.
DIALOG_BUTTON_FROM_RIGHT = 55
DIALOG_BUTTON_FROM_BOTTOM = 21
# The text editor's own keys.
EDITOR_KEYS = ["BackSpace", "Delete", "Left", "Right", "Up", "Down", "Home", "End", "Return", "shift+Left",
               "ctrl+a", "ctrl+z", "ctrl+c", "ctrl+x", "ctrl+v"]
# Keys a person might press over a cell besides the commands.
OTHER_KEYS = ["Escape", "Return", "space", "a", "z", "Tab", "F1", "Delete", "ctrl+c", "ctrl+v", "shift+s"]


def status_field(pid, name):
    """A number from /proc/PID/status (VmRSS in KiB, Threads), 0 when gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def make_pictures(tool, directory, rng, genome_size):
    """Absolute paths of picture files to paste: genome-carrying pictures of
    every format, a contact sheet, damaged copies and names of nothing."""
    folder = os.path.join(directory, "pictures")
    os.mkdir(folder)
    # The tool only makes the files: its words on blank pictures, and the
    # font library's leaks in a sanitizer build, are none of the soak's.
    def run(*arguments):
        subprocess.run((tool,) + arguments, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))

    genomes = [bytes(rng.choices(SYMBOLS, k=rng.randrange(1, genome_size + 1))).decode() for _ in range(3)]
    paths = []
    for i, genome in enumerate(genomes):
        for extension in RENDERED + ANIMATED:
            path = os.path.join(folder, "flower %d.%s" % (i, extension))
            command = ("render",) if extension in RENDERED else ("animate", "--frames", "4")
            run(*command, "--size", PICTURE_SIZE, "--output", path, "--", genome)
            paths.append(path)
    with open(os.path.join(folder, "genomes.txt"), "w") as lines:
        lines.write("".join(genome + "\n" for genome in genomes))
    for extension in ("png", "pdf"):
        path = os.path.join(folder, "sheet.%s" % extension)
        run("sheet", "--cell", "48", "--output", path, os.path.join(folder, "genomes.txt"))
        paths.append(path)
    damaged = []
    for path in paths:
        with open(path, "rb") as whole:
            data = whole.read()
        cut = os.path.join(folder, "cut " + os.path.basename(path))
        with open(cut, "wb") as short:
            short.write(data[:rng.randrange(len(data))])
        damaged.append(cut)
    open(os.path.join(folder, "empty.png"), "wb").close()
    os.mkdir(os.path.join(folder, "folder.png"))
    damaged += [os.path.join(folder, name) for name in ("empty.png", "folder.png", "gone.png", "genomes.txt")]
    return paths + damaged


class Soak:
    def __init__(self, server, program, rng, genome_size, pictures):
        self.server = server
        self.program = program
        self.rng = rng
        self.genome_size = genome_size
        self.pictures = pictures
        self.actions = 0
        self.clipboard_misses = 0

    def gallery_point(self):
        x, y, width, height = self.server.gallery()
        return x + self.rng.randrange(width), y + self.rng.randrange(height)

    def point_in(self, title):
        """A random point of the window of that title; None when not shown."""
        window = self.server.windows().get(title)
        if window is None:
            return None
        x, y, width, height = window
        return x + self.rng.randrange(width), y + self.rng.randrange(height)

    def zoom_point(self):
        return self.point_in(ZOOM_TITLE)

    def dialog_point(self):
        """The rightmost button of a toolkit dialog (Cancel of a file name
        prompt, Close of an alert) when one is shown; None when not. Text
        typed for the editor reaches the zoom when the editor has just
        closed, and the zoom's I asks for a file name. (Escape does not
        always reach the dialog: the toolkit offers it to the window shown
        last first, which may be the zoom.)"""
        for title, (x, y, width, height) in self.server.windows().items():
            if not title.startswith((GALLERY_TITLE, ZOOM_TITLE, EDITOR_TITLE, KEYS_TITLE)):
                return x + width - DIALOG_BUTTON_FROM_RIGHT, y + height - DIALOG_BUTTON_FROM_BOTTOM
        return None

    def edit(self, point):
        """One action in the genome editor: typing, its keys, or leaving it."""
        roll = self.rng.randrange(100)
        if roll < 45:
            text = bytes(self.rng.choices(SYMBOLS, k=self.rng.randrange(1, 12))).decode()
            if text.startswith("-"):  # not to be read as an option
                text = "*" + text
            self.server.xdotool("mousemove", *point, "type", "--delay", "5", text)
        elif roll < 75:
            self.server.key(*point, self.rng.choice(EDITOR_KEYS))
        elif roll < 85:
            self.server.key(*point, "ctrl+Return")  # applied
        elif roll < 95:
            self.server.key(*point, "Escape")  # cancelled
        else:
            self.server.click(*point)

    def file_uri(self, path):
        host = self.rng.choice(("", "localhost"))
        return "file://%s%s" % (host, urllib.parse.quote(path)) if self.rng.randrange(2) else "file://" + path

    def clipboard_payload(self):
        kind = self.rng.randrange(100)
        if kind < 25:  # a genome as the copy command writes it
            return b"@" + bytes(self.rng.choices(TEXT_ALPHABET, k=self.rng.randrange(self.genome_size)))
        if kind < 45:  # a raw genome text
            return bytes(self.rng.choices(SYMBOLS, k=self.rng.randrange(1, self.genome_size)))
        if kind < 65:  # garbage, NUL bytes included
            return self.rng.randbytes(self.rng.randrange(1, self.genome_size * 14))
        if kind < 72:  # a long raw text the owner still sends in one piece
            return b"|" * self.rng.randrange(16 * 1024, 64 * 1024)
        if kind < 82:  # a picture's path, as a user copies it
            return self.rng.choice(self.pictures).encode()
        if kind < 95:  # a file manager's copy: file URIs, one a line
            uris = [self.file_uri(path) for path in self.rng.choices(self.pictures, k=self.rng.randrange(1, 5))]
            return "".join(uri + self.rng.choice(("\r\n", "\n")) for uri in uris).encode()
        # Refused: sent in increments.
        return b"@" + b"4" * self.rng.randrange(3 * MB // 2, 8 * MB)

    def act(self):
        """One random action; a dialog, when shown, takes the input, else
        the genome editor when shown, else the zoom window when shown."""
        roll = self.rng.randrange(100)
        dialog = self.dialog_point()
        editor = self.point_in(EDITOR_TITLE)
        zoom = self.zoom_point()
        if dialog is not None:
            self.server.click(*dialog)  # a dialog takes all input until it is answered
        elif editor is not None:
            self.edit(editor)
        elif zoom is not None:
            if roll < 60:
                self.server.click(*zoom, button=self.rng.choice((1, 3)))
            elif roll < 80:
                self.server.key(*zoom, self.rng.choice(["c", "s", "v"] + OTHER_KEYS))
            else:
                self.server.key(*zoom, "c")
        elif roll < 30:
            self.server.click(*self.gallery_point())
        elif roll < 38:
            self.server.click(*self.gallery_point(), button=3)
        elif roll < 55:
            self.server.key(*self.gallery_point(), self.rng.choice(["c", "s"]))
        elif roll < 75:
            try:
                self.server.set_clipboard(self.clipboard_payload())
            except AssertionError:
                # xclip did not take the clipboard in time: the machine is
                # busy; the paste then uses whatever the clipboard holds.
                self.clipboard_misses += 1
            self.server.key(*self.gallery_point(), "v")
        elif roll < 85:
            self.server.key(*self.gallery_point(), self.rng.choice(OTHER_KEYS))
        else:
            self.server.xdotool("mousemove", *self.gallery_point())
        self.actions += 1

    def front_window(self):
        """The window over the gallery that takes the input first, as
        (name, point): a dialog, the editor or the zoom; None when none is
        shown."""
        for name, find in (("dialog", self.dialog_point), ("editor", lambda: self.point_in(EDITOR_TITLE)),
                           ("zoom", self.zoom_point)):
            point = find()
            if point is not None:
                return name, point
        return None

    def close_windows(self):
        """Closes the dialogs, the editor and the zoom until none is shown:
        keys typed for the editor may still open a dialog over the zoom
        while it closes."""
        while (front := self.front_window()) is not None:
            name, point = front
            if name == "editor":
                self.server.key(*point, "Escape")
            else:
                self.server.click(*point)
            wait_for(lambda: (self.front_window() or (None,))[0] != name, timeout=600, what="the %s to close" % name)

    def answers(self):
        """True when a copy command still reaches the clipboard."""
        self.close_windows()
        self.server.set_clipboard(b"not a genome")
        self.server.key(*self.gallery_point(), "c")
        try:
            # Encoded ("@...") or, for a genome the codec cannot carry, raw.
            wait_for(lambda: self.server.clipboard() not in (None, b"not a genome"), timeout=600,
                     what="the copied genome")
        except AssertionError:
            return False
        return True


def memory_curve(samples, points=10):
    """RSS in MiB at `points` evenly spaced times of the run."""
    step = max(1, len(samples) // points)
    return " ".join("%.1f" % (samples[i][1] / 1024) for i in range(0, len(samples), step))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("florama")
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--genome-size", type=int, default=300,
                        help="largest pasted genome in symbols (garbage: 14 times as many bytes)")
    parser.add_argument("--memory", choices=("judge", "report"), default="judge",
                        help="fail on memory growth, or only print the curve")
    parser.add_argument("--growth-limit", type=float, default=GROWTH_LIMIT_KIB / 1024,
                        help="MiB the judge lets the floor of the memory curve rise over the last two thirds "
                             "(default %(default)s)")
    parser.add_argument("--tool", help="florama-tool, to make the pictures pasted (default: beside FLORAMA)")
    args = parser.parse_args()
    florama_e2e.FLORAMA = os.path.abspath(args.florama)
    tool = args.tool or os.path.join(os.path.dirname(florama_e2e.FLORAMA), "florama-tool")
    rng = random.Random(args.seed)
    # The gallery's own default: a painting thread a core.
    os.environ.pop("FLORAMA_THREADS", None)
    print("soak: %s for %g s, seed %d, %d cores (%d to run on)" %
          (args.florama, args.seconds, args.seed, os.cpu_count(), len(os.sched_getaffinity(0))), flush=True)

    failures = []
    with tempfile.TemporaryDirectory(prefix="florama-soak-") as directory:
        with open(os.path.join(directory, "prefs.txt"), "w") as prefs:
            prefs.write(PREFS)
        with open(os.path.join(directory, "datafile"), "wb") as datafile:
            datafile.write(b"@OA4AMFAN\nr*|*[+*]\n\x00*|**\r\n")
        pictures = make_pictures(tool, directory, rng, args.genome_size)
        journal = os.path.join(directory, "journal.sqlite")
        log_path = os.path.join(directory, "sanitizers")
        # A small quarantine (freed memory held back to catch late uses) and
        # freed pages handed back, so the curve shows what the program holds
        # rather than the sanitizer: with 16 MB the quarantine alone could
        # still be filling in the last third of a short run. Every report
        # goes to one file.
        os.environ["ASAN_OPTIONS"] = ("quarantine_size_mb=4:allocator_release_to_os_interval_ms=500:"
                                      "log_path=%s:detect_leaks=1" % log_path)
        os.environ["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0" % os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        os.environ["UBSAN_OPTIONS"] = "print_stacktrace=1:log_path=%s" % log_path
        os.environ["TSAN_OPTIONS"] = "second_deadlock_stack=1:log_path=%s" % log_path
        server = XServer(*SCREEN)
        program = Florama(server, directory, ["--journal", journal])
        soak = Soak(server, program, rng, args.genome_size, pictures)
        samples = []
        most_threads = 0
        start = time.monotonic()
        next_sample = start
        try:
            while time.monotonic() - start < args.seconds:
                if not program.alive():
                    failures.append("florama ended with status %s" % program.process.returncode)
                    break
                now = time.monotonic()
                if now >= next_sample:
                    samples.append((now - start, status_field(program.process.pid, "VmRSS")))
                    most_threads = max(most_threads, status_field(program.process.pid, "Threads"))
                    next_sample = now + SAMPLE_SECONDS
                soak.act()
            if program.alive() and not soak.answers():
                failures.append("florama no longer answers")
            if program.alive():
                server.close_window(GALLERY_TITLE)
                try:
                    # A heavy picture may still be painting under the sanitizers.
                    status = program.process.wait(timeout=600)
                    if status != 0:
                        failures.append("florama ended with status %d when its gallery was closed" % status)
                except Exception:
                    failures.append("florama did not end when its gallery was closed")
        finally:
            said = program.printed().decode("latin-1")
            program.stop()
            server.close()
        if failures and program.process.returncode not in (0, None):
            failures.append("florama's last words:\n" + said[-3000:])
        if "florama: journal " in said:
            failures.append("the journal went off: " + said[said.index("florama: journal "):][:400])
        with sqlite3.connect(journal) as db:
            integrity = db.execute("PRAGMA integrity_check").fetchall()
            journalled = db.execute("SELECT count(*) FROM action").fetchone()[0]
        if integrity != [("ok",)]:
            failures.append("the journal is damaged: %r" % integrity[:5])
        reports = b""
        for name in os.listdir(directory):
            if name.startswith("sanitizers"):
                with open(os.path.join(directory, name), "rb") as log:
                    reports += log.read()
        if any(mark in reports for mark in SANITIZER_MARKS):
            failures.append("sanitizer report:\n" + reports.decode("latin-1")[:20000])

    print("soak: %d actions in %.0f s (%d pastes of an unchanged clipboard); the journal: %d actions, "
          "integrity %s" % (soak.actions, args.seconds, soak.clipboard_misses, journalled,
                            "ok" if integrity == [("ok",)] else "damaged"))
    print("soak: resident MiB over the run: " + memory_curve(samples))
    print("soak: at most %d threads" % most_threads)
    stretch = [kib for at, kib in samples if at >= args.seconds / 3]
    if len(stretch) >= 10:
        # Thirds of the stretch, judged by their floors: the pictures on show
        # come and go and lift the curve for a while, a leak lifts the floor.
        window = len(stretch) // 3
        growth = min(stretch[-window:]) - min(stretch[:window])
        print("soak: growth over the last two thirds: %.1f MiB" % (growth / 1024))
        if growth >= args.growth_limit * 1024 and args.memory == "judge":
            failures.append("resident memory grew by %.1f MiB over the last two thirds" % (growth / 1024))
    else:
        failures.append("too few memory samples (%d)" % len(stretch))
    for failure in failures:
        print("soak: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
