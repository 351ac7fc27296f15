"""Heavy galleries: the 63-row grid that prefs.txt asking for 100 rows gets,
a genome of 3000 turns that paints for seconds, and a 16 MiB genome. For
each, the gallery must appear, a C press over a cell must put a genome on
the clipboard (or, for the 16 MiB genome, longer than one X request
carries, say that the clipboard cannot carry it), a left click must frame
the cell, and closing the gallery
must end the program with status 0, all while the gallery paints.

How long each takes is printed (standard error) rather than asserted: the
figures depend on the machine. FLORAMA_E2E_PATIENCE (seconds, default 240)
bounds each wait. Screen 1920 x 1040."""

import os
import random
import subprocess
import sys
import time

from florama_e2e import FRAME_GREEN, GALLERY_TITLE, FloramaTestCase, wait_for

MIB = 1 << 20
SYMBOLS = b"*%$!-+{}()<>[]rgbRGB0123456789|aAOID"
# Generous: the figures are the point, and a slow program must still be
# measured rather than given up on.
PATIENCE = float(os.environ.get("FLORAMA_E2E_PATIENCE", "240"))


def turns_genome():
    return b"*|" + b"*+$*-$" * 3000 + b"\n"


def sixteen_mib_genome():
    return bytes(random.Random(5).choices(SYMBOLS, k=16 * MIB)) + b"\n"


class HeavyGalleries(FloramaTestCase):

    def copied_genome(self, before):
        """True once the C press has made florama the clipboard's owner and
        the clipboard gives an encoded genome."""
        if self.server.clipboard_owner() in (before, 0):
            return False
        try:
            return (self.server.clipboard() or b"").startswith(b"@")
        except subprocess.TimeoutExpired:
            return False

    def timed(self, name, what, action, condition, interval):
        """Seconds from action() until condition() holds, printed."""
        started = time.monotonic()
        action()
        try:
            wait_for(condition, timeout=PATIENCE, interval=interval, what=what)
        except AssertionError:
            print("%s: %s after more than %.0f s" % (name, what, PATIENCE), file=sys.stderr)
            raise
        seconds = time.monotonic() - started
        print("%s: %s after %.3f s" % (name, what, seconds), file=sys.stderr)
        return seconds

    def measure(self, name, prefs="5 4 0 0.2\n", genome_file=None, carried=True):
        if genome_file is not None:
            self.write("datafile", genome_file)
        try:
            program = self.start(prefs=prefs, window_timeout=PATIENCE)
        except AssertionError:
            print("%s: the window after more than %.0f s" % (name, PATIENCE), file=sys.stderr)
            raise
        print("%s: the window after %.3f s" % (name, program.startup_seconds), file=sys.stderr)
        x, y, width, height = program.gallery
        cell = height // min(int(prefs.split()[1]), 63)
        # The second cell, so the pointer does not rest where the first
        # replacement lands on every run.
        self.server.set_clipboard(b"not a genome")
        before = self.server.clipboard_owner()
        copy_at = (x + cell + cell // 2, y + cell // 2)
        if carried:
            self.timed(name, "the copied genome", lambda: self.server.key(*copy_at, "c"),
                       lambda: self.copied_genome(before), 0.005)
        else:
            self.timed(name, "the word that the clipboard cannot carry it", lambda: self.server.key(*copy_at, "c"),
                       lambda: "the clipboard cannot carry this genome" in (self.server.gallery_title() or ""),
                       0.005)
            self.assertEqual(self.server.clipboard_owner(), before)
        # A frame lasts until the cell is bred anew: the next cell is tried
        # when a replacement took it away before it was seen.
        for column in range(2, width // cell):
            frame_x = x + column * cell
            try:
                self.timed(name, "the frame", lambda: self.server.click(frame_x + cell // 2, y + cell // 2),
                           lambda: self.server.pixel(frame_x + 1, y + 1) == FRAME_GREEN, 0.002)
                break
            except AssertionError:
                continue
        else:
            self.fail("no cell showed its frame")
        self.assertTrue(program.alive())
        self.timed(name, "the end of the process", lambda: self.server.close_window(GALLERY_TITLE),
                   lambda: program.process.poll() is not None, 0.005)
        self.assertEqual(program.process.returncode, 0)

    def test_clamped_grid(self):
        self.measure("100 rows (63 shown)", prefs="5 100 0 0.2\n")

    def test_three_thousand_turns(self):
        self.measure("3000 turns", genome_file=turns_genome())

    def test_sixteen_mib_genome(self):
        self.measure("16 MiB genome", genome_file=sixteen_mib_genome(), carried=False)
