"""Preferences that would give no cell, a quarter of a million cells, a
timer that cannot fire or a pool that wraps around: the program picks the nearest sane value, says so on
standard error, shows a working gallery and still closes with status 0.
Screen 320 x 240, where cells of at least 16 pixels allow 13 rows."""

import unittest

from florama_e2e import GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, wait_for

# The toolkit keeps 20 pixels above a window for its title bar when no
# window manager does, so gallery y values below 20 are shown at 20.
CASES = [
    # prefs.txt, gallery (x, y, width, height), what standard error says
    ("5 0 3 0.2", (5, 42, 310, 155), "row count 0 gives no usable grid on this screen: using 1"),
    ("5 4294967295 3 0.2", (16, 20, 288, 208), "row count 4294967295 gives no usable grid on this screen: using 13"),
    ("5 99999999999", (16, 20, 288, 208), "row count 4294967295 gives no usable grid on this screen: using 13"),
    ("5 4 3 -1", (7, 20, 306, 204), "cycle time -1 is negative: using 0"),
    ("5 4 3 1e999", (7, 20, 306, 204), "cycle time 1.79769e+308 is too long: using 86400"),
    ("5 4 3 slow", (7, 20, 306, 204), 'cycle time "slow" is not a number: using 0'),
    ("5 3 -1 60", (5, 27, 310, 186), "pool capacity is negative: using 0"),
    ("5 4 99999999999", (7, 20, 306, 204), "pool capacity 4294967295 is too large: using 1000"),
]


class AbsurdPrefs(FloramaTestCase):
    screen = (320, 240)

    def test_sane_values_are_chosen_and_said(self):
        for prefs, gallery, said in CASES:
            with self.subTest(prefs=prefs):
                program = self.start(prefs=prefs + "\n")
                self.assertEqual(program.gallery, gallery)
                x, y, width, height = gallery
                self.server.click(x + 5, y + 5, button=3)
                wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
                self.server.click(x + width // 2, y + height // 2, button=1)
                wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to hide")
                self.server.close_window(GALLERY_TITLE)
                self.assertEqual(program.process.wait(timeout=30), 0)
                self.assertIn(said, program.printed().decode())


if __name__ == "__main__":
    unittest.main()
