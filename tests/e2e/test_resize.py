"""The grid follows the gallery window: resized, the window is laid out
again by the grid formula, its size plus the frame standing for the usable
area. Screen 800 x 600: 6 x 4 cells of 131 at first; 500 x 400 gives 5 x 4
cells of 100, 800 x 300 gives 10 x 4 cells of 75 from x = 25."""

import unittest

from florama_e2e import GALLERY_TITLE, FloramaTestCase, render_genome, wait_for

CALM_PREFS = "5 4 3 100000\n"   # after the first step nothing changes by itself
PAUSED = GALLERY_TITLE + " (paused)"


def shape(k):
    """A genome whose picture differs for every k: a bent line whose red counter is 40 k."""
    return "R" * (40 * k) + "*[+$*]*"


class Resize(FloramaTestCase):
    screen = (800, 600)

    def centre(self, index, columns, cell, x0=0, y0=0):
        x, y = self.server.gallery()[:2]
        row, column = divmod(index, columns)
        return x + x0 + column * cell + cell // 2, y + y0 + row * cell + cell // 2

    def copied(self, position):
        self.server.set_clipboard(b"placeholder")
        self.server.key(*position, "c")
        return wait_for(lambda: (self.server.clipboard() or b"placeholder") != b"placeholder" and
                        self.server.clipboard(), what="the copied genome")

    def shows(self, index, genome, columns, cell, x0=0, y0=0):
        x, y = self.server.gallery()[:2]
        row, column = divmod(index, columns)
        return (self.server.screenshot().crop(x + x0 + column * cell, y + y0 + row * cell, cell, cell).pixels ==
                render_genome(genome.decode(), cell).pixels)

    def resize(self, width, height):
        self.server.xdotool("windowsize", self.server.window_id(GALLERY_TITLE).id, width, height)
        wait_for(lambda: self.server.gallery()[2:] == (width, height), what="the window's new size")

    def test_cells_follow_the_window_and_come_back(self):
        self.write("datafile", "".join(shape(k) + "\n" for k in range(24)))
        self.start(prefs=CALM_PREFS)
        self.server.key(*self.centre(0, 6, 131), "p")
        self.title_becomes(PAUSED)
        genomes = {i: self.copied(self.centre(i, 6, 131)) for i in (5, 6, 23)}

        # Smaller: 20 cells of 100, row by row; the last four set aside.
        self.resize(500, 400)
        for i in (5, 6):
            wait_for(lambda: self.shows(i, genomes[i], 5, 100), what="cell %d at 100 px" % i)
        self.assertEqual(self.copied(self.centre(19, 5, 100))[:1], b"@")

        # Wider: 40 cells of 75; the one set aside is back, the new ones filled.
        self.resize(800, 300)
        # Each cell is painted at its new size in its own time.
        for i in (23, 6):
            wait_for(lambda: self.shows(i, genomes[i], 10, 75, x0=25), what="cell %d at 75 px" % i)
        self.assertNotIn(self.copied(self.centre(39, 10, 75, x0=25)), genomes.values())
        self.title_becomes(PAUSED)


if __name__ == "__main__":
    unittest.main()
