"""Pasting large clipboards. Texts that the owner sends in one piece (xclip:
up to about 1 MB here) are pasted; larger ones come in increments (INCR),
which the program refuses with a beep, leaving the cell as it was and the
clipboard usable, even when the owner stalls or lies about the size. Screen 800 x 600: cells of 131, gallery at (7, 38)."""

import os
import subprocess
import sys
import unittest

from florama_e2e import FloramaTestCase, render_genome, wait_for

CELL = (7 + 131, 38, 131, 131)
CELL_CENTRE = (CELL[0] + 65, CELL[1] + 65)
MB = 1 << 20


def separators(size):
    """An encoded genome of `size` bytes whose picture is blank at once: only
    "|" symbols, so no rule and nothing to draw."""
    return b"@" + b"4" * (size - 1)


class LargePaste(FloramaTestCase):
    screen = (800, 600)

    def paste(self, clipboard):
        self.server.set_clipboard(clipboard)
        self.server.key(*CELL_CENTRE, "v")

    def cell_pixels(self):
        return self.server.screenshot().crop(*CELL).pixels

    def test_large_clipboards_leave_the_program_alive(self):
        program = self.start(prefs="5 4 3 100000\n")
        flower = render_genome("r*|*[+*]", 131).pixels
        blank = render_genome("", 131).pixels

        self.paste(separators(512 * 1024))
        wait_for(lambda: self.cell_pixels() == blank, what="the half-megabyte paste")

        for megabytes in (2, 8, 64):
            with self.subTest(megabytes=megabytes):
                self.paste(b"@OA4AMFAN")
                wait_for(lambda: self.cell_pixels() == flower, what="the small paste")
                self.paste(separators(megabytes * MB))
                # Give an accepted paste ample time to land before judging.
                for _ in range(20):
                    self.assertTrue(program.alive())
                    self.assertEqual(self.cell_pixels(), flower)

        self.paste(b"@")
        wait_for(lambda: self.cell_pixels() == blank, what="a paste after the refusals")
        self.assertTrue(program.alive())

    def test_a_misbehaving_incremental_owner_leaves_the_next_paste_working(self):
        program = self.start(prefs="5 4 3 100000\n")
        flower = render_genome("r*|*[+*]", 131).pixels
        blank = render_genome("", 131).pixels
        self.paste(b"@")
        wait_for(lambda: self.cell_pixels() == blank, what="a blank cell")
        owner_script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "misbehaving_clipboard_owner.py")
        for mode in ("stall", "lying"):
            with self.subTest(mode=mode):
                owner = subprocess.Popen([sys.executable, owner_script, mode], env=self.server.env,
                                         stdout=subprocess.PIPE)
                try:
                    self.assertEqual(owner.stdout.readline(), b"owner\n")
                    self.server.key(*CELL_CENTRE, "v")
                    self.assertEqual(owner.stdout.readline(), b"increments\n")
                    self.paste(b"@OA4AMFAN")
                    wait_for(lambda: self.cell_pixels() == flower, what="the paste after the refused one")
                    self.paste(b"@")
                    wait_for(lambda: self.cell_pixels() == blank, what="the paste after that")
                finally:
                    owner.kill()
                    owner.wait()
        self.assertTrue(program.alive())

    def test_c_copies_what_one_request_carries_and_says_what_it_cannot(self):
        # The server's largest request, 4194303 words, less its 28-byte head.
        carried = 4194303 * 4 - 28
        self.write("datafile", separators(carried) + b"\n" + separators(carried + 1) + b"\n")
        # One row: two cells of 395 at (5, 102), browsing the two lines.
        program = self.start(["--browse", "datafile"], prefs="5 1 0 1\n")
        for centre, expected in (((202, 299), separators(carried)), ((597, 299), b"placeholder")):
            with self.subTest(centre=centre):
                self.server.set_clipboard(b"placeholder")
                self.server.key(*centre, "c")
                if expected == b"placeholder":
                    wait_for(lambda: "the clipboard cannot carry this genome" in self.server.gallery_title(),
                             what="the refusal")
                wait_for(lambda: self.server.clipboard() == expected, timeout=60, what="the clipboard")
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
