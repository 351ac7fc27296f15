#!/usr/bin/python3
"""soak - the real gallery, built with sanitizers, driven at random.

usage: soak.py [--seconds N] [--seed N] [--genome-size N] [--memory judge|report] FLORAMA

FLORAMA is built with ASan and UBSan, or with TSan. Starts it in a private
Xvfb (florama_e2e from tests/e2e) and, for N seconds, does what a restless
person would: clicks cells, opens and closes the zoom, presses the cell keys and random others, and pastes clipboards of
every kind: genomes, garbage with NUL bytes, raw texts, and now and then 2 or
8 MB that the program must refuse. Resident memory is sampled all along.

Passes when, at the end, the program is alive and still answers (a copy
reaches the clipboard), the sanitizers reported nothing (the program is then
closed through its window so LeakSanitizer has its say), and resident memory
was flat over the last two thirds of the run: the lowest sample of the last
third of that stretch is less than 5 MB above the lowest of its first third. Prints the
seed, the number of actions and the memory curve.
"""

import argparse
import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from florama_e2e import GALLERY_TITLE, ZOOM_TITLE, Florama, XServer, wait_for  # noqa: E402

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
# Keys a person might press over a cell besides the commands.
OTHER_KEYS = ["Escape", "Return", "space", "a", "z", "Tab", "F1", "Delete", "ctrl+c", "ctrl+v", "shift+s"]


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Soak:
    def __init__(self, server, program, rng, genome_size):
        self.server = server
        self.program = program
        self.rng = rng
        self.genome_size = genome_size
        self.actions = 0
        self.clipboard_misses = 0

    def gallery_point(self):
        x, y, width, height = self.server.gallery()
        return x + self.rng.randrange(width), y + self.rng.randrange(height)

    def zoom_point(self):
        zoom = self.server.windows().get(ZOOM_TITLE)
        if zoom is None:
            return None
        x, y, width, height = zoom
        return x + self.rng.randrange(width), y + self.rng.randrange(height)

    def clipboard_payload(self):
        kind = self.rng.randrange(100)
        if kind < 35:  # a genome as the copy command writes it
            return b"@" + bytes(self.rng.choices(TEXT_ALPHABET, k=self.rng.randrange(self.genome_size)))
        if kind < 60:  # a raw genome text
            return bytes(self.rng.choices(SYMBOLS, k=self.rng.randrange(1, self.genome_size)))
        if kind < 85:  # garbage, NUL bytes included
            return self.rng.randbytes(self.rng.randrange(1, self.genome_size * 14))
        if kind < 95:  # a long raw text the owner still sends in one piece
            return b"|" * self.rng.randrange(16 * 1024, 64 * 1024)
        return b"@" + b"4" * (self.rng.choice((2, 8)) * MB)  # refused: sent in increments

    def act(self):
        """One random action; the zoom window, when shown, takes the input."""
        roll = self.rng.randrange(100)
        zoom = self.zoom_point()
        if zoom is not None:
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

    def answers(self):
        """True when a copy command still reaches the clipboard."""
        zoom = self.zoom_point()
        if zoom is not None:
            self.server.click(*zoom)
            wait_for(lambda: self.zoom_point() is None, timeout=600, what="the zoom to close")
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
    args = parser.parse_args()
    florama_e2e.FLORAMA = os.path.abspath(args.florama)
    rng = random.Random(args.seed)
    print("soak: %s for %g s, seed %d" % (args.florama, args.seconds, args.seed), flush=True)

    failures = []
    with tempfile.TemporaryDirectory(prefix="florama-soak-") as directory:
        with open(os.path.join(directory, "prefs.txt"), "w") as prefs:
            prefs.write(PREFS)
        with open(os.path.join(directory, "datafile"), "wb") as datafile:
            datafile.write(b"@OA4AMFAN\nr*|*[+*]\n\x00*|**\r\n")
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
        program = Florama(server, directory)
        soak = Soak(server, program, rng, args.genome_size)
        samples = []
        start = time.monotonic()
        next_sample = start
        try:
            while time.monotonic() - start < args.seconds:
                if not program.alive():
                    failures.append("florama ended with status %s" % program.process.returncode)
                    break
                now = time.monotonic()
                if now >= next_sample:
                    samples.append((now - start, resident_kib(program.process.pid)))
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
            program.stop()
            server.close()
        reports = b""
        for name in os.listdir(directory):
            if name.startswith("sanitizers"):
                with open(os.path.join(directory, name), "rb") as log:
                    reports += log.read()
        if any(mark in reports for mark in SANITIZER_MARKS):
            failures.append("sanitizer report:\n" + reports.decode("latin-1")[:20000])

    print("soak: %d actions in %.0f s (%d pastes of an unchanged clipboard)" %
          (soak.actions, args.seconds, soak.clipboard_misses))
    print("soak: resident MiB over the run: " + memory_curve(samples))
    stretch = [kib for at, kib in samples if at >= args.seconds / 3]
    if len(stretch) >= 10:
        # Thirds of the stretch, judged by their floors: the pictures on show
        # come and go and lift the curve for a while, a leak lifts the floor.
        window = len(stretch) // 3
        growth = min(stretch[-window:]) - min(stretch[:window])
        print("soak: growth over the last two thirds: %.1f MiB" % (growth / 1024))
        if growth >= GROWTH_LIMIT_KIB and args.memory == "judge":
            failures.append("resident memory grew by %.1f MiB over the last two thirds" % (growth / 1024))
    else:
        failures.append("too few memory samples (%d)" % len(stretch))
    for failure in failures:
        print("soak: FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
