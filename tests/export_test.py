#!/usr/bin/env python3
"""florama-tool's picture files from the outside: vector files against the
raster, PNGs in bands against the one-piece raster, contact sheets, animated
growth, videos and frame sequences, sizes and errors, and the genomes the
files carry.

Usage: export_test.py PATH_TO_FLORAMA_TOOL
Needs rsvg-convert (librsvg2-bin), pdftoppm, pdfinfo and pdftotext
(poppler-utils), ImageMagick's convert and ffprobe (ffmpeg).
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import base64
import struct
import xml.etree.ElementTree as ElementTree
import zlib

TOOL = None
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "corpus.txt")

# Pictures of every kind of stroke: round and flat ends, thick and thin,
# translucent colours, overlaps, strokes leaving the picture.
GENOMES = [
    "*|*[++$R*][--$G(*]{*}",
    "*|{(((*)))}[+$I*]AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa*",
    "*|*[+$*][-$((((*))))]B[++$*]",
]


def run(*args, timeout=600, **kwargs):
    return subprocess.run([TOOL, *args], capture_output=True, timeout=timeout, **kwargs)


def corpus_line(number):
    with open(CORPUS) as f:
        return f.read().splitlines()[number - 1]


def rgb(path, size=None):
    """The 8-bit RGB bytes of an image file, through ImageMagick."""
    args = ["convert", path, "-background", "white", "-flatten"]
    if size:
        args += ["-resize", "%dx%d!" % size]
    return subprocess.run(args + ["-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def ink_by_region(pixels, width, height, region):
    """How far from white each region x region block is, in pixels of full ink."""
    ink = {}
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            key = (x // region, y // region)
            ink[key] = ink.get(key, 0) + (765 - row[3 * x] - row[3 * x + 1] - row[3 * x + 2]) / 765
    return ink


class InScratchDirectory(unittest.TestCase):
    """Each test in a directory of its own, removed after."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)


