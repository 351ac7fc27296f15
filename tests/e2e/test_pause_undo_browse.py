"""Pause (P), undo (U, BackSpace) and browsing a genome file (florama --browse
FILE, Page Down, Page Up) in the real program. Screen 800 x 600: 6 x 4 cells
of 131 in a 786 x 524 gallery at (7, 38)."""

import time
import unittest

from florama_e2e import FRAME_GREEN, GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, render_genome, wait_for

GALLERY_X, GALLERY_Y, CELL, COLUMNS, ROWS = 7, 38, 131, 6, 4
FAST_PREFS = "5 4 3 2\n"        # a pass every 2 s: a cell about every 80 ms
CALM_PREFS = "5 4 3 100000\n"   # after the first step nothing changes by itself
FLOWER = "r*|*[+*]"
PAUSED = GALLERY_TITLE + " (paused)"


def cell_centre(index):
    row, column = divmod(index, COLUMNS)
    return GALLERY_X + column * CELL + CELL // 2, GALLERY_Y + row * CELL + CELL // 2


def shape(k):
    """A genome whose picture differs for every k from 0 to 33: a bent line
    whose red counter is 40 k."""
    return "R" * (40 * k) + "*[+$*]*"


class PauseUndoBrowse(FloramaTestCase):
    screen = (800, 600)

    def cells(self):
        shot = self.server.screenshot()
        return [shot.crop(GALLERY_X + (i % COLUMNS) * CELL, GALLERY_Y + (i // COLUMNS) * CELL, CELL, CELL).pixels
                for i in range(COLUMNS * ROWS)]

    def settled_cells(self):
        """The cells once two screenshots 0.3 s apart agree."""
        previous = [None]

        def same():
            time.sleep(0.3)
            current = self.cells()
            agreed, previous[0] = current == previous[0], current
            return agreed and current
        return wait_for(same, what="the gallery to settle")

    def press(self, index, *keys):
        self.server.key(*cell_centre(index), *keys)

    def test_pause_stops_the_cycle_and_leaves_every_command(self):
        self.write("datafile", "@OA4AMFAN\n")
        self.start(prefs=FAST_PREFS)
        self.press(0, "p")
        self.title_becomes(PAUSED)
        still = self.settled_cells()
        time.sleep(1.5)  # about twenty steps' worth
        self.assertEqual(self.cells(), still)

        self.server.click(*cell_centre(7))
        wait_for(lambda: self.server.screenshot().pixel(GALLERY_X + CELL + 1, GALLERY_Y + CELL + 1) == FRAME_GREEN,
                 what="the frame")
        self.server.set_clipboard(b"placeholder")
        self.press(9, "c")
        genome = wait_for(lambda: (self.server.clipboard() or b"").startswith(b"@") and self.server.clipboard(),
                          what="the copied genome")
        copied = render_genome(genome.decode(), CELL).pixels
        wait_for(lambda: self.cells()[9] == copied, timeout=5, what="the copied cell, once its flash is over")
        self.server.set_clipboard(b"@OA4AMFAN")
        self.press(8, "v")
        flower = render_genome(FLOWER, CELL).pixels
        wait_for(lambda: self.cells()[8] == flower, what="the pasted flower")

        self.server.click(*cell_centre(3), button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
        zoom = self.server.windows()[ZOOM_TITLE]
        self.server.key(zoom[0] + zoom[2] // 2, zoom[1] + zoom[3] // 2, "P")  # resumes from the zoom too
        self.title_becomes(GALLERY_TITLE + "  -  parents 3 of 3, 2 from the file")  # the click's genome among them
        self.server.click(zoom[0] + zoom[2] // 2, zoom[1] + zoom[3] // 2)
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to hide")
        before = self.cells()
        wait_for(lambda: sum(a != b for a, b in zip(self.cells(), before)) >= 3, what="the cycle to go on")

    def test_undo_walks_back_through_pastes_and_steps(self):
        self.write("datafile", "@OA4AMFAN\n")
        self.start(prefs=CALM_PREFS)
        flower = render_genome(FLOWER, CELL).pixels
        cells = self.settled_cells()
        target = next(i for i in range(8, 24) if cells[i] == flower)  # not the one the first step bred

        genomes = [shape(k) for k in range(34)]
        for genome in genomes:
            self.server.set_clipboard(genome.encode())
            self.press(target, "v")
            picture = render_genome(genome, CELL).pixels
            wait_for(lambda: self.cells()[target] == picture, what="the paste of " + genome)
        self.server.xdotool("mousemove", *cell_centre(target), "key", "--delay", "60", "--repeat", "32", "u")
        expected = render_genome(genomes[1], CELL).pixels  # 32 back from the 34th paste
        wait_for(lambda: self.cells()[target] == expected, what="the 32nd picture back")
        self.press(target, "BackSpace")
        wait_for(lambda: self.cells()[target] == render_genome(genomes[0], CELL).pixels, what="one more")
        self.press(target, "u")
        wait_for(lambda: self.cells()[target] == flower, what="the loaded flower")
        self.press(target, "u")  # nothing left: a beep and a red flash, no change
        wait_for(lambda: self.server.gallery_title().endswith("  -  nothing to undo"), what="the word on it")
        wait_for(lambda: self.cells()[target] == flower, timeout=10, what="the flower once the flash is over")

    def test_undo_brings_back_what_the_cycle_replaced(self):
        self.write("datafile", "@OA4AMFAN\n")
        self.start(prefs=FAST_PREFS)
        flower = render_genome(FLOWER, CELL).pixels
        wait_for(lambda: sum(cell != flower for cell in self.cells()) >= 6, what="bred cells")
        self.press(0, "p")
        self.title_becomes(PAUSED)
        cells = self.settled_cells()
        for index in [i for i, cell in enumerate(cells) if cell != flower][:3]:
            # Each cell was bred from the flower's line a few times at most;
            # the undos past the flower find nothing left to undo.
            self.server.xdotool("mousemove", *cell_centre(index), "key", "--delay", "60", "--repeat", "10", "u")
            try:
                wait_for(lambda: self.cells()[index] == flower, timeout=10, what="the flower in cell %d" % index)
            except AssertionError:
                self.assertEqual(self.cells()[index], flower, "cell %d" % index)

    def test_browse_pages_through_a_file_in_order(self):
        lines = [shape(k) for k in range(30)]
        self.write("genomes.txt", "".join(line + "\n" for line in lines))
        self.write("datafile", "@OA4AMFAN\n")
        self.start(["--browse", "genomes.txt"], prefs="5 4 0 2\n")
        self.title_becomes(GALLERY_TITLE + "  -  lines 1\u201324 of 30 (paused)")
        pictures = {line: render_genome(line, CELL).pixels for line in lines}
        blank = render_genome("", CELL).pixels
        first_page = [pictures[line] for line in lines[:24]]
        last_page = [pictures[line] for line in lines[24:]] + [blank] * 18
        self.assertEqual(self.settled_cells(), first_page)
        time.sleep(1)  # paused: the cycle changes nothing
        self.assertEqual(self.cells(), first_page)

        self.press(5, "Next")  # Page Down
        self.title_becomes(GALLERY_TITLE + "  -  lines 25\u201330 of 30 (paused)")
        self.assertEqual(self.settled_cells(), last_page)
        self.press(5, "Next")  # no page after the last
        self.input_handled(cell_centre(5))
        self.assertEqual(self.server.gallery_title(), GALLERY_TITLE + "  -  lines 25\u201330 of 30 (paused)")
        self.press(5, "Prior")  # Page Up
        self.title_becomes(GALLERY_TITLE + "  -  lines 1\u201324 of 30 (paused)")
        self.assertEqual(self.settled_cells(), first_page)

        self.press(5, "p")  # breeding starts from what is on screen
        self.title_becomes(GALLERY_TITLE)
        wait_for(lambda: sum(a != b for a, b in zip(self.cells(), first_page)) >= 3, what="breeding")
        self.press(5, "Next")  # no more pages once breeding
        self.input_handled(cell_centre(5))
        self.assertEqual(self.server.gallery_title(), GALLERY_TITLE)


if __name__ == "__main__":
    unittest.main()
