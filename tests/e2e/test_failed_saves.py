"""Saves that fail show the alert "No pude escribir el archivo." and leave no
partial file: an image name in a missing directory, and (when this user may
mount a small tmpfs) a full disk under both the genome file and the image.
Screen 800 x 600: 6 x 4 cells of 131, gallery 786 x 524 at (7, 38), zoom
524 x 524 at (138, 38)."""

import os
import subprocess
import time
import unittest

from florama_e2e import GALLERY_TITLE, ZOOM_TITLE, FloramaTestCase, wait_for

CALM_PREFS = "5 4 3 100000\n"
CELL_CENTRE = (7 + 131 + 65, 38 + 65)
ZOOM_CENTRE = (138 + 262, 38 + 262)
PAGE = 4096


class FailedSaves(FloramaTestCase):
    screen = (800, 600)

    def dialogs(self):
        return {geometry for title, geometry in self.server.windows().items()
                if title not in (GALLERY_TITLE, ZOOM_TITLE)}

    def settled_dialogs(self):
        """The dialogs, once their size has stopped changing (the toolkit
        lays a dialog out again after showing it)."""
        first = self.dialogs()
        time.sleep(0.2)
        return first if first == self.dialogs() else set()

    def expect_alert(self, input_dialog=None):
        """Waits for the alert box (a dialog that is not the name dialog) and
        closes it with Return."""
        alert = wait_for(lambda: {d for d in self.dialogs() if d != input_dialog}, what="the alert")
        self.assertEqual(len(alert), 1)
        if input_dialog:
            self.assertLess(next(iter(alert))[3], input_dialog[3])  # no input field in it
        self.server.key(*ZOOM_CENTRE, "Return")
        wait_for(lambda: not self.dialogs(), what="the alert to close")

    def save_image_as(self, name):
        """Presses I over the zoom and answers the dialog; returns its geometry."""
        self.server.key(*ZOOM_CENTRE, "i")
        dialog = wait_for(self.settled_dialogs, what="the file name dialog")
        self.server.xdotool("type", "--delay", "20", name)
        self.server.xdotool("key", "Return")
        return next(iter(dialog))

    def open_zoom(self):
        self.server.click(*CELL_CENTRE, button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")

    def test_image_in_a_missing_directory(self):
        program = self.start(prefs=CALM_PREFS)
        self.open_zoom()
        self.expect_alert(self.save_image_as("no-such-directory/flower"))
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
        self.expect_alert()
        with open(os.path.join(disk, "datafile"), "rb") as file:
            self.assertEqual(file.read(), saved)

        self.open_zoom()
        self.expect_alert(self.save_image_as("flower"))
        self.assertFalse(os.path.exists(os.path.join(disk, "flower.ppm")))
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
