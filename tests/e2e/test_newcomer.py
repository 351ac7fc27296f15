"""What a newcomer and a sharer meet, on the 1920 x 1040 screen (8 x 4 cells
of 238 in a 1904 x 952 gallery at (8, 44)): the keys window (F1, ?), the
parents in the title, N keeping the parents framed, picture files taken as
genomes (a start from a PNG, V with a file URI), Escape back from an
ancestry, and SIGTERM closing as the window does."""

import os
import signal
import sqlite3
import subprocess
import time
import unittest

from florama_e2e import FLORAMA_TOOL, GALLERY_TITLE, KEYS_TITLE, FloramaTestCase, render_genome, wait_for

GALLERY_X, GALLERY_Y, CELL, COLUMNS, ROWS = 8, 44, 238, 8, 4
CALM_PREFS = "5 4 3 100000\n"  # after the first step nothing changes by itself
PAUSED = GALLERY_TITLE + " (paused)"
TREE = "2-$+((|[[|]]|++|--|$$|>>|((|rrr|bbb|**|1[*[+$-1][-$+1]*1]|99999999"


def cell_centre(index):
    row, column = divmod(index, COLUMNS)
    return GALLERY_X + column * CELL + CELL // 2, GALLERY_Y + row * CELL + CELL // 2


