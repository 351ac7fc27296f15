#!/usr/bin/env python3
"""Hostile genomes: florama-tool on the worst inputs a genome file, a paste or
the command line can bring, up to 16 MiB each.

usage: hostile_genome_test.py FLORAMA_TOOL [CASE...]

Every case renders (or breeds) one genome given with --file, and must end by
itself with exit status 0, a whole picture, and a peak resident memory of at
most 1 GiB. A run is killed after a generous deadline, so a hang fails the
case instead of the whole test run. The peak memory and time of each case are
printed, to follow how close the engine runs to its bounds.
"""

import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

MIB = 1024 * 1024
GENOME_SIZE = 16 * MIB
MEMORY_LIMIT_KIB = 1024 * 1024
DEADLINE_SECONDS = 600  # catches a hang; ASan builds are several times slower
SIZE = (400, 400)

TOOL = None


def filled(prefix, unit, suffix=b"", size=GENOME_SIZE):
    """prefix + unit repeated + suffix, exactly `size` bytes."""
    body = size - len(prefix) - len(suffix)
    return prefix + (unit * (body // len(unit) + 1))[:body] + suffix


def twice(text):
    """A genome whose expansion is `text` twice: the rule x -> text, applied to
    the two "x" of the genome, while nothing else has a rule. Past the length
    limit, that first generation is the last."""
    return b"x|x" + text


def branch_bomb():
    # Rules A -> 8 Mi "[" and B -> 8 Mi "]", then four A and four B: the
    # first generation passes the expansion cap and is cut to 64 MiB of
    # branches that are popped later, so the branch stack fills to its limit.
    n = 8 * MIB - 16
    return b"A" + b"[" * n + b"|B" + b"]" * n + b"|" + b"AAAABBBB"


def popped_pairs():
    # "[" x 4 Mi then "]" x 4 Mi, over and over: millions of branches opened
    # and closed, nested four million deep.
    n = 4 * MIB
    return (b"A" + b"[" * n + b"|B" + b"]" * n + b"|" + b"AB" * (2 * MIB))[:GENOME_SIZE]


def thick_pile():
    # 20 M strokes back and forth over one segment, each as thick as it is
    # long, so that each covers half the picture: Y sets up half turns and
    # the thickest lines, and the 40000 Z that it leaves become 499 strokes
    # each in the generation that passes the star limit.
    return b"Y|<<|++|((|Y<<<+" + b"(" * 15 + b"Z" * 20000 + b"|Z" + b"*$" * 499


# name -> (command, genome maker). Commands are florama-tool's; "render"
# paints a SIZE cell to a PPM file; "animate" writes its growth by strokes to
# a WebP, "animate-generations" its growth by generations to a GIF, both of
# SIZE.
CASES = {
    # The rule for "*" is the whole 16 MiB: generation 1 would be 16 Ki
    # copies of it and is cut at the expansion cap, with 64 Ki strokes left.
    "huge star rule": ("render", lambda: filled(b"*|*", b"%" * 1023 + b"*")),
    "huge rule for a symbol that draws nothing": ("render", lambda: filled(b"*|*", b"%")),
    # Rule "[" -> 16 Mi "[": 64 MiB of branches that are never closed.
    "64 MiB of unclosed [": ("render", lambda: filled(b"[|[", b"[")),
    "32 MiB of ] on an empty stack": ("render", lambda: twice(filled(b"", b"]", b"*", GENOME_SIZE - 3))),
    "branch stack at its limit": ("render", branch_bomb),
    "millions of popped branches": ("render", popped_pairs),
    "70000 { before a stroke": ("render", lambda: twice(b"{" * 70000 + b"*")),
    "70000 } before a stroke": ("render", lambda: twice(b"}" * 70000 + b"*")),
    "70000 ) before a stroke": ("render", lambda: twice(b")" * 70000 + b"*")),
    "70000 ( before a stroke": ("render", lambda: twice(b"(" * 70000 + b"*")),
    "70000 > before a turn": ("render", lambda: twice(b">" * 70000 + b"+$**")),
    "16 Mi { before a stroke": ("render", lambda: twice(filled(b"", b"{", b"*", GENOME_SIZE - 3))),
    "16 Mi ) before a stroke": ("render", lambda: twice(filled(b"", b")", b"*", GENOME_SIZE - 3))),
    "16 Mi colour counter steps": ("render", lambda: twice(filled(b"", b"ar", b"*", GENOME_SIZE - 3))),
    "16 MiB of NUL": ("render", lambda: bytes(GENOME_SIZE)),
    "a NUL rule of 16 MiB": ("render", lambda: filled(b"\0|", b"\0")),
    "16 MiB of |": ("render", lambda: b"|" * GENOME_SIZE),
    "16 MiB of random bytes": ("render", lambda: random.Random(5).randbytes(GENOME_SIZE)),
    "16 MiB of random symbols": (
        "render", lambda: bytes(random.Random(7).choices(b"*%$!-+{}()<>[]rgbRGB0123456789|aAOID", k=GENOME_SIZE))),
    "16 MiB encoded, with garbage": (
        "render", lambda: b"@" + bytes(random.Random(9).choices(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789a \r\n\0",
                                                                k=GENOME_SIZE - 1))),
    "20 M thick strokes piled up": ("render", thick_pile),
    # "*" -> "*": the genome itself is the picture, 16 Mi strokes in a row.
    "16 Mi strokes along one line": ("render", lambda: filled(b"*|", b"*")),
    "growth of 20 M thick strokes piled up": ("animate", thick_pile),
    "growth of 16 Mi strokes along one line": ("animate", lambda: filled(b"*|", b"*")),
    "generations of the huge star rule": ("animate-generations", lambda: filled(b"*|*", b"%" * 1023 + b"*")),
    "generations of 16 MiB of random symbols": (
        "animate-generations",
        lambda: bytes(random.Random(7).choices(b"*%$!-+{}()<>[]rgbRGB0123456789|aAOID", k=GENOME_SIZE))),
    "breeding 16 MiB of random bytes": ("breed", lambda: random.Random(11).randbytes(GENOME_SIZE)),
    "breeding the branch bomb": ("breed", branch_bomb),
}


# Runs in a fresh interpreter between this script and the tool. A child
# counts the memory of the process it was forked from (and with vfork, that
# process's peak) in its own peak, so the tool must be started by a process
# that never held a genome: this small one.
MEASURE = """
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
print(os.waitstatus_to_exitcode(status), usage.ru_maxrss)
"""


def run_measured(arguments, deadline):
    """Runs a command; returns (exit status, peak RSS in KiB, seconds).
    Kills it and returns status None past the deadline."""
    start = time.monotonic()
    measurer = subprocess.Popen([sys.executable, "-c", MEASURE] + arguments, stdout=subprocess.PIPE,
                                start_new_session=True)
    try:
        report, _ = measurer.communicate(timeout=deadline)
    except subprocess.TimeoutExpired:
        os.killpg(measurer.pid, signal.SIGKILL)
        measurer.communicate()
        return None, 0, time.monotonic() - start
    status, peak_kib = (int(field) for field in report.split())
    return status, peak_kib, time.monotonic() - start


class HostileGenomes(unittest.TestCase):
    names = list(CASES)

    def test_bounded(self):
        with tempfile.TemporaryDirectory() as work:
            genome_path = os.path.join(work, "genome")
            picture_path = os.path.join(work, "picture.ppm")
            for name in self.names:
                command, make_genome = CASES[name]
                with self.subTest(name):
                    with open(genome_path, "wb") as out:
                        out.write(make_genome())
                    animation_path = os.path.join(work, "growth.webp" if command == "animate" else "growth.gif")
                    for previous in [picture_path, animation_path]:
                        if os.path.exists(previous):
                            os.remove(previous)
                    if command == "render":
                        arguments = [TOOL, "render", "--size", "%dx%d" % SIZE, "--output", picture_path,
                                     "--file", genome_path]
                    elif command.startswith("animate"):
                        by = "generations" if command == "animate-generations" else "strokes"
                        arguments = [TOOL, "animate", "--by", by, "--size", "%dx%d" % SIZE, "--output",
                                     animation_path, "--file", genome_path]
                    else:
                        arguments = [TOOL, "breed", "--seed", "1", "--file", genome_path]
                    status, peak_kib, seconds = run_measured(arguments, DEADLINE_SECONDS)
                    print("%-40s %7.1f MiB %6.2f s" % (name, peak_kib / 1024, seconds), flush=True)
                    self.assertIsNotNone(status, "still running after %d s" % DEADLINE_SECONDS)
                    self.assertEqual(status, 0)
                    self.assertLessEqual(peak_kib, MEMORY_LIMIT_KIB, "peak resident memory over 1 GiB")
                    if command.startswith("animate"):
                        self.assertTrue(os.path.exists(animation_path))
                    if command == "render":
                        header = b"P6 %d %d 255 " % SIZE
                        self.assertEqual(os.path.getsize(picture_path), len(header) + SIZE[0] * SIZE[1] * 3)


if __name__ == "__main__":
    TOOL = sys.argv[1]
    if len(sys.argv) > 2:
        HostileGenomes.names = sys.argv[2:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
