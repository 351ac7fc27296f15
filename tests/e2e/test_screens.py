"""The gallery and zoom windows on the three screens of the worked examples:
title, size and position as computed from the usable area, the zoom centred
over the gallery, Escape closing nothing and the close button ending the
process with status 0."""

import sys
import unittest

from florama_e2e import GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, wait_for


class ScreenCase:
    prefs = None
    gallery = zoom = cell_size = None

    def cell_centre(self, row, column):
        x, y = self.gallery[0], self.gallery[1]
        return x + column * self.cell_size + self.cell_size // 2, y + row * self.cell_size + self.cell_size // 2

    def test_windows_escape_and_close(self):
        program = self.start(prefs=self.prefs)
        print("%dx%d: gallery %s after %.2f s" % (self.screen + (program.gallery, program.startup_seconds)),
              file=sys.stderr)
        self.assertEqual(program.gallery, self.gallery)
        self.assertNotIn(ZOOM_TITLE, self.server.windows())

        self.server.key(*self.cell_centre(0, 0), "Escape")
        self.server.click(*self.cell_centre(1, 1), button=3)
        zoom = wait_for(lambda: self.server.windows().get(ZOOM_TITLE), what="the zoom window")
        self.assertEqual(zoom, self.zoom)

        centre = (self.zoom[0] + self.zoom[2] // 2, self.zoom[1] + self.zoom[3] // 2)
        self.server.key(*centre, "Escape")
        # While the zoom is up, the gallery refuses to close.
        self.server.close_window(GALLERY_TITLE)
        self.input_handled(centre)
        windows = self.server.windows()
        self.assertIn(ZOOM_TITLE, windows)
        # The gallery, whatever its title tells after the usual words ("F1: keys" as it opens).
        self.assertTrue(any(title.startswith(GALLERY_TITLE) for title in windows), windows)
        self.assertTrue(program.alive())

        self.server.click(*centre, button=2)
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to hide")
        self.assertTrue(program.alive())

        self.server.close_window(GALLERY_TITLE)
        self.assertEqual(program.process.wait(timeout=10), 0)


class Screen1920x1040(ScreenCase, FloramaTestCase):
    screen = (1920, 1040)
    gallery, zoom, cell_size = (8, 44, 1904, 952), (484, 44, 952, 952), 238

    def test_gallery_breeds_by_itself(self):
        program = self.start()
        x, y, width, height = program.gallery
        first = self.server.screenshot().crop(x, y, width, height).pixels
        wait_for(lambda: self.server.screenshot().crop(x, y, width, height).pixels != first, timeout=10,
                 what="the gallery to change")


class Screen1280x994(ScreenCase, FloramaTestCase):
    screen = (1280, 994)
    prefs = "9 3 10 1.5\n"
    gallery, zoom, cell_size = (6, 21, 1268, 951), (164, 21, 951, 951), 317


class Screen1990x1000(ScreenCase, FloramaTestCase):
    screen = (1990, 1000)
    # The program asks for (27, 16); with no window manager the toolkit itself
    # keeps 20 pixels above a bordered window for its title bar.
    gallery, zoom, cell_size = (27, 20, 1936, 968), (511, 20, 968, 968), 242


if __name__ == "__main__":
    unittest.main()