class Export(InScratchDirectory):

    def render(self, genome, name, size="200x200"):
        result = run("render", "--size", size, "--output", self.path(name), "--", genome)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path(name)

    def assert_looks_like(self, raster, vector, width, height, what):
        """Mean difference per channel small, and in every 10 x 10 region
        about as much ink as the raster has: a missing or extra stroke of a
        few pixels shows there. (Anti-aliasing differs, and the raster's blend
        never quite reaches a colour, so many translucent strokes piled up
        come out a little lighter in it.)"""
        self.assertEqual(len(raster), len(vector), what)
        mean = sum(abs(a - b) for a, b in zip(raster, vector)) / len(raster)
        self.assertLess(mean, 1.5, what)
        expected = ink_by_region(raster, width, height, 10)
        found = ink_by_region(vector, width, height, 10)
        for key, ink in expected.items():
            self.assertLess(abs(ink - found[key]), 3 + 0.15 * max(ink, found[key]), "%s, region %s" % (what, key))

    def test_vector_files_look_like_the_raster(self):
        genomes = GENOMES + [corpus_line(n) for n in (7, 16, 19, 27)]
        for genome in genomes:
            png = rgb(self.render(genome, "p.png"))
            svg = self.render(genome, "p.svg")
            rasterised = self.path("svg.png")
            subprocess.run(["rsvg-convert", "-b", "white", svg, "-o", rasterised], check=True)
            self.assertEqual(png_size(rasterised), (200, 200))
            self.assert_looks_like(png, rgb(rasterised), 200, 200, "svg of " + genome)
            pdf = self.render(genome, "p.pdf")
            subprocess.run(["pdftocairo", "-r", "72", "-singlefile", "-png", pdf, self.path("pdf")], check=True)
            self.assert_looks_like(png, rgb(self.path("pdf.png")), 200, 200, "pdf of " + genome)

    def test_one_path_per_drawn_stroke_on_a_page_of_the_size(self):
        genome = GENOMES[0]
        strokes = run("trace", "--size", "120x90", "--", genome).stdout.splitlines()
        svg = open(self.render(genome, "s.svg", "120x90")).read()
        self.assertIn('width="120px" height="90px"', svg)
        self.assertEqual(svg.count("<path"), len(strokes))
        info = subprocess.run(["pdfinfo", self.render(genome, "s.pdf", "300x150")],
                              capture_output=True, text=True).stdout
        self.assertRegex(info, r"Page size:\s+300 x 150 pts")
        self.assertRegex(info, r"Pages:\s+1\b")

    def test_png_in_bands_is_the_one_piece_raster(self):
        # Above 4 MiB a PNG is painted in bands; the PPM is one piece.
        for genome, size in [(corpus_line(19), "1500x1400"), (GENOMES[2], "2200x900")]:
            png = self.render(genome, "b.png", size)
            ppm = self.render(genome, "b.ppm", size)
            with open(ppm, "rb") as f:
                one_piece = f.read()
            width, height = map(int, size.split("x"))
            self.assertEqual(rgb(png), one_piece[-width * height * 3:], size)

    def test_sizes_up_to_32768(self):
        self.assertEqual(png_size(self.render("**", "wide.png", "32768x2")), (32768, 2))
        for args in [["--size", "32769x10", "--output", self.path("a.png")],
                     ["--size", "10x32769", "--output", self.path("a.svg")],
                     ["--size", "16385x4097", "--output", self.path("a.ppm")],
                     ["--output", self.path("a.gif")]]:
            result = run("render", *args, "**")
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(os.listdir(self.dir), ["wide.png"], args)

    def test_unwritable_files_exit_1_and_leave_nothing(self):
        for name in ["a.png", "a.svg", "a.pdf"]:
            result = run("render", "--output", self.path("missing/" + name), "**")
            self.assertEqual(result.returncode, 1, name)
            self.assertIn(b"cannot write", result.stderr)
        self.assertEqual(os.listdir(self.dir), [])

    def write_genome_file(self, lines):
        with open(self.path("genomes.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        return self.path("genomes.txt")

    def test_png_sheet_cells_in_file_order_with_line_numbers(self):
        genomes = ["@OA4AMFAN", GENOMES[0], corpus_line(19), GENOMES[2], corpus_line(7)]
        # An empty line ends the file, as in the gallery.
        path = self.write_genome_file(genomes + ["", "**"])
        sheet = self.path("sheet.png")
        result = run("sheet", "--cell", "60", "--columns", "3", "--output", sheet, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(png_size(sheet), (180, 2 * 76))
        pixels = rgb(sheet)

        def block(x, y, width, height):
            return b"".join(pixels[((y + row) * 180 + x) * 3:((y + row) * 180 + x + width) * 3]
                            for row in range(height))

        labels = []
        for index, genome in enumerate(genomes):
            x, y = 60 * (index % 3), 76 * (index // 3)
            cell = self.render(genome, "cell.ppm", "60x60")
            self.assertEqual(block(x, y, 60, 60), open(cell, "rb").read()[-60 * 60 * 3:], index)
            labels.append(block(x, y + 60, 60, 16))
            self.assertNotEqual(set(labels[-1]), {255}, "no line number under cell %d" % index)
        self.assertEqual(len(set(labels)), len(labels))  # every number its own
        self.assertEqual(set(block(120, 76, 60, 76)), {255})  # the sixth place is empty

        # By default about as wide as tall: 5 cells of 60 + 16 take 3 columns.
        run("sheet", "--cell", "60", "--output", sheet, path)
        self.assertEqual(png_size(sheet), (180, 152))

    def test_pdf_sheet_is_vector_numbered_and_paginated(self):
        genomes = [corpus_line(n) for n in range(1, 31)]
        sheet = self.path("sheet.pdf")
        result = run("sheet", "--output", sheet, self.write_genome_file(genomes))
        self.assertEqual(result.returncode, 0, result.stderr)
        info = subprocess.run(["pdfinfo", sheet], capture_output=True, text=True).stdout
        self.assertRegex(info, r"Pages:\s+2\b")  # 4 columns, 5 rows a page
        self.assertIn("(A4)", info)
        text = subprocess.run(["pdftotext", "-layout", sheet, "-"], capture_output=True, text=True).stdout
        numbers = [n.replace(" ", "") for n in re.findall(r"\d+(?:\s*/\s*\d+)?", text)]
        self.assertEqual(numbers, [str(n) for n in range(1, 21)] + ["1/2"] +
                         [str(n) for n in range(21, 31)] + ["2/2"])
        images = subprocess.run(["pdfimages", "-list", sheet], capture_output=True, text=True).stdout
        self.assertEqual(len(images.splitlines()), 2)  # the header alone: no raster inside

    def test_sheet_errors(self):
        path = self.write_genome_file(["**"])
        for args in [["--output", self.path("s.svg"), path],
                     ["--cell", "0", "--output", self.path("s.png"), path],
                     ["--columns", "0", "--output", self.path("s.png"), path],
                     ["--cell", "238", "--columns", "138", "--output", self.path("s.png"), path],
                     ["--output", self.path("s.png")],
                     ["--output", self.path("s.png"), path, path]]:
            self.assertEqual(run("sheet", *args).returncode, 2, args)
        for source, message in [(self.path("missing.txt"), b"cannot read"), (self.write_genome_file([""]), b"no genome")]:
            result = run("sheet", "--output", self.path("s.png"), source)
            self.assertEqual(result.returncode, 1, source)
            self.assertIn(message, result.stderr)
        path = self.write_genome_file(["**"])
        result = run("sheet", "--output", self.path("missing/s.pdf"), path)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(sorted(os.listdir(self.dir)), ["genomes.txt"])

    def test_progress_bar_only_on_a_terminal(self):
        # A 24000 x 24000 picture on one thread takes well over a second (several bands): PNGs
        # are deflated on every core, so a smaller one may be done before the bar shows.
        args = ["render", "--threads", "1", "--size", "24000x24000", "--output", self.path("slow.png"), "--",
                corpus_line(19)]
        controller, terminal = pty.openpty()
        try:
            result = subprocess.run([TOOL, *args], stderr=terminal, timeout=600)
            os.close(terminal)
            shown = b""
            while True:
                try:
                    chunk = os.read(controller, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(controller)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"render [", shown)
        self.assertIn(b"%", shown)
        self.assertEqual(run(*args).stderr, b"")


def png_chunks(path):
    """(type, data) of every chunk of a PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, at = [], 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_texts(path):
    """The tEXt and zTXt chunks of a PNG file by keyword, as bytes."""
    texts = {}
    for kind, data in png_chunks(path):
        key, _, text = data.partition(b"\0")
        if kind == b"tEXt":
            texts[key] = text
        elif kind == b"zTXt":
            texts[key] = zlib.decompress(text[1:])
    return texts


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def tiny_png(*after_pixels):
    """A 1 x 1 white PNG, with the given chunks after its pixels."""
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    pixels = chunk(b"IDAT", zlib.compress(b"\0\xff\xff\xff"))
    return b"\x89PNG\r\n\x1a\n" + header + pixels + b"".join(after_pixels) + chunk(b"IEND", b"")


class Animation(InScratchDirectory):
    """animate: the growth as a WebP, GIF, video or frame sequence, ending on render's picture."""

    def frames(self, path, width, height):
        """Every frame as shown (drawn over the ones before), RGB bytes."""
        out = subprocess.run(["convert", path, "-coalesce", "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        size = width * height * 3
        self.assertEqual(len(out) % size, 0)
        return [out[i:i + size] for i in range(0, len(out), size)]

    def rendered(self, genome, width, height):
        ppm = self.path("render.ppm")
        self.assertEqual(run("render", "--size", "%dx%d" % (width, height), "--output", ppm, "--", genome).returncode, 0)
        with open(ppm, "rb") as f:
            return f.read()[len(b"P6 %d %d 255 " % (width, height)):]

    def test_growth_ends_on_the_render(self):
        # Genome, animate's options, size, frames: by strokes, fewer strokes
        # than frames, by generations (one a generation), a blank picture.
        cases = [("*|" + "*+$R" * 30, [], (512, 512), 48),
                 ("*|" + "*+$R(" * 30, ["--frames", "10", "--fps", "5", "--size", "90x60"], (90, 60), 10),
                 ("*|*+$*", ["--size", "40x40"], (40, 40), 3),
                 ("*|***", ["--by", "generations", "--size", "64x48"], (64, 48), 10),
                 ("1|1111", ["--size", "30x20"], (30, 20), 1)]
        for genome, options, (width, height), count in cases:
            whole = self.rendered(genome, width, height)
            for extension in ["webp", "gif"]:
                what = "%s %s .%s" % (genome[:12], options, extension)
                out = self.path("grow." + extension)
                result = run("animate", *options, "--output", out, "--", genome)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(b"draws nothing" in result.stderr, count == 1, what)
                frames = self.frames(out, width, height)
                self.assertEqual(len(frames), count, what)
                if count > 1:
                    # The whole picture stays longer than each frame before it.
                    delays = subprocess.run(["identify", "-format", "%T ", out], capture_output=True).stdout.split()
                    self.assertEqual(len(set(delays[:-1])), 1, what)
                    self.assertGreater(int(delays[-1]), int(delays[0]) + 100, what)
                if extension == "webp":
                    # Lossless: exactly render's pixels, and a growing picture.
                    self.assertEqual(frames[-1], whole, what)
                    self.assertTrue(all(a != b for a, b in zip(frames, frames[1:])), what)
                else:
                    mean = sum(abs(a - b) for a, b in zip(frames[-1], whole)) / len(whole)
                    self.assertLess(mean, 1.0, what)

    def test_frame_sequences_end_on_the_render_and_loop_back(self):
        genome = "*|" + "*+$R(" * 30
        whole = self.rendered(genome, 90, 60)
        for options, count in [([], 10), (["--loop"], 18)]:
            folder = self.path("frames%d" % count)
            os.mkdir(folder)
            result = run("animate", "--frames", "10", "--size", "90x60", *options,
                         "--output", os.path.join(folder, "g-%03f.png"), "--", genome)
            self.assertEqual(result.returncode, 0, result.stderr)
            names = sorted(os.listdir(folder))
            self.assertEqual(names, ["g-%03d.png" % k for k in range(1, count + 1)])
            frames = [self.frames(os.path.join(folder, name), 90, 60)[0] for name in names]
            self.assertEqual(frames[9], whole)
            if options:
                # Back down again: frame 10 + k shows what frame 10 - k showed.
                self.assertEqual(frames[10:], frames[8:0:-1])
            self.assertEqual(run("decode", "--file", os.path.join(folder, names[-1])).stdout, genome.encode() + b"\n")

    def test_videos_decode_to_the_frames_with_their_genome(self):
        if b"not in this build" in run("--help").stdout:
            self.skipTest("built without video")
        genome = "*|" + "*+$R(" * 30
        for name, codec, options, size, count in [("g.webm", "vp9", [], "90x60", 10),
                                                  ("g.mp4", "h264", [], "90x60", 10),
                                                  ("odd.webm", "vp9", ["--loop"], "91x61", 18)]:
            out = self.path(name)
            result = run("animate", "--frames", "10", "--size", size, *options, "--output", out, "--", genome)
            self.assertEqual(result.returncode, 0, result.stderr)
            probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                    "-show_entries", "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0",
                                    out], capture_output=True, check=True).stdout.decode().strip()
            self.assertEqual(probe, "%s,%s,%d" % (codec, size.replace("x", ","), count), name)
            self.assertEqual(run("decode", "--file", out).stdout, genome.encode() + b"\n", name)
            # The same bytes for any painting thread count.
            alone = self.path("alone-" + name)
            run("animate", "--threads", "1", "--frames", "10", "--size", size, *options, "--output", alone, "--", genome)
            with open(out, "rb") as a, open(alone, "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        result = run("animate", "--size", "91x60", "--output", self.path("odd.mp4"), "--", genome)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"an MP4 (H.264) needs even sides: 90x60 is the nearest size that works", result.stderr)

    def test_refused_settings_and_unwritable_files(self):
        genome = "*|*+$*"
        for options, complaint in [
                (["--output", "grow.png"], b"--output grow.png: the name must end in .webp, .gif, .webm or .mp4"),
                (["--by", "leaves"], b"--by leaves: expected strokes or generations"),
                (["--frames", "0"], b"--frames 0: expected a frame count from 1 to 1000"),
                (["--frames", "1001"], b"--frames 1001: expected a frame count from 1 to 1000"),
                (["--frames", "9", "--by", "generations"], b"one frame a generation"),
                (["--fps", "0"], b"--fps 0: expected 1 to 50 frames a second"),
                (["--fps", "51"], b"--fps 51: expected 1 to 50"),
                (["--size", "4097x10"], b"--size 4097x10: an animation's sides are at most 4096"),
                (["--size", "4096x4096", "--frames", "65"], b"must stay within 1073741824 pixels")]:
            if "--output" not in options:
                options = options + ["--output", self.path("grow.webp")]
            result = run("animate", *options, "--", genome)
            self.assertEqual(result.returncode, 2, options)
            self.assertIn(complaint, result.stderr, options)
        for name in ["missing/grow.webp", "missing/grow.gif"]:
            result = run("animate", "--output", self.path(name), "--", genome)
            self.assertEqual(result.returncode, 1, name)
            self.assertIn(b"cannot write", result.stderr)
        self.assertEqual(os.listdir(self.dir), [])


class CarriedGenomes(InScratchDirectory):
    """Every PNG, SVG, PDF, WebP and GIF carries its genomes, byte for byte."""

    # Genome, its line (None: encoded, less what it loses) and whether the
    # line needs the exact form beside it: encodable; raw with a line feed,
    # carriage return, NUL and 0xFF; raw with control bytes but no NUL; raw
    # that its line keeps; empty.
    GENOMES = [(b"r*|*[+*]", b"@OA4AMFAN", False), (b"r*|*[\n+*]\r\x00\xff", None, True),
               (b"\x01\xfe*\x7f\x9f|*+*", b"\x01\xfe*\x7f\x9f|*+*", True), (b"*x<&>\xe9*", b"*x<&>\xe9*", False),
               (b"", b"@", False)]

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def test_round_trip_through_every_format(self):
        # Every format the help lists as carrying its genome, so a new one cannot forget it.
        formats = re.findall(r"^  \.(\w+) +\w+ +(\w+); (?!not in this build).*; carries its genome$",
                             run("--help").stdout.decode(), re.MULTILINE)
        self.assertGreaterEqual(len(formats), 5)
        for number, (genome, line, exact) in enumerate(self.GENOMES):
            source = self.write("g%d" % number, genome)
            line = line or run("encode", "--lossy", "--file", source).stdout[:-1]
            for extension, shape in formats:
                what = "%r in .%s" % (genome, extension)
                picture = self.path("p%d.%s" % (number, extension))
                command = ["animate", "--frames", "2"] if shape == "animation" else ["render"]
                self.assertEqual(run(*command, "--size", "60x60", "--output", picture, "--file", source).returncode,
                                 0, what)
                self.assertEqual(run("decode", "--file", picture).stdout, genome + b"\n", what)
                shown = run("genome", picture)
                self.assertEqual((shown.returncode, shown.stdout), (0, line + b"\n"), what)
            # Other programs see the genome where they look for it.
            texts = png_texts(self.path("p%d.png" % number))
            self.assertTrue(texts[b"Software"].startswith(b"Florama "))
            self.assertEqual(texts[b"Florama genome"] + b"\n", run("genome", self.path("p%d.png" % number)).stdout)
            self.assertEqual(b"Florama genome (base64)" in texts, exact, genome)
            if exact:
                self.assertEqual(base64.b64decode(texts[b"Florama genome (base64)"]), genome)
            metadata = ElementTree.parse(self.path("p%d.svg" % number)).getroot()
            self.assertEqual(metadata[0].tag, "{http://www.w3.org/2000/svg}metadata")
            info = subprocess.run(["pdfinfo", "-enc", "Latin1", self.path("p%d.pdf" % number)],
                                  capture_output=True).stdout
            self.assertIn(b"Creator:         Florama ", info)
            self.assertIn(b"Subject:         Florama genome", info)

    def test_sheet_carries_every_cell_in_order(self):
        lines = [b"@OA4AMFAN", b"r*|(*)\0\rz", b"@A", b"*[+*]", b"\xff*"]
        genome_file = self.write("genomes.txt", b"\n".join(lines) + b"\n\n@B\n")
        expected = [subprocess.run([TOOL, "decode", "--", line.decode("latin1")], capture_output=True).stdout[:-1]
                    if line.startswith(b"@") else line for line in lines]
        for first, second in [("s.png", "t.pdf"), ("s.pdf", "t.png")]:
            self.assertEqual(run("sheet", "--cell", "24", "--output", self.path(first), genome_file).returncode, 0)
            # A sheet is a genome file: a sheet of a sheet carries the same genomes.
            self.assertEqual(run("sheet", "--cell", "24", "--output", self.path(second), self.path(first)).returncode, 0)
            shown = run("genome", self.path(first), self.path(second))
            self.assertEqual(shown.returncode, 0)
            self.assertEqual(shown.stdout.splitlines(), 2 * [b"@OA4AMFAN", b"@OA4IAJ", b"@A", b"@AMFAN", b"\xff*"])
            png = self.path(first if first.endswith(".png") else second)
            self.assertEqual([base64.b64decode(piece) for piece in
                              png_texts(png)[b"Florama genome (base64)"].split(b"\n")], expected)
            refused = run("render", "--output", self.path("one.png"), "--file", self.path(first))
            self.assertEqual(refused.returncode, 1)
            self.assertIn(b"contact sheet of 5 genomes", refused.stderr)

    def test_text_after_the_pixels_is_found(self):
        png = self.write("late.png", tiny_png(chunk(b"tEXt", b"Florama genome\0@OA4AMFAN")))
        self.assertEqual(run("genome", png).stdout, b"@OA4AMFAN\n")

    def test_a_huge_declared_chunk_is_refused_unread(self):
        # Sparse: 2 GiB on paper, nothing on the disk; the chunk claims all of it.
        png = self.write("huge.png", tiny_png()[:-12] + struct.pack(">I", 0x7FFFFFF0) + b"tEXt" + b"Florama genome\0")
        os.truncate(png, 0x80000100)
        webp = self.write("huge.webp", b"RIFF\xf8\xff\xff\x7fWEBPFLGN" + struct.pack("<I", 0x7FFFFFF0))
        os.truncate(webp, 0x80000100)
        # A comment of 255-byte blocks that goes on past 16 MiB.
        gif = self.write("huge.gif", b"GIF89a\x01\x00\x01\x00\x00\x00\x00\x21\xfe" +
                         b"\x0fFlorama genome\n" + (b"\xff" + b"@" * 255) * 66000 + b"\x00\x3b")
        for path, refusal in [(png, b"refused: a chunk is longer than the 16 MiB"),
                              (webp, b"refused: a chunk is longer than the 16 MiB"),
                              (gif, b"refused: a comment is longer than the 16 MiB")]:
            for args in [["genome", path], ["decode", "--file", path], ["sheet", "--output", self.path("s.png"), path]]:
                result = run(*args)
                self.assertEqual(result.returncode, 1, args)
                self.assertIn(refusal, result.stderr, args)

    def test_hostile_pictures_are_read_or_refused_in_bounds(self):
        """Hand-made files: each gives its genome or a reason, never a crash,
        a wait or the whole of a huge text."""
        over = 17 << 20  # past the 16 MiB a genome text may take
        lines = b"Florama genome\0"
        pdf_tail = b"\n>>\nendobj\n"

        def pdf(keywords):
            head = b"%PDF-1.5\n"
            info = b"1 0 obj\n<< /Subject (Florama genome)\n   /Keywords " + keywords + pdf_tail
            return (head + info + b"xref\n0 2\n0000000000 65535 f \n%010d 00000 n \n" % len(head) +
                    b"trailer\n<< /Size 2 /Info 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(head) + len(info)))

        def webp(*chunks):
            body = b"WEBP" + b"".join(name + struct.pack("<I", len(data)) + data for name, data in chunks)
            return b"RIFF" + struct.pack("<I", len(body)) + body

        svg = b'<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg">\n<metadata id="florama-genome">'
        wide = chunk(b"IHDR", struct.pack(">IIBBBBB", 1000000, 1, 16, 6, 0, 0, 0))
        cases = [
            # name, content, what the genome command prints, or the reason it gives
            ("riff", b"RIFFA", b"is not a PNG, SVG, PDF, WebP, GIF, WebM or MP4 file"),
            # Pixels that cannot be inflated: they are never inflated.
            ("late.png", b"\x89PNG\r\n\x1a\n" + tiny_png()[8:33] + chunk(b"IDAT", b"not zlib") +
             chunk(b"tEXt", lines + b"@OA4AMFAN") + chunk(b"IEND", b""), b"@OA4AMFAN\n"),
            ("wide.png", b"\x89PNG\r\n\x1a\n" + wide + chunk(b"IDAT", b"\x78\x9c\x00\x00\x00\xff\xff") +
             chunk(b"IEND", b""), b"holds no Florama genome"),
            ("bomb.png", tiny_png(chunk(b"zTXt", lines + b"\0" + zlib.compress(b"@" * over))),
             b"refused: a compressed text chunk inflates to more than the 16 MiB a genome text may take"),
            ("itxt.png", tiny_png(chunk(b"iTXt", lines + b"\1\0\0\0" + zlib.compress(b"@OA4AMFAN"))), b"@OA4AMFAN\n"),
            ("bad_flag.png", tiny_png(chunk(b"iTXt", lines + b"\xff\0\0\0@OA4AMFAN")), b"holds no Florama genome"),
            ("big.svg", svg + b"@" * over + b"</metadata></svg>",
             b"refused: a metadata element is longer than the 16 MiB"),
            ("escaped.svg", svg + b"*x&#x3C;&amp;&#233;&bogus;*</metadata></svg>", b"*x<&\xe9&bogus;*\n"),
            ("big.pdf", pdf(b"(" + b"@" * over + b")"), b"refused: a document information string is longer than the 16 MiB"),
            ("hex.pdf", pdf(b"<" + b"40" * over + b">"), b"refused: a document information string is longer than the 16 MiB"),
            ("utf16.pdf", pdf(b"<FEFF0040004F00410034>"), b"@OA4\n"),
            ("big.webp", webp((b"FLGN", b"@" * over)), b"refused: a text in a chunk is longer than the 16 MiB"),
            ("exact.webp", webp((b"VP8X", bytes(10)), (b"FLGN", b"@OA4\0" + base64.b64encode(b"r*"))), b"@OA\n"),
            # A foreign comment of 25 MB is passed over.
            ("foreign.gif", b"GIF89a\x01\x00\x01\x00\x00\x00\x00\x21\xfe" + (b"\xff" + b"x" * 255) * 100000 +
             b"\x00\x21\xfe\x18Florama genome\n@OA4AMFAN\x00\x3b", b"@OA4AMFAN\n"),
        ]
        for name, content, expected in cases:
            result = run("genome", self.write(name, content))
            shown = result.stdout if result.returncode == 0 else result.stderr
            self.assertIn(expected, shown, name)
            self.assertEqual(result.returncode, 0 if expected.endswith(b"\n") else 1, name)
        # A FIFO, a directory and a terminal-less /dev/stdin are no picture
        # files and are never waited on.
        os.mkfifo(self.path("fifo"))
        result = run("genome", self.path("fifo"), self.dir, "/dev/stdin", stdin=subprocess.PIPE, timeout=60)
        self.assertEqual(result.stderr.decode().splitlines(), [
            "florama-tool: %s: is not a regular file" % self.path("fifo"),
            "florama-tool: %s: Is a directory" % self.dir,
            "florama-tool: /dev/stdin: is not a regular file"])

    def test_files_without_a_genome(self):
        bare = self.write("bare.png", tiny_png())
        svg = self.write("bare.svg", b'<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg"/>')
        text = self.write("notes.txt", b"@OA4AMFAN\n")
        video = self.path("bare.webm")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=5", "-t", "1", video],
                       check=True)
        damaged = self.write("damaged.mp4", b"\0\0\0\x20ftypisom" + b"\xff" * 40)
        result = run("genome", bare, svg, text, self.path("missing.png"), video, damaged)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.decode().splitlines(), [
            "florama-tool: %s: holds no Florama genome" % bare,
            "florama-tool: %s: holds no Florama genome" % svg,
            "florama-tool: %s: is not a PNG, SVG, PDF, WebP, GIF, WebM or MP4 file" % text,
            "florama-tool: %s: No such file or directory" % self.path("missing.png"),
            "florama-tool: %s: holds no Florama genome" % video,
            "florama-tool: %s: cannot be read as a video: Invalid data found when processing input" % damaged])
        self.assertEqual(run("box", "--file", bare).returncode, 1)
        # A genome file is still one genome's bytes to --file.
        self.assertEqual(run("decode", "--file", text).stdout, b"r*|*[+*]\n")


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
