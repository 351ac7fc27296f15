"""Shaping pictures on the 1920 x 1040 screen (8 x 4 cells of 238 in a
1904 x 952 gallery at (8, 44)): the mutation's focus (F) and the genome
editor (Return), generations of chosen parents (M, O), Ctrl+Z and its redo, Delete and
Shift+Delete over the pool, and the starter
collection's calm start."""

import subprocess
import time
import unittest

from florama_e2e import FLORAMA_TOOL, GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, render_genome, wait_for
from test_breeding import ZOOM, Breeding, cell_centre

EDITOR_TITLE = "Florama - Edit genome"
TREE = b"2-$+((|[[|]]|++|--|$$|>>|((|rrr|bbb|**|1[*[+$-1][-$+1]*1]|99999999"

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

    def zoom_shows(self, genome, what):
        picture = render_genome(genome, ZOOM[2]).pixels
        wait_for(lambda: self.server.screenshot().crop(*ZOOM).pixels == picture, timeout=20, what=what)

    def open_editor(self, cell):
        self.server.key(*cell_centre(*cell), "Return")
        editor = wait_for(lambda: self.server.windows().get(EDITOR_TITLE), what="the editor")
        self.assertEqual(self.server.windows().get(ZOOM_TITLE), ZOOM)
        self.assertGreaterEqual(editor[0], ZOOM[0] + ZOOM[2])  # beside the zoom, not over it
        self.assertEqual((editor[1], editor[3]), (ZOOM[1], ZOOM[3]))
        return editor[0] + editor[2] // 2, editor[1] + 100

    def test_editor_redraws_as_typed_applies_and_cancels(self):
        self.start_paused()
        cell = (2, 2)
        self.paste(cell, TREE)
        inside = self.open_editor(cell)
        self.zoom_shows(TREE, "the zoom of the tree")
        # A new last line is a new rule: red up, each generation.
        self.server.key(*inside, "ctrl+End", "Return", "R", "R")
        redder = TREE + b"|RR"
        self.zoom_shows(redder, "the zoom redrawn as typed")
        self.server.key(*inside, "Escape")
        wait_for(lambda: EDITOR_TITLE not in self.server.windows(), what="the editor to close")
        self.zoom_shows(TREE, "the zoom as it was")
        self.assertEqual(self.genome_of(*cell), TREE)

        # Applied: the cell takes it, as an edit U takes back.
        self.server.click(*ZOOM[:2])
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to close")
        inside = self.open_editor(cell)
        # Ctrl+Z takes back the last change, also after an earlier editing.
        self.server.key(*inside, "ctrl+End", "Return", "R", "R", "X")
        self.zoom_shows(redder + b"X", "the zoom with a symbol more")
        self.server.key(*inside, "ctrl+z")
        self.zoom_shows(redder, "the zoom with the symbol taken back")
        self.server.key(*inside, "ctrl+Return")
        wait_for(lambda: EDITOR_TITLE not in self.server.windows(), what="the editor to close")
        self.zoom_shows(redder, "the zoom of the edit")
        self.server.click(*ZOOM[:2])
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to close")
        self.assertEqual(self.genome_of(*cell), redder)
        self.server.key(*cell_centre(*cell), "u")
        wait_for(lambda: self.genome_of(*cell) == TREE, what="the edit undone")

    def test_mate_and_children_of_one(self):
        self.start_paused(pool=3)
        strokes, turns = b"*" * 30, b"+" * 30
        self.paste((0, 1), strokes)
        self.paste((2, 5), turns)
        watched = [(0, 0), (1, 1), (1, 7), (3, 3), (3, 6)]
        self.server.click(*cell_centre(0, 1))
        before = self.genomes(watched)
        self.server.key(*cell_centre(2, 5), "m")
        children = wait_for(lambda: (lambda now: all(now[c] != before[c] for c in watched) and now)(
            self.genomes(watched)), timeout=60, what="the mated generation")
        # Crossed: made of both parents' symbols, and at least one child has both.
        for child in children.values():
            self.assertLessEqual(len(child.translate(None, b"*+")), 2, child)
        self.assertTrue(any(b"*" in child and b"+" in child for child in children.values()))
        self.assertEqual(self.genome_of(0, 1), strokes)  # the parents stay
        self.assertEqual(self.genome_of(2, 5), turns)

        self.server.key(*cell_centre(2, 5), "o")
        children = wait_for(lambda: (lambda now: all(now[c] != children[c] for c in watched) and now)(
            self.genomes(watched)), timeout=60, what="the generation of one")
        for child in children.values():
            self.assertLessEqual(child.count(b"*"), 2, child)
        self.assertEqual(self.genome_of(2, 5), turns)

    def test_ctrl_z_takes_a_generation_back_and_redo_brings_it_again(self):
        self.start_paused(pool=3)
        watched = [(0, 0), (1, 4), (3, 7)]
        before = self.genomes(watched)
        self.server.key(*cell_centre(0, 0), "n")
        after = wait_for(lambda: (lambda now: all(now[c] != before[c] for c in watched) and now)(
            self.genomes(watched)), timeout=60, what="the generation")
        for key, expected in (("ctrl+z", before), ("ctrl+shift+z", after), ("ctrl+z", before), ("ctrl+y", after)):
            with self.subTest(key=key):
                self.server.key(*cell_centre(2, 2), key)
                wait_for(lambda: self.genomes(watched) == expected, timeout=30, what="the gallery after " + key)

    def test_delete_steers_the_pool(self):
        self.start_paused(pool=3)  # the pool: three of the random genomes the gallery starts with
        framed = (1, 2)
        frame = (8 + framed[1] * 238 + 1, 44 + framed[0] * 238 + 1)
        self.server.click(*cell_centre(*framed))
        self.title_becomes(GALLERY_TITLE + "  -  parents 3 of 3, 2 from the file (paused)")
        wait_for(lambda: self.server.pixel(*frame) == (100, 150, 100), what="the frame")
        self.server.key(*cell_centre(*framed), "Delete")
        self.title_becomes(GALLERY_TITLE + "  -  parents 2 of 3, 2 from the file (paused)")
        self.assertNotEqual(self.server.pixel(*frame), (100, 150, 100))
        self.server.click(*cell_centre(3, 7))
        self.server.key(*cell_centre(3, 7), "shift+Delete")
        self.title_becomes(GALLERY_TITLE + "  -  parents 1 of 3 (paused)")

    def test_starter_without_prefs_breeds_calmly(self):
        self.start(["--starter"])
        # The calm prefs.txt's 3 rows: 6 x 3 cells of 318.
        self.assertEqual(self.server.gallery(), (6, 43, 1908, 954))
        self.server.click(6 + 159, 43 + 159)
        wait_for(lambda: "parents 6 of 6" in self.server.gallery_title(), what="the calm pool of six")


if __name__ == "__main__":
    unittest.main()
