"""The mouse and key commands on a calm gallery (a cycle time of 100000 s:
after the first step, which comes at once, no cell changes by itself), on the
1920 x 1040 screen: 8 x 4 cells of 238 in a 1904 x 952 gallery at (8, 44)."""

import os
import time
import unittest

from Xlib import X

from florama_e2e import (FRAME_GREEN, ZOOM_TITLE, FloramaTestCase, render_genome, wait_for)

CALM_PREFS = "5 4 3 100000\n"
GALLERY_X, GALLERY_Y, CELL, ZOOM = 8, 44, 238, (484, 44, 952, 952)


def cell_centre(row, column):
    return GALLERY_X + column * CELL + CELL // 2, GALLERY_Y + row * CELL + CELL // 2


ZOOM_CENTRE = (ZOOM[0] + ZOOM[2] // 2, ZOOM[1] + ZOOM[3] // 2)


class Commands(FloramaTestCase):
    screen = (1920, 1040)

    def start_calm(self, arguments=()):
        program = self.start(arguments, prefs=CALM_PREFS)
        self.gallery_pixels(wait_still=True)
        return program

    def gallery_pixels(self, wait_still=False):
        def grab():
            return self.server.screenshot().crop(GALLERY_X, GALLERY_Y, 8 * CELL, 4 * CELL).pixels
        if not wait_still:
            return grab()
        previous = [grab()]

        def unchanged():
            time.sleep(0.2)
            current = grab()
            same, previous[0] = current == previous[0], current
            return same and current
        return wait_for(unchanged, what="the gallery to settle")

    def cell_image(self, row, column, shot=None):
        shot = shot or self.server.screenshot()
        return shot.crop(GALLERY_X + column * CELL, GALLERY_Y + row * CELL, CELL, CELL)

    def assertSamePicture(self, image, expected, what):
        if image.pixels != expected.pixels:
            differing = sum(1 for i in range(0, len(image.pixels), 3)
                            if image.pixels[i:i + 3] != expected.pixels[i:i + 3])
            self.fail("%s: %d of %d pixels differ" % (what, differing, image.width * image.height))

    def wait_for_cell(self, row, column, expected, what):
        try:
            wait_for(lambda: self.cell_image(row, column).pixels == expected.pixels, timeout=10, what=what)
        except AssertionError:
            self.assertSamePicture(self.cell_image(row, column), expected, what)

    def copy_genome(self, row, column):
        self.server.set_clipboard(b"placeholder")
        self.server.key(*cell_centre(row, column), "c")
        genome = wait_for(lambda: (self.server.clipboard() or b"").startswith(b"@") and self.server.clipboard(),
                          what="the copied genome")
        return genome.decode()

    def test_click_copy_paste_and_zoom(self):
        self.start_calm()
        self.server.click(*cell_centre(1, 2))
        wait_for(lambda: self.server.screenshot().pixel(GALLERY_X + 2 * CELL + 1, GALLERY_Y + CELL + 1) == FRAME_GREEN,
                 what="the frame")
        frame = self.cell_image(1, 2)
        for i in range(1, CELL):
            self.assertEqual(frame.pixel(i, 1), FRAME_GREEN)        # top
            self.assertEqual(frame.pixel(1, i), FRAME_GREEN)        # left
            self.assertEqual(frame.pixel(i, CELL - 1), FRAME_GREEN)  # bottom
            self.assertEqual(frame.pixel(CELL - 1, i), FRAME_GREEN)  # right

        genome = self.copy_genome(0, 0)
        self.assertRegex(genome, r"^@[A-Z0-9]*$")
        picture = render_genome(genome, CELL)
        self.wait_for_cell(0, 0, picture, "the copied cell, once its flash is over")

        self.server.key(*cell_centre(3, 7), "v")
        self.wait_for_cell(3, 7, picture, "the pasted cell")

        self.server.click(*cell_centre(0, 0), button=3)
        self.assertEqual(wait_for(lambda: self.server.windows().get(ZOOM_TITLE), what="the zoom"), ZOOM)
        large = render_genome(genome, ZOOM[2])
        try:
            wait_for(lambda: self.server.screenshot().crop(*ZOOM).pixels == large.pixels, timeout=10,
                     what="the zoomed picture")
        except AssertionError:
            self.assertSamePicture(self.server.screenshot().crop(*ZOOM), large, "the zoomed picture")
        self.server.click(*ZOOM_CENTRE, button=1)
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), what="the zoom to hide")

    def test_paste_decodes_the_whole_clipboard_text(self):
        self.start_calm()
        flower = render_genome("r*|*[+*]", CELL)
        blank = render_genome("", CELL)
        cases = [
            (b"@", "v", blank),
            (b"@OA4AMFAN", "v", flower),
            (b"@", "V", blank),
            (b"@\0OA4AMFAN", "v", flower),  # a NUL does not end the text
            (b"@", "v", blank),
            (b"@OA4AMFAN", "ctrl+v", flower),
        ]
        for clipboard, key, expected in cases:
            with self.subTest(clipboard=clipboard, key=key):
                self.server.set_clipboard(clipboard)
                self.server.key(*cell_centre(2, 3), key)
                self.wait_for_cell(2, 3, expected, "the cell after pasting %r" % clipboard)

    def test_one_line_file_save_and_export(self):
        self.write("other.txt", "@OA4AMFAN\n")
        self.write("datafile", "@A")  # its last line lacks the line feed
        self.start_calm(["other.txt"])
        flower = render_genome("r*|*[+*]", CELL)
        shot = self.server.screenshot()
        same = [(row, column) for row in range(4) for column in range(8)
                if self.cell_image(row, column, shot).pixels == flower.pixels]
        # The first replacement step has bred one cell anew by now; its child
        # may still look the same, so the genome decides which cell to use.
        self.assertGreaterEqual(len(same), 31)
        row, column = next(cell for cell in same if self.copy_genome(*cell) == "@OA4AMFAN")

        self.server.key(*cell_centre(row, column), "s")
        self.server.key(*cell_centre(row, column), "I")  # on a gallery cell, as S
        wait_for(lambda: self.read("datafile") == b"@A\n@OA4AMFAN\n@OA4AMFAN\n", timeout=10,
                 what="two genomes in datafile")

        self.server.click(*cell_centre(row, column), button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
        self.server.key(*ZOOM_CENTRE, "S")
        wait_for(lambda: self.read("datafile").count(b"\n") == 4, timeout=10, what="the zoomed genome saved")
        self.assertEqual(self.read("datafile"), b"@A\n" + b"@OA4AMFAN\n" * 3)
        self.assertEqual(self.read("other.txt"), b"@OA4AMFAN\n")

        before = self.dialogs()  # the gallery's title may still tell of the save
        self.server.key(*ZOOM_CENTRE, "i")
        dialog = wait_for(lambda: self.settled_dialogs() - before, what="the file name dialog")
        self.assertEqual(len(dialog), 1)
        self.server.xdotool("type", "--delay", "20", "flower.png")
        self.server.xdotool("key", "Return")
        path = os.path.join(self.directory, "flower.ppm")
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == 15 + 952 * 952 * 3, timeout=10,
                 what="flower.ppm")
        expected = render_genome("r*|*[+*]", 952)
        with open(path, "rb") as file:
            self.assertEqual(file.read(), b"P6 952 952 255 " + expected.pixels)
        self.assertFalse(os.path.exists(os.path.join(self.directory, "flower.png")))

    def test_a_thousand_saves_in_a_row(self):
        self.write("datafile", "@A\n")
        self.start_calm()
        genomes = [self.copy_genome(row, 5) for row in range(4)]
        for row in range(4):  # 250 presses over each cell of a column
            self.server.xdotool("mousemove", *cell_centre(row, 5), "key", "--repeat", "250", "--delay", "1", "s")
        expected = "@A\n" + "".join((genome + "\n") * 250 for genome in genomes)
        wait_for(lambda: self.read("datafile").count(b"\n") >= 1001, timeout=60, what="a thousand saved lines")
        self.assertEqual(self.read("datafile").decode(), expected)

    def test_nothing_lost_on_save(self):
        """A genome with bytes outside the symbol alphabet is copied and saved
        as its raw text, and a start from the saved file draws it again; one
        that cannot be a line is saved encoded, with a line on stderr."""
        program = self.start_calm()
        strokes = render_genome("F|F*+F", CELL)
        self.assertNotEqual(strokes.pixels, render_genome("", CELL).pixels)  # three strokes, not a blank
        self.server.set_clipboard(b"F|F*+F")
        self.server.key(*cell_centre(1, 4), "v")
        self.wait_for_cell(1, 4, strokes, "the pasted raw genome")
        self.assertEqual(self.copy_genome_text(1, 4), b"F|F*+F")
        self.server.key(*cell_centre(1, 4), "s")
        self.server.key(*cell_centre(1, 4), "i")
        wait_for(lambda: self.read("datafile") == b"F|F*+F\nF|F*+F\n", timeout=10, what="the raw lines")

        self.server.set_clipboard(b"F\n*x")
        self.server.key(*cell_centre(2, 4), "v")
        self.wait_for_cell(2, 4, render_genome("*", CELL), "the genome holding a line feed")
        self.server.key(*cell_centre(2, 4), "s")
        wait_for(lambda: self.read("datafile").endswith(b"\n@A\n"), timeout=10, what="the encoded line")
        said = program.printed().decode()
        self.assertIn("florama: genome saved in datafile encoded, since it holds a line feed; "
                      "these bytes were left out: F \\x0a x\n", said)
        program.stop()

        self.write("prefs.txt", CALM_PREFS)
        self.write("raw.txt", "F|F*+F\n")
        self.start(["raw.txt"])
        self.gallery_pixels(wait_still=True)
        shot = self.server.screenshot()
        same = sum(self.cell_image(row, column, shot).pixels == strokes.pixels
                   for row in range(4) for column in range(8))
        self.assertGreaterEqual(same, 31)  # all but the first cell bred

    def copy_genome_text(self, row, column):
        self.server.set_clipboard(b"placeholder")
        self.server.key(*cell_centre(row, column), "c")
        return wait_for(lambda: self.server.clipboard() not in (None, b"placeholder") and self.server.clipboard(),
                        what="the copied genome")

    def test_a_requestor_gone_before_its_answer_changes_nothing(self):
        """Asked for the clipboard it owns by windows destroyed before the
        answer, the program gets an X error for each answer, and goes on."""
        program = self.start_calm()
        genome = self.copy_genome(0, 0)
        server = self.server.display
        clipboard, utf8 = server.intern_atom("CLIPBOARD"), server.intern_atom("UTF8_STRING")
        for _ in range(10):
            requestor = server.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
            requestor.convert_selection(clipboard, utf8, server.intern_atom("FLORAMA_ANSWER"), X.CurrentTime)
            requestor.destroy()
        server.sync()
        self.assertEqual(self.copy_genome(0, 0), genome)
        self.assertTrue(program.alive())

    def test_other_keys_do_nothing(self):
        program = self.start_calm()
        self.server.set_clipboard(b"@A")
        before = self.gallery_pixels()
        for key in ["Escape", "j", "x", "q", "z", "1", "space", "ctrl+w", "alt+F4"]:
            self.server.key(*cell_centre(1, 1), key)
        self.server.click(*cell_centre(1, 1), button=2)
        self.input_handled(cell_centre(1, 1))
        try:  # the keys window covered part of the gallery
            wait_for(lambda: self.gallery_pixels() == before, timeout=10, what="the gallery as it was")
        except AssertionError:
            self.assertEqual(self.gallery_pixels(), before)
        self.assertTrue(program.alive())
        self.assertFalse(os.path.exists(os.path.join(self.directory, "datafile")))
        self.assertEqual(self.server.clipboard(), b"@A")

        self.server.click(*cell_centre(1, 1), button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
        for key in ["Escape", "j", "x"]:
            self.server.key(*ZOOM_CENTRE, key)
        self.input_handled(ZOOM_CENTRE)
        self.assertIn(ZOOM_TITLE, self.server.windows())
        self.assertIsNotNone(self.server.gallery())
        self.assertEqual(self.dialogs(), set())
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
