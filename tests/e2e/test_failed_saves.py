"""Saves that fail show the alert "No pude escribir el archivo." and leave no
partial file: an image name in a missing directory, and (when this user may
mount a small tmpfs) a full disk under both the genome file and the image.
Screen 800 x 600: 6 x 4 cells of 131, gallery 786 x 524 at (7, 38), zoom
524 x 524 at (138, 38)."""

import os
import subprocess
import unittest

from florama_e2e import ZOOM_TITLE, FloramaTestCase, wait_for

CALM_PREFS = "5 4 3 100000\n"
CELL_CENTRE = (7 + 131 + 65, 38 + 65)
ZOOM_CENTRE = (138 + 262, 38 + 262)
PAGE = 4096


class FailedSaves(FloramaTestCase):
    screen = (800, 600)

    def save_image_as(self, name):
        """Presses I over the zoom and answers the dialog; returns its geometry."""
        return self.answer_dialog(ZOOM_CENTRE, "i", name)

    def open_zoom(self):
        self.server.click(*CELL_CENTRE, button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")

    def test_image_in_a_missing_directory(self):
        program = self.start(prefs=CALM_PREFS)
        self.open_zoom()
        self.expect_alert(ZOOM_CENTRE, self.save_image_as("no-such-directory/flower"))
        self.assertEqual(os.listdir(self.directory), ["prefs.txt"])
        self.assertTrue(program.alive())
        self.assertIn(ZOOM_TITLE, self.server.windows())

    def test_full_disk(self):
        disk = os.path.join(self.directory, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a small tmpfs here: " + mounted.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", "-l", disk])
        with open(os.path.join(disk, "prefs.txt"), "w") as file:
            file.write(CALM_PREFS)
        # A genome file filling its pages exactly (cheap genomes: pictures of
        # thousands of strokes would slow every cell), then nothing left.
        saved = b"@AB\n" * (PAGE // 4)
        with open(os.path.join(disk, "datafile"), "wb") as file:
            file.write(saved)
        filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * PAGE):
                pass
        except OSError:
            pass
        os.close(filler)

        program = self.start(directory=disk)
        self.server.key(*CELL_CENTRE, "s")
        self.expect_alert(ZOOM_CENTRE)
        with open(os.path.join(disk, "datafile"), "rb") as file:
            self.assertEqual(file.read(), saved)

        self.open_zoom()
        self.expect_alert(ZOOM_CENTRE, self.save_image_as("flower"))
        self.assertFalse(os.path.exists(os.path.join(disk, "flower.ppm")))
        # An export fails once its file has begun: neither it nor its
        # temporary file stays.
        self.expect_alert(ZOOM_CENTRE, self.answer_dialog(ZOOM_CENTRE, "e", "flower.png 2000"), timeout=60)
        self.assertEqual(sorted(os.listdir(disk)), ["datafile", "filler", "prefs.txt"])
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
