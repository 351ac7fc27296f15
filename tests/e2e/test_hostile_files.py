"""Start-up on hostile files: a genome file of 100 MB, one with NUL bytes,
CRLF lines, a blank first line, a directory or an unreadable file in its
place, and a "prefs.txt" that is empty or binary. Each time the gallery must
appear, with every cell but the first one bred showing the file's genome
when the file names one, peak resident memory must stay under 1 GiB, and
closing the gallery must end the program with status 0.
Screen 800 x 600, prefs "5 4 0 100000": 6 x 4 cells of 131 at (7, 38)."""

import os
import random
import sys
import unittest
from collections import Counter

from florama_e2e import GALLERY_TITLE, FloramaTestCase, render_genome, wait_for

PREFS = "5 4 0 100000\n"
CELL_SIZE = 131
MEMORY_LIMIT_KIB = 1024 * 1024
MB = 1 << 20
FLOWER = "r*|*[+*]"


def all_but_one_show(genome):
    """shown() for cells that all show `genome`, but for the first one bred."""
    expected = render_genome(genome, CELL_SIZE).pixels
    return lambda cells: sum(cell == expected for cell in cells) >= len(cells) - 1


def random_pictures(cells):
    """shown() for cells of random genomes: drawn, and not all alike."""
    return len(Counter(cells)) > 2


class HostileFiles(FloramaTestCase):
    screen = (800, 600)

    def cells(self, gallery):
        x, y, width, height = gallery
        screen = self.server.screenshot()
        return [screen.crop(x + column * CELL_SIZE, y + row * CELL_SIZE, CELL_SIZE, CELL_SIZE).pixels
                for row in range(height // CELL_SIZE) for column in range(width // CELL_SIZE)]

    def start_and_close(self, name, prefs=PREFS, launcher=(), shown=None):
        """Starts florama, waits until its cells satisfy shown(cells) when
        that is given, checks its peak memory, then closes it."""
        program = self.start(prefs=prefs, launcher=launcher)
        try:
            if shown is not None:
                wait_for(lambda: shown(self.cells(program.gallery)), what="the cells of " + name)
            peak = program.peak_resident_kib()
            print("%-28s window after %5.2f s, peak %6.1f MiB" % (name, program.startup_seconds, peak / 1024),
                  file=sys.stderr)
            self.assertLess(peak, MEMORY_LIMIT_KIB)
            self.server.close_window(GALLERY_TITLE)
            self.assertEqual(program.process.wait(timeout=60), 0)
        finally:
            program.stop()  # the next case must not find this one's window

    def test_genome_files(self):
        cases = [
            # name, datafile content, the genome every cell shows (None: random ones)
            ("100 MB of one-symbol lines", b"*\n" * (50 * MB), "*"),
            ("CRLF lines", b"@OA4AMFAN\r\n" * 3, FLOWER),
            ("NUL bytes", b"@OA4\0AMFAN\0\n", FLOWER),
            ("blank first line", b"\n@OA4AMFAN\n", None),
            ("binary", random.Random(3).randbytes(MB), None),
        ]
        for name, content, genome in cases:
            with self.subTest(name):
                self.write("datafile", content)
                self.start_and_close(name, shown=all_but_one_show(genome) if genome else random_pictures)

    def test_a_directory_in_place_of_the_genome_file(self):
        os.mkdir(os.path.join(self.directory, "datafile"))
        self.start_and_close("a directory", shown=random_pictures)

    def test_an_unreadable_genome_file(self):
        self.write("datafile", b"@OA4AMFAN\n")
        os.chmod(os.path.join(self.directory, "datafile"), 0)
        launcher = ()
        if os.geteuid() == 0:  # root reads anything: run as nobody instead
            os.chmod(self.directory, 0o755)
            launcher = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
        self.start_and_close("an unreadable file", launcher=launcher, shown=random_pictures)

    def test_a_missing_genome_file_named_on_the_command_line_is_told(self):
        program = self.start(["no-such-file.txt"], prefs=PREFS)
        wait_for(lambda: random_pictures(self.cells(program.gallery)), what="random pictures")
        self.assertIn("\nflorama: cannot read the genome file no-such-file.txt: No such file or directory; "
                         "every picture starts from a random genome\n", program.printed().decode())

    def test_empty_and_binary_prefs(self):
        self.write("datafile", b"@OA4AMFAN\n")
        for name, prefs in (("empty prefs", b""), ("binary prefs", random.Random(5).randbytes(4096))):
            with self.subTest(name):
                self.write("prefs.txt", prefs)
                self.start_and_close(name, prefs=None)


if __name__ == "__main__":
    unittest.main()
