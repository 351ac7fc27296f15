"""Breeding with intent on the 1920 x 1040 screen (8 x 4 cells of 238 in a
1904 x 952 gallery at (8, 44)): generations on demand (N), locks (L), the
strength and pace keys (- + = [ ]), and what the commands show: a message in
the title and a flash of the cell."""

import os
import time
import unittest

from florama_e2e import GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, render_genome, wait_for

GALLERY_X, GALLERY_Y, CELL, COLUMNS, ROWS = 8, 44, 238, 8, 4
ZOOM = (484, 44, 952, 952)
ZOOM_CENTRE = (ZOOM[0] + ZOOM[2] // 2, ZOOM[1] + ZOOM[3] // 2)
CELLS = [(row, column) for row in range(ROWS) for column in range(COLUMNS)]
AMBER = (255, 222, 137)  # white under the flash of a command done
RED = (242, 147, 147)    # white under the flash of a command that failed
BADGE = 40               # the padlock's badge on a cell of 238 lies in this top right square


def cell_centre(row, column):
    return GALLERY_X + column * CELL + CELL // 2, GALLERY_Y + row * CELL + CELL // 2


class Breeding(FloramaTestCase):
    screen = (1920, 1040)

    def start_calm(self, cycle_time="100000"):
        program = self.start(prefs="5 4 3 %s\n" % cycle_time)
        self.settled()
        return program

    def cell_image(self, row, column, shot=None):
        shot = shot or self.server.screenshot()
        return shot.crop(GALLERY_X + column * CELL, GALLERY_Y + row * CELL, CELL, CELL)

    def cells(self, shot=None):
        shot = shot or self.server.screenshot()
        return {cell: self.cell_image(*cell, shot).pixels for cell in CELLS}

    def settled(self):
        """The cells, once two screenshots 0.3 s apart agree."""
        previous = [self.cells()]

        def unchanged():
            time.sleep(0.3)
            current = self.cells()
            same, previous[0] = current == previous[0], current
            return same and current
        return wait_for(unchanged, what="the gallery to settle")

    def genome_of(self, row, column):
        self.server.set_clipboard(b"placeholder")
        self.server.key(*cell_centre(row, column), "c")
        return wait_for(lambda: (self.server.clipboard() or b"").startswith(b"@") and self.server.clipboard(),
                        what="the copied genome").decode()

    def test_generations_on_demand_pass_by_locked_cells(self):
        self.start_calm()
        self.server.key(*cell_centre(0, 0), "p")
        self.title_becomes(GALLERY_TITLE + " (paused)")
        locked = [(1, 2), (3, 7)]
        flower = render_genome("r*|*[+*]", CELL)
        self.server.set_clipboard(b"@OA4AMFAN")
        for cell in locked:
            self.server.key(*cell_centre(*cell), "l")
            self.server.key(*cell_centre(*cell), "v")  # a paste keeps the lock
        # The marker: a badge in the top right corner, on the window only.
        outside = [(x, y) for x in range(CELL) for y in range(0, CELL, 3) if x < CELL - BADGE or y >= BADGE]
        badge = [(x, y) for x in range(CELL - BADGE, CELL) for y in range(BADGE)]
        def shows_flower_and_badge(image):
            return (all(image.pixel(x, y) == flower.pixel(x, y) for x, y in outside) and
                    (30, 50, 150) in {image.pixel(x, y) for x, y in badge})
        for cell in locked:
            wait_for(lambda: shows_flower_and_badge(self.cell_image(*cell)), timeout=10,
                     what="the flower pasted under the padlock, its flash over")
        self.assertNotIn((30, 50, 150), {flower.pixel(x, y) for x, y in badge})
        self.title_becomes(GALLERY_TITLE + " (paused)", timeout=10)  # "pasted" gone again
        before = self.settled()

        # Every free cell gets a child; a child may look like the picture it
        # replaces (two blank ones, say), so most cells, not all, must change.
        self.server.key(*cell_centre(0, 0), "n")
        changed = lambda: sum(self.cells()[c] != before[c] for c in CELLS)
        wait_for(lambda: changed() >= 20, timeout=90, what="a generation")
        after = self.settled()
        for cell in locked:
            self.assertEqual(after[cell], before[cell], cell)
        self.title_becomes(GALLERY_TITLE + " (paused)")
        time.sleep(1)  # nothing to wait for: a second generation must not come
        self.assertEqual(self.cells(), after)  # still paused: one generation, no more

        # Unlocked, the cells take part again: no child of the pool's random
        # genomes draws the flower.
        for cell in locked:
            self.server.key(*cell_centre(*cell), "L")
        self.title_becomes(GALLERY_TITLE + " (paused)", timeout=10)
        self.server.key(*cell_centre(0, 0), "n")
        wait_for(lambda: all(self.cell_image(*c).pixels != flower.pixels for c in locked), timeout=90,
                 what="the unlocked cells bred")
        self.title_becomes(GALLERY_TITLE + " (paused)")

    def test_strength_and_pace_keys(self):
        self.start_calm("1000")
        keys = [
            ("equal", "  -  edits 4"),
            ("plus", "  -  edits 8"),
            ("minus", "  -  edits 4"),
            ("minus", ""),
            ("minus", "  -  edits 1"),
            ("minus", "  -  edits 1"),
            ("plus", ""),
            ("bracketleft", "  -  cycle 2000 s"),
            ("bracketright", ""),
            ("bracketright", "  -  cycle 500 s"),
            ("bracketleft", ""),
        ]
        for key, told in keys:
            with self.subTest(key=key, told=told):
                self.server.key(*cell_centre(2, 2), key)
                self.title_becomes(GALLERY_TITLE + told, timeout=10)

        # At 1000 s a pass, a cell changes every 31 s; ten presses of ] make
        # it a pass a second.
        still = self.settled()
        for _ in range(10):
            self.server.key(*cell_centre(2, 2), "bracketright")
        wait_for(lambda: self.server.gallery_title().startswith(GALLERY_TITLE + "  -  cycle 0.97656"),
                 what="a pass a second in the title")
        wait_for(lambda: sum(self.cells()[c] != still[c] for c in CELLS) >= 16, timeout=30,
                 what="the gallery to breed faster")

    def test_commands_tell_what_they_did(self):
        self.write("datafile", "@A\n@A\n")
        program = self.start_calm()
        self.server.key(*cell_centre(0, 0), "p")
        self.title_becomes(GALLERY_TITLE + " (paused)")
        row, column = 2, 5
        # Whatever the first step bred here, the cell's history is used up.
        for _ in range(3):
            self.server.key(*cell_centre(row, column), "u")
        self.title_becomes(GALLERY_TITLE + " (paused)  -  nothing to undo", timeout=10)
        genome = self.genome_of(row, column)
        picture = render_genome(genome, CELL)
        white = next((x, y) for y in range(CELL // 2, CELL) for x in range(20, CELL - 20)
                     if picture.pixel(x, y) == (255, 255, 255))
        spot = (GALLERY_X + column * CELL + white[0], GALLERY_Y + row * CELL + white[1])
        wait_for(lambda: self.server.pixel(*spot) == (255, 255, 255), what="the copy's flash to end")
        self.server.set_clipboard(genome.encode())
        presses = [
            ("c", "copied", AMBER),
            ("s", "saved to datafile, line 3", AMBER),
            ("i", "saved to datafile, line 4", AMBER),
            ("v", "pasted", AMBER),
            ("u", "undone", AMBER),
            ("u", "nothing to undo", RED),
            ("l", "locked", AMBER),
            ("l", "unlocked", AMBER),
        ]
        for key, told, flash in presses:
            with self.subTest(key=key):
                self.server.key(*cell_centre(row, column), key)
                wait_for(lambda: self.server.pixel(*spot) == flash, timeout=10, what="the flash of " + key)
                self.title_becomes(GALLERY_TITLE + " (paused)  -  " + told, timeout=10)
                wait_for(lambda: self.server.pixel(*spot) == (255, 255, 255), timeout=10,
                         what="the flash of %s to end" % key)
        # The frame keeps its meaning: drawn over the flash, gone with neither.
        frame = (GALLERY_X + column * CELL + 1, GALLERY_Y + row * CELL + 1)
        self.server.click(*cell_centre(row, column))
        wait_for(lambda: self.server.pixel(*frame) == (100, 150, 100), what="the frame")
        self.server.key(*cell_centre(row, column), "c")
        wait_for(lambda: self.server.pixel(*spot) == AMBER, timeout=10, what="the flash over the frame")
        self.assertEqual(self.server.pixel(*frame), (100, 150, 100))
        clicked = GALLERY_TITLE + "  -  parents 3 of 3, 2 from the file (paused)"  # the title names the parents once clicked
        self.title_becomes(clicked, timeout=10)
        self.assertEqual(self.server.pixel(*frame), (100, 150, 100))
        self.assertEqual(self.read("datafile"), ("@A\n@A\n" + genome + "\n" + genome + "\n").encode())

        # A finished export says where it went, the size and all.
        self.server.click(*cell_centre(row, column), button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
        self.input_handled(ZOOM_CENTRE)  # the zoom takes keys
        self.answer_dialog(ZOOM_CENTRE, "e", "flower.png 64")
        self.title_becomes(clicked + "  -  exported flower.png (64 x 64)", timeout=30)
        self.assertTrue(os.path.exists(os.path.join(self.directory, "flower.png")))
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
