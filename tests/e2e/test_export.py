"""E over the zoom window exports the picture as PNG, SVG or PDF, or its
growth as florama-tool animate names it (a video, PNG frames): the name's
extension picks the format, a size may follow it, a refused name gets an
alert that says what is accepted, and a failed write the usual alert with
nothing left behind. The file appears only when whole.
Screen 800 x 600: 6 x 4 cells of 131, gallery 786 x 524 at (7, 38), zoom
524 x 524 at (138, 38)."""

import os
import subprocess
import unittest

from florama_e2e import FLORAMA_TOOL, ZOOM_TITLE, FloramaTestCase, wait_for

CALM_PREFS = "5 4 3 100000\n"
CELL_CENTRE = (7 + 131 + 65, 38 + 65)
ZOOM_CENTRE = (138 + 262, 38 + 262)
GENOME = "*|*[++$R*][--$G(*]{*}"


def rgb(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class Export(FloramaTestCase):
    screen = (800, 600)

    def setUp(self):
        super().setUp()
        self.write("genomes.txt", GENOME + "\n")
        self.program = self.start(arguments=["genomes.txt"], prefs=CALM_PREFS)
        self.server.click(*CELL_CENTRE, button=3)
        wait_for(lambda: ZOOM_TITLE in self.server.windows(), what="the zoom")
        # The first replacement step may have bred this cell anew: C tells
        # which genome the zoom shows.
        self.server.set_clipboard(b"placeholder")
        self.server.key(*ZOOM_CENTRE, "c")
        self.genome = wait_for(lambda: (self.server.clipboard() or b"").startswith(b"@") and self.server.clipboard(),
                               what="the zoomed genome").decode()

    def export_as(self, answer):
        return self.answer_dialog(ZOOM_CENTRE, "e", answer)

    def path(self, name):
        return os.path.join(self.directory, name)

    def files(self):
        return sorted(os.listdir(self.directory))

    def test_png_svg_and_pdf(self):
        self.export_as("flower.png 300")
        wait_for(lambda: os.path.exists(self.path("flower.png")), what="flower.png")
        expected = self.path("expected.ppm")
        subprocess.run([FLORAMA_TOOL, "render", "--size", "300x300", "--output", expected, "--", self.genome], check=True)
        self.assertEqual(rgb(self.path("flower.png")), self.read("expected.ppm")[-300 * 300 * 3:])
        os.remove(expected)

        self.export_as("flower.svg")  # a vector file as large as the zoom
        wait_for(lambda: os.path.exists(self.path("flower.svg")), what="flower.svg")
        svg = self.read("flower.svg").decode()
        self.assertIn('width="524px" height="524px"', svg)
        # One path per stroke that fills something, as florama-tool writes it
        # (the zoomed genome may be a child that fills nothing).
        subprocess.run([FLORAMA_TOOL, "render", "--size", "524x524", "--output", self.path("expected.svg"), "--",
                        self.genome], check=True)
        self.assertEqual(svg.count("<path"), self.read("expected.svg").decode().count("<path"))
        os.remove(self.path("expected.svg"))

        self.export_as("my flower.PDF 200")
        wait_for(lambda: os.path.exists(self.path("my flower.PDF")), what="the PDF")
        info = subprocess.run(["pdfinfo", self.path("my flower.PDF")], capture_output=True, text=True).stdout
        self.assertRegex(info, r"Page size:\s+200 x 200 pts")

        self.export_as("large.png")  # 4096 x 4096 by default, written in the background:
        self.server.click(*ZOOM_CENTRE)  # the zoom still answers at once
        wait_for(lambda: ZOOM_TITLE not in self.server.windows(), timeout=5, what="the zoom to close")
        wait_for(lambda: os.path.exists(self.path("large.png")), timeout=120, what="large.png")
        self.assertEqual(png_size(self.path("large.png")), (4096, 4096))

        self.assertEqual(self.files(), ["flower.png", "flower.svg", "genomes.txt", "large.png", "my flower.PDF",
                                        "prefs.txt"])
        self.assertTrue(self.program.alive())

    def test_video_and_frames_take_florama_tools_names(self):
        self.export_as("grow.mp4")  # the zoom's size, 524 x 524
        wait_for(lambda: os.path.exists(self.path("grow.mp4")), timeout=60, what="grow.mp4")
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=codec_name,width,height", "-of", "csv=p=0", self.path("grow.mp4")],
                               capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(probe, "h264,524,524")
        decoded = subprocess.run([FLORAMA_TOOL, "encode", "--lossy", "--file", self.path("grow.mp4")],
                                 capture_output=True, text=True).stdout.strip()
        self.assertEqual(decoded, self.genome)
        os.mkdir(self.path("frames"))
        self.export_as("frames/g-%03f.png 60")
        expected = self.path("expected")
        os.mkdir(expected)
        subprocess.run([FLORAMA_TOOL, "animate", "--size", "60x60", "--output", os.path.join(expected, "g-%03f.png"),
                        "--", self.genome], check=True)
        last = sorted(os.listdir(expected))[-1]
        wait_for(lambda: os.path.exists(self.path("frames/" + last)), timeout=60, what="the last frame")
        self.assertEqual(sorted(os.listdir(self.path("frames"))), sorted(os.listdir(expected)))
        self.assertEqual(rgb(self.path("frames/" + last)), rgb(os.path.join(expected, last)))
        self.assertTrue(self.program.alive())

    def test_refused_names_and_failed_writes(self):
        for answer in ["flower.bmp", "", "flower", "flower.png 40000"]:
            self.expect_alert(ZOOM_CENTRE, self.export_as(answer))
        self.expect_alert(ZOOM_CENTRE, self.export_as("no-such-directory/flower.png 50"))
        self.assertEqual(self.files(), ["genomes.txt", "prefs.txt"])
        # I still saves the PPM of the zoom window's size.
        self.answer_dialog(ZOOM_CENTRE, "i", "flower")
        wait_for(lambda: os.path.exists(self.path("flower.ppm")), what="flower.ppm")
        self.assertEqual(os.path.getsize(self.path("flower.ppm")), 15 + 524 * 524 * 3)
        self.assertTrue(self.program.alive())


if __name__ == "__main__":
    unittest.main()
