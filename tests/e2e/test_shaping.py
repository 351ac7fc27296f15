"""Shaping pictures on the 1920 x 1040 screen (8 x 4 cells of 238 in a
1904 x 952 gallery at (8, 44)): the mutation's focus (F)."""

import subprocess
import time
import unittest

from florama_e2e import FLORAMA_TOOL, GALLERY_TITLE, FloramaTestCase, wait_for
from test_breeding import Breeding, cell_centre

COLOUR_SYMBOLS = b"RGBArgba"
PARENT = b"A*|*[+b*][-*a]{r<*>}G"


def decoded(line):
    return subprocess.run([FLORAMA_TOOL, "decode", line], capture_output=True, check=True).stdout.rstrip(b"\n")


class Shaping(FloramaTestCase):
    screen = (1920, 1040)

    def start_paused(self, pool=1):
        """A calm gallery with a pool of `pool`, paused."""
        program = self.start(prefs="5 4 %d 100000\n" % pool)
        self.server.key(*cell_centre(0, 0), "p")
        self.title_becomes(GALLERY_TITLE + " (paused)")
        return program

    title_becomes = Breeding.title_becomes

    def genome_of(self, row, column):
        return decoded(Breeding.genome_of(self, row, column))

    def genomes(self, cells):
        return {cell: self.genome_of(*cell) for cell in cells}

    def paste(self, cell, genome):
        self.server.set_clipboard(genome)
        self.server.key(*cell_centre(*cell), "v")
        wait_for(lambda: self.genome_of(*cell) == genome, what="the pasted genome")

    def test_focus_narrows_what_a_generation_changes(self):
        self.start_paused()
        parent_cell = (1, 3)
        self.paste(parent_cell, PARENT)
        self.server.click(*cell_centre(*parent_cell))  # the pool of one holds it alone
        steps = [("colour only", lambda text: text.translate(None, COLOUR_SYMBOLS)),
                 ("shape only", lambda text: bytes(c for c in text if c in COLOUR_SYMBOLS))]
        watched = [(0, 0), (2, 6), (3, 1)]
        for told, kept in steps:
            with self.subTest(focus=told):
                self.server.key(*cell_centre(0, 0), "f")
                self.title_becomes(GALLERY_TITLE + "  -  " + told + "  -  parents 1 of 1 (paused)")
                before = self.genomes(watched)
                self.server.key(*cell_centre(0, 0), "n")
                children = wait_for(lambda: (lambda now: all(now[c] != before[c] for c in watched) and now)(
                    self.genomes(watched)), timeout=60, what="the generation")
                for cell, child in children.items():
                    self.assertNotEqual(child, PARENT, cell)
                    self.assertEqual(kept(child), kept(PARENT), cell)
        self.server.key(*cell_centre(0, 0), "f")
        self.title_becomes(GALLERY_TITLE + "  -  parents 1 of 1 (paused)")


if __name__ == "__main__":
    unittest.main()