class Newcomer(FloramaTestCase):
    screen = (1920, 1040)

    def cell_image(self, index, shot=None):
        row, column = divmod(index, COLUMNS)
        return (shot or self.server.screenshot()).crop(GALLERY_X + column * CELL, GALLERY_Y + row * CELL, CELL, CELL)

    def cells(self):
        shot = self.server.screenshot()
        return [self.cell_image(i, shot).pixels for i in range(COLUMNS * ROWS)]

    def settled(self):
        previous = [None]

        def same():
            time.sleep(0.3)
            shot, previous[0] = self.cells(), previous[0]
            agreed, previous[0] = shot == previous[0], shot
            return agreed and shot
        return wait_for(same, what="the gallery to settle")

    def test_f1_and_question_mark_show_the_keys(self):
        self.start(prefs=CALM_PREFS)
        for key in ("F1", "question"):
            with self.subTest(key):
                self.server.key(*cell_centre(3), key)
                wait_for(lambda: KEYS_TITLE in self.server.windows(), what="the keys window")
                self.server.key(*cell_centre(3), "x")  # any key closes it
                wait_for(lambda: KEYS_TITLE not in self.server.windows(), what="the keys window to close")

    def test_the_title_names_the_parents_and_n_keeps_them(self):
        self.start(prefs=CALM_PREFS)
        self.settled()
        self.server.key(*cell_centre(0), "p")
        self.title_becomes(PAUSED)
        parents = [5, 6]
        for index in parents:
            self.server.click(*cell_centre(index))
        self.title_becomes(GALLERY_TITLE + "  -  parents 3 of 3, 1 from the file (paused)")
        before = self.settled()
        self.server.key(*cell_centre(0), "n")
        wait_for(lambda: sum(a != b for a, b in zip(self.cells(), before)) >= 20, timeout=90, what="a generation")
        after = self.settled()
        for index in parents:
            self.assertEqual(after[index], before[index], index)

    def test_a_picture_file_is_a_genome_file_and_a_paste(self):
        picture = os.path.join(self.directory, "tree.png")
        subprocess.run([FLORAMA_TOOL, "render", "--size", "64x64", "--output", picture, "--", TREE], check=True)
        tree = render_genome(TREE, CELL)
        self.start(["tree.png"], prefs=CALM_PREFS)
        self.server.key(*cell_centre(0), "p")
        self.title_becomes(PAUSED)
        wait_for(lambda: sum(cell == tree.pixels for cell in self.cells()) >= COLUMNS * ROWS - 1,
                 what="the tree in every cell but the one the first step bred")
        # The pasted picture must replace another one: the cell the first
        # step bred, or, when the pause came first, a cell given one stroke.
        target = next((i for i, cell in enumerate(self.cells()) if cell != tree.pixels), None)
        if target is None:
            target = 1
            self.server.set_clipboard(b"*")
            self.server.key(*cell_centre(target), "v")
            wait_for(lambda: self.cell_image(target).pixels != tree.pixels, what="one stroke in place of the tree")
        self.server.set_clipboard(("file://" + picture.replace(" ", "%20")).encode())
        self.server.key(*cell_centre(target), "v")
        self.title_becomes(GALLERY_TITLE + " (paused)  -  pasted tree.png")
        wait_for(lambda: self.cell_image(target).pixels == tree.pixels, what="the pasted tree")

    def test_a_pasted_sheet_fills_the_unlocked_cells_in_its_order(self):
        genomes = ["*", "**", "*[+*]", "*[-*]", "r*|*[+*]"]
        self.write("sheet-genomes", "".join(genome + "\n" for genome in genomes))
        sheet = os.path.join(self.directory, "sheet.png")
        subprocess.run([FLORAMA_TOOL, "sheet", "--cell", "16", "--output", sheet,
                        os.path.join(self.directory, "sheet-genomes")], check=True)
        self.start(prefs=CALM_PREFS)
        self.server.key(*cell_centre(0), "p")
        self.title_becomes(PAUSED)
        locked = [2, 4]
        for index in locked:
            self.server.key(*cell_centre(index), "l")
        wait_for(lambda: "locked" in (self.server.gallery_title() or ""), what="the lock")
        before = self.settled()
        self.server.set_clipboard(("file://" + sheet).encode())
        self.server.key(*cell_centre(1), "v")
        expected = {index: render_genome(genome, CELL).pixels for index, genome in zip([1, 3, 5, 6, 7], genomes)}
        wait_for(lambda: all(self.cells()[index] == pixels for index, pixels in expected.items()),
                 what="the sheet's genomes in cells 1, 3, 5, 6 and 7")
        after = self.cells()
        for index in locked + [0, 8]:
            self.assertEqual(after[index], before[index], index)

    def test_a_pasted_fifo_never_freezes_the_gallery(self):
        fifo = os.path.join(self.directory, "endless.png")
        os.mkfifo(fifo)
        self.start(prefs=CALM_PREFS)
        self.server.key(*cell_centre(0), "p")
        self.title_becomes(PAUSED)
        self.server.set_clipboard(("file://" + fifo).encode())
        self.server.key(*cell_centre(3), "v")
        # No writer ever opens the FIFO; the next paste lands all the same.
        self.server.set_clipboard(TREE.encode())
        self.server.key(*cell_centre(4), "v")
        tree = render_genome(TREE, CELL).pixels
        wait_for(lambda: self.cells()[4] == tree, what="the tree pasted after the FIFO")

    def test_escape_brings_the_gallery_back_from_an_ancestry(self):
        self.start(["--journal", "journal.sqlite"], prefs=CALM_PREFS)
        self.settled()
        self.server.key(*cell_centre(0), "p")
        self.title_becomes(PAUSED)
        self.server.key(*cell_centre(9), "l")
        before = self.settled()
        # The cell the first step bred has a parent: its ancestry has two lines.
        self.server.key(*cell_centre(1), "a")
        wait_for(lambda: "ancestors of" in self.server.gallery_title(), what="the ancestry")
        during = self.settled()
        self.assertEqual(during[9], before[9])  # the locked cell keeps its picture
        self.server.key(*cell_centre(1), "Escape")
        self.title_becomes(PAUSED)
        self.assertEqual(self.settled(), before)

    def test_sigterm_saves_and_ends_the_session(self):
        program = self.start(["--journal", "journal.sqlite"], prefs=CALM_PREFS)
        self.settled()
        self.server.key(*cell_centre(4), "l")
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.process.wait(timeout=20), 0)
        with sqlite3.connect(os.path.join(self.directory, "journal.sqlite")) as db:
            self.assertEqual(db.execute("SELECT ended IS NOT NULL FROM session").fetchall(), [(1,)])
            self.assertEqual(db.execute("SELECT kind FROM action").fetchall(), [("lock",)])
            self.assertGreater(db.execute("SELECT count(*) FROM resume").fetchone()[0], 0)


if __name__ == "__main__":
    unittest.main()
