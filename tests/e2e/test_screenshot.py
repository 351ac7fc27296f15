"""The README's screenshot: the real gallery in Xvfb, 1280 x 720, showing
the contact sheet's genomes and the icon's tree, one picture selected.
Written to the path in $FLORAMA_SCREENSHOT (tools/make-screenshot runs it);
without it the test is skipped."""

import os
import subprocess
import time
import unittest

from florama_e2e import FRAME_GREEN, FloramaTestCase, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")


class Screenshot(FloramaTestCase):
    screen = (1280, 720)

    def test_gallery_screenshot(self):
        target = os.environ.get("FLORAMA_SCREENSHOT")
        if not target:
            self.skipTest("FLORAMA_SCREENSHOT names no file to write")
        with open(os.path.join(SOURCE, "docs", "sheet-genomes.txt")) as f:
            genomes = f.read().split()
        with open(os.path.join(SOURCE, "desktop", "icon-genome.txt")) as f:
            genomes.insert(4, f.read().strip())
        self.write("datafile", "\n".join(genomes[:15]) + "\n")
        program = self.start(prefs="5 3 0 100000\n")
        x, y, width, height = program.gallery
        cell = height // 3
        # Pause at once, then let the first pictures finish painting.
        self.server.key(x + cell // 2, y + cell // 2, "p")
        previous = None

        def settled():
            nonlocal previous
            shot = self.server.screenshot().crop(x, y, width, height)
            done = shot.pixels == (previous.pixels if previous else None)
            previous = shot
            time.sleep(0.5)
            return done

        wait_for(settled, timeout=60, what="the pictures to settle")
        self.server.click(x + cell + cell // 2, y + cell + cell // 2)
        wait_for(lambda: self.server.pixel(x + cell + 1, y + cell + 1) == FRAME_GREEN, what="the green frame")
        shot = self.server.screenshot().crop(x, y, width, height)
        ppm = b"P6 %d %d 255\n" % (shot.width, shot.height) + shot.pixels
        subprocess.run(["convert", "ppm:-", "-strip", target], input=ppm, check=True)


if __name__ == "__main__":
    unittest.main()
