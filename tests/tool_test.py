#!/usr/bin/env python3
"""florama-tool from the outside: output formats, exit statuses, bad input.

Usage: tool_test.py PATH_TO_FLORAMA_TOOL
Needs GNU parallel (Debian's parallel) for the shard test.
"""
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

TOOL = None


def run(*args, input_bytes=None):
    return subprocess.run([TOOL, *args], input=input_bytes, capture_output=True, timeout=120)


def hexfloat(text):
    return float.fromhex(text)


def make_journal(path, genomes, parents=None):
    """A journal holding `genomes` (texts, each bred from the one before) and
    a click on each: the tables florama-tool reads, as the gallery makes them.
    With `parents` ({id: (parent, second parent)}, 1-based ids), those genomes
    are children of two, in a journal of version 2."""
    db = sqlite3.connect(path)
    db.executescript("""
        PRAGMA journal_mode = WAL;
        CREATE TABLE session (id INTEGER PRIMARY KEY, started REAL NOT NULL, ended REAL, pid INTEGER NOT NULL,
          prefs TEXT NOT NULL, seed INTEGER NOT NULL, shuffle_seed INTEGER NOT NULL, genome_file TEXT NOT NULL);
        CREATE TABLE genome (id INTEGER PRIMARY KEY, hash INTEGER NOT NULL, text BLOB NOT NULL, origin TEXT NOT NULL,
          file TEXT, line INTEGER, parent INTEGER, edits_per_pass INTEGER, session INTEGER, stored REAL NOT NULL);
        CREATE TABLE action (id INTEGER PRIMARY KEY, session INTEGER NOT NULL, time REAL NOT NULL, kind TEXT NOT NULL,
          genome INTEGER NOT NULL, file TEXT);
        PRAGMA application_id = 1181511538;
        PRAGMA user_version = 1;
        INSERT INTO session VALUES (1, 0, 1, 7, '8 4 30 8', 1, 2, 'datafile');
    """)
    if parents:
        db.executescript("ALTER TABLE genome ADD COLUMN second_parent INTEGER; PRAGMA user_version = 2;")
    for i, text in enumerate(genomes, 1):
        hash_value = 0xcbf29ce484222325
        for byte in text:
            hash_value = ((hash_value ^ byte) * 0x100000001b3) % 2 ** 64
        db.execute("INSERT INTO genome VALUES (?, ?, ?, ?, NULL, NULL, ?, 2, 1, 0" + (", NULL)" if parents else ")"),
                   (i, hash_value - 2 ** 64 if hash_value >= 2 ** 63 else hash_value, text,
                    "bred" if i > 1 else "random", i - 1 if i > 1 else None))
        if parents and i in parents:
            db.execute("UPDATE genome SET parent = ?, second_parent = ? WHERE id = ?", (*parents[i], i))
        db.execute("INSERT INTO action VALUES (?, 1, 0, 'click', ?, NULL)", (i, i))
    db.commit()
    db.close()


class Tool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_bad_arguments_exit_2_naming_the_argument(self):
        ppm = self.path("a.ppm")
        genomes = self.path("genomes")
        with open(genomes, "w") as f:
            f.write("**\n")
        cases = [
            ([], "no command given"),
            (["paint", "*"], "unknown command 'paint'"),
            (["frobnicate"], "unknown command 'frobnicate'"),
            (["render", "--size", "0x400", "--output", ppm, "**"], "--size 0x400: each side must be 1 to 32768"),
            (["render", "--size", "abc", "--output", ppm, "**"], "--size abc: expected WIDTHxHEIGHT"),
            (["render", "--size", "100x", "--output", ppm, "**"], "--size 100x: expected WIDTHxHEIGHT"),
            (["render", "--size", "16384x16384", "--output", ppm, "**"],
             "--size 16384x16384: a PPM holds at most 67108864 pixels"),
            (["render", "--output", "a.gif", "**"], "--output a.gif: the name must end in .png, .svg, .pdf or .ppm"),
            (["render", "**"], "render needs --output FILE"),
            (["render", "--threads", "0", "--output", ppm, "**"], "--threads 0: expected a thread count from 1 to 1024"),
            (["render", "--threads", "1025", "--output", ppm, "**"], "--threads 1025: expected a thread count"),
            (["render", "--threads", "two", "--output", ppm, "**"], "--threads two: expected a thread count"),
            (["sheet", "--output", "s.svg", genomes], "--output s.svg: a sheet is a .png or a .pdf file"),
            (["sheet", "--cell", "0", "--output", "s.png", genomes], "--cell 0: must be 1 to 2048"),
            (["sheet", "--columns", "65", "--output", "s.pdf", genomes], "--columns 65: a PDF sheet has 1 to 64 columns"),
            (["sheet", "--cell", "100", "--columns", "328", "--output", "S.PNG", genomes],
             "--columns 328: a PNG sheet of 100-pixel cells has 1 to 327 columns"),
            (["sheet", "--output", "s.PPM", genomes], "--output s.PPM: a sheet is a .png or a .pdf file"),
            (["sheet", "--output", "s.png"], "sheet needs a GENOME_FILE"),
            (["expand"], "expand needs a GENOME"),
            (["expand", "a", "b"], "unexpected argument 'b'"),
            (["breed", "*"], "breed needs --seed N"),
            (["breed", "--seed", "-1", "*"], "--seed -1: expected a whole number from 0 to 4294967295"),
            (["breed", "--seed", "1", "--count", "-2", "*"], "--count -2: expected a whole number, 0 or more"),
            (["breed", "--seed", "1", "*", "*", "**"], "unexpected argument '**'"),
            (["breed", "--seed", "1", "--edits", "0", "*"], "--edits 0: expected a whole number from 1 to 64"),
            (["breed", "--seed", "1", "--edits", "65", "*"], "--edits 65: expected a whole number from 1 to 64"),
            (["breed", "--seed", "1", "--edits", "two", "*"], "--edits two: expected a whole number from 1 to 64"),
            (["breed", "--seed", "1", "--focus", "color", "*"], "--focus color: expected colour, shape or all"),
            (["trace", "--size"], "--size needs a value"),
            (["lineage", "**"], "lineage needs --output TREE"),
            (["lineage", "--output", "t.gif", "**"], "--output t.gif: a tree is a .png, .svg or .pdf file"),
            (["lineage", "--depth", "0", "--output", "t.svg", "**"], "--depth 0: expected a whole number from 1 to 200"),
            (["lineage", "--output", "t.svg"], "lineage needs a GENOME"),
            (["journal", "--depth", "3"], "unknown option '--depth'"),
            (["journal", "extra"], "unexpected argument 'extra'"),
            (["render", "--output", "a.png", "--output", "b.png", "**"],
             "--output is given twice (a.png, then b.png): give it once"),
            (["lineage", "--depth", "3", "--depth", "4", "--output", "t.svg", "**"], "--depth is given twice"),
            (["animate", "--fps", "0.5", "--output", "a.webp", "**"], "--fps 0.5: expected 1 to 50 frames a second"),
            (["sheet", "--cell", "x", "--output", "s.png", genomes], "--cell x: expected a cell size in pixels, 1 to 2048"),
            (["render", "--output", "x.png", "--shard", "1/2", "**"], "--shard splits the genomes of --each"),
            (["render", "--output", "x%n.png", "--each", genomes, "--shard", "3/2"], "--shard 3/2: expected K/N"),
            (["render", "--output", "x%n.png", "--each", genomes, "**"],
             "--each %s gives the genomes: no GENOME or --file beside it" % genomes),
            (["render", "--output", "-", "--each", genomes], "--output -: standard output takes one picture"),
            (["animate", "--output", "x%n.png", "**"], "--output x%n.png: the name must end in .webp"),
        ]
        for args, message in cases:
            result = run(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn(b"florama-tool: " + message.encode(), result.stderr, args)
            self.assertIn(b"usage: florama-tool", result.stderr, args)
            self.assertEqual(result.stdout, b"", args)

    def test_help_anywhere_and_version(self):
        out = self.path("x.png")
        for args in [["--help"], ["help"], ["render", "--output", out, "--help"], ["breed", "-h", "--seed", "x"],
                     ["frobnicate", "--help"]]:
            result = run(*args)
            self.assertEqual(result.returncode, 0, args)
            for word in [b"expand", b"box", b"trace", b"render", b"sheet", b"breed", b"encode", b"decode", b"--file",
                         b"--decimal", b"--lossy"]:
                self.assertIn(word, result.stdout)
        self.assertFalse(os.path.exists(out))
        # After "--" it is a genome like any other.
        self.assertEqual(run("encode", "--lossy", "--", "--help").stdout, b"@EE\n")
        version = run("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout.decode(), r"^florama-tool \d+\.\d+\.\d+\n$")
        self.assertEqual(run("render", "--output", out, "--version", "**").stdout, version.stdout)
        self.assertFalse(os.path.exists(out))

    def test_files_that_cannot_be_read_or_written_exit_1_with_the_reason(self):
        with open(self.path("genomes"), "w") as f:
            f.write("**\n")
        missing, no_dir = self.path("missing"), self.path("no/such/dir")
        cases = [
            (["expand", "--file", missing], "cannot read %s: No such file or directory" % missing),
            (["expand", "--file", self.dir], "cannot read %s: Is a directory" % self.dir),
            (["sheet", "--output", self.path("s.png"), missing], "cannot read %s: No such file or directory" % missing),
            (["sheet", "--output", self.path("s.png"), self.dir], "cannot read %s: Is a directory" % self.dir),
        ]
        for name in ["a.ppm", "a.png", "a.svg", "a.pdf"]:
            cases.append((["render", "--output", no_dir + "/" + name, "**"],
                          "cannot write %s/%s: No such file or directory" % (no_dir, name)))
        for name in ["s.png", "s.pdf"]:
            cases.append((["sheet", "--output", no_dir + "/" + name, self.path("genomes")],
                          "cannot write %s/%s: No such file or directory" % (no_dir, name)))
        for args, message in cases:
            result = run(*args)
            self.assertEqual(result.returncode, 1, args)
            self.assertEqual(result.stderr, b"florama-tool: " + message.encode() + b"\n", args)
        for args in [["journal", "--journal", self.path("missing.sqlite")],
                     ["lineage", "--journal", self.path("missing.sqlite"), "--output", self.path("t.svg"), "**"]]:
            result = run(*args)
            self.assertEqual(result.returncode, 1, args)
            self.assertIn(b"cannot read the journal", result.stderr)
            self.assertFalse(os.path.exists(self.path("missing.sqlite")))

    @unittest.skipUnless(os.environ.get("FLORAMA_HOLLOW_LIBRARY"), "needs FLORAMA_HOLLOW_LIBRARY, a library of no use")
    def test_a_library_opened_on_first_use_that_lacks_its_functions_is_named(self):
        hollow = self.path("hollow")
        os.mkdir(hollow)
        animate = ["animate", "--frames", "2", "--size", "16x16", "--output"]
        cases = [  # library, arguments, exit status, message
            ("libgif.so.7", animate + [self.path("a.gif"), "**"], 2,
             "--output %s: giflib's libgif.so.7 lacks functions needed, so this Florama cannot write GIF"
             % self.path("a.gif")),
            ("libwebp.so.7", animate + [self.path("a.webp"), "**"], 2,
             "--output %s: libwebp's libwebp.so.7 lacks functions needed, so this Florama cannot write WebP"
             % self.path("a.webp")),
            ("libwebpmux.so.3", animate + [self.path("a.webp"), "**"], 2,
             "--output %s: libwebp's libwebpmux.so.3 lacks functions needed, so this Florama cannot write WebP"
             % self.path("a.webp")),
            ("libsqlite3.so.0", ["journal", "--journal", self.path("j.sqlite")], 1,
             "cannot read the journal %s: cannot open it: SQLite's libsqlite3.so.0 lacks functions needed"
             % self.path("j.sqlite")),
        ]
        for library, args, status, message in cases:
            link = os.path.join(hollow, library)
            os.symlink(os.environ["FLORAMA_HOLLOW_LIBRARY"], link)
            result = subprocess.run([TOOL, *args], capture_output=True, timeout=120,
                                    env=dict(os.environ, LD_LIBRARY_PATH=hollow))
            os.remove(link)
            self.assertEqual(result.returncode, status, library)
            self.assertEqual(result.stderr.splitlines()[0], b"florama-tool: " + message.encode(), library)
            self.assertEqual(sorted(os.listdir(self.dir)), ["hollow"], library)

    @unittest.skipUnless(os.environ.get("FLORAMA_NO_THREADS_LIBRARY"), "needs FLORAMA_NO_THREADS_LIBRARY")
    def test_a_picture_asked_of_several_threads_is_painted_where_none_can_be_started(self):
        genome = "2-$+((|[[|]]|++|--|$$|>>|((|rrr|bbb|**|1[*[+$-1][-$+1]*1]|99999999"
        alone, usual = self.path("alone.ppm"), self.path("usual.ppm")
        result = subprocess.run([TOOL, "render", "--size", "300x300", "--threads", "4", "--output", alone, genome],
                                capture_output=True, timeout=120,
                                env=dict(os.environ, LD_PRELOAD=os.environ["FLORAMA_NO_THREADS_LIBRARY"]))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(run("render", "--size", "300x300", "--threads", "4", "--output", usual, genome).returncode, 0)
        with open(alone, "rb") as a, open(usual, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_encode_refuses_bytes_it_cannot_carry_unless_lossy(self):
        for genome, shown in [("x*y", b" x y"), ("*\t*", b" \\x09")]:
            refused = run("encode", genome)
            self.assertEqual(refused.returncode, 1, genome)
            self.assertEqual(refused.stdout, b"")
            self.assertIn(b"the encoded form cannot carry these bytes of the genome:" + shown + b"\n", refused.stderr)
            self.assertIn(b"--lossy", refused.stderr)
        self.assertEqual(run("encode", "--lossy", "x*y").stdout, b"@A\n")
        self.assertEqual(run("encode", "--lossy", "r*|*").stdout, b"@OA4A\n")

    def test_render_of_a_genome_that_draws_nothing_says_so(self):
        for genome, blank in [("", True), ("%$+", True), ("**", False)]:
            result = run("render", "--size", "10x10", "--output", self.path("p.png"), genome)
            self.assertEqual(result.returncode, 0, genome)
            self.assertEqual(b"draws nothing" in result.stderr, blank, genome)
            self.assertTrue(os.path.exists(self.path("p.png")))

    def test_expand_encode_decode(self):
        cases = [
            (["expand", "r*|*[+*]"], b"[+*][+*][+*][+*]\n"),
            (["expand", "@OA4AMFAN"], b"[+*][+*][+*][+*]\n"),
            (["expand", "*2|2*|2+"], b"*+22*+2\n"),
            (["expand", "--", "--|-*"], b"-*-*-*\n"),
            (["encode", "r*|*[+*]"], b"@OA4AMFAN\n"),
            (["decode", "@OA4AMFAN"], b"r*|*[+*]\n"),
            (["decode", "hello"], b"hello\n"),
        ]
        for args, expected in cases:
            result = run(*args)
            self.assertEqual(result.returncode, 0, args)
            self.assertEqual(result.stdout, expected, args)

    def test_file_genome_keeps_every_byte(self):
        genome = b"\x00*\n|**"
        with open(self.path("g"), "wb") as f:
            f.write(genome)
        self.assertEqual(run("decode", "--file", self.path("g")).stdout, genome + b"\n")
        # The rule "\0" -> "*\n" holds a line feed, which no rule keeps.
        self.assertEqual(run("expand", "--file", self.path("g")).stdout, b"****\n")
        with open(self.path("e"), "wb") as f:
            f.write(b"@OA4AMFAN\r\n")
        self.assertEqual(run("decode", "--file", self.path("e")).stdout, b"r*|*[+*]\n")

    def test_box_and_trace_figures(self):
        box = run("box", "**").stdout.split()
        self.assertEqual(len(box), 4)
        for value, expected in zip(box, [-0.0372, 2.0372, -0.0372, 0.0372]):
            self.assertAlmostEqual(hexfloat(value.decode()), expected, places=4)
        lines = run("trace", "--size", "100x100", "**").stdout.decode().splitlines()
        self.assertEqual(len(lines), 2)
        first = lines[0].split()
        self.assertEqual(first[:4], ["127", "127", "127", "255"])
        self.assertEqual(first[9], "round")
        for value, expected in zip(first[4:9], [2.7557, 50, 50, 50, 3.5115]):
            self.assertAlmostEqual(hexfloat(value), expected, places=4)
        wide = run("trace", "--size", "200x100", "**").stdout.decode().splitlines()
        self.assertAlmostEqual(hexfloat(wide[1].split()[6]), 146.2801, places=4)
        flat = run("trace", "*|*I*").stdout.decode().split()
        self.assertEqual(flat[9], "flat")

    def test_decimal_box_and_trace_match_the_hex_figures(self):
        for command in [["box", "*+$*[-$*]"], ["trace", "--size", "100x80", "*+$*[-$*]"]]:
            exact = run(*command).stdout.decode().splitlines()
            decimal = run(command[0], "--decimal", *command[1:]).stdout.decode().splitlines()
            self.assertEqual(len(decimal), len(exact), command)
            for hex_line, decimal_line in zip(exact, decimal):
                for h, d in zip(hex_line.split(), decimal_line.split()):
                    if h.startswith(("0x", "-0x")):
                        self.assertNotIn("0x", d)
                        self.assertAlmostEqual(float(d), hexfloat(h), delta=abs(hexfloat(h)) * 1e-9 + 1e-12)
                    else:
                        self.assertEqual(d, h)

    def test_render_ppm_and_png_hold_the_same_pixels(self):
        genome = "*|*[++$R*][--$G(*]{*}"
        ppm, png = self.path("flower.ppm"), self.path("flower.png")
        self.assertEqual(run("render", "--size", "120x90", "--output", ppm, genome).returncode, 0)
        self.assertEqual(run("render", "--size", "120x90", "--output", png, genome).returncode, 0)
        with open(ppm, "rb") as f:
            data = f.read()
        header = b"P6 120 90 255 "
        self.assertEqual(data[: len(header)], header)
        self.assertEqual(len(data), len(header) + 120 * 90 * 3)
        self.assertEqual(data[len(header): len(header) + 3], b"\xff\xff\xff")
        self.assertNotEqual(set(data[len(header):]), {255})
        if shutil.which("convert"):
            converted = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True).stdout
            self.assertEqual(converted, data[len(header):])

    def test_any_thread_count_renders_the_same_bytes(self):
        genome = "*|*[++$R*][--$G(*]{*}[+$*]"
        outputs = []
        for threads in ["1", "2", "3", "8", None]:
            out = self.path("t%s.ppm" % threads)
            args = ["--threads", threads] if threads else []
            self.assertEqual(run("render", "--size", "173x211", *args, "--output", out, genome).returncode, 0)
            with open(out, "rb") as f:
                outputs.append(f.read())
        self.assertEqual(outputs.count(outputs[0]), len(outputs))

    def test_default_size_is_400(self):
        out = self.path("d.ppm")
        run("render", "--output", out, "")
        self.assertEqual(os.path.getsize(out), 480015)

    def test_breed_is_seeded(self):
        a = run("breed", "--seed", "42", "--count", "5", "@OA4AMFAN").stdout.splitlines()
        b = run("breed", "--seed", "42", "--count", "5", "@OA4AMFAN", "@OA4AMFAN").stdout.splitlines()
        c = run("breed", "--seed", "43", "--count", "5", "@OA4AMFAN").stdout.splitlines()
        self.assertEqual(len(a), 5)
        self.assertEqual(a, b)
        self.assertNotEqual(a, c)
        for child in a:
            self.assertTrue(child.startswith(b"@"))
            self.assertNotEqual(child, b"@OA4AMFAN")
        self.assertEqual(run("breed", "--seed", "1", "--count", "3", "*").returncode, 0)
        self.assertEqual(run("breed", "--seed", "1", "--count", "0", "*").stdout, b"")
        # --edits: 2 is the gallery's strength; others breed other children, as seeded.
        self.assertEqual(run("breed", "--seed", "42", "--count", "5", "--edits", "2", "@OA4AMFAN").stdout.splitlines(), a)
        strong = run("breed", "--seed", "42", "--count", "5", "--edits", "64", "@OA4AMFAN").stdout.splitlines()
        self.assertEqual(run("breed", "--edits", "64", "--seed", "42", "--count", "5", "@OA4AMFAN").stdout.splitlines(),
                         strong)
        self.assertEqual(len(strong), 5)
        self.assertNotEqual(strong, a)
        # --fresh: every child kept draws something, a seed fixes them all.
        fresh = run("breed", "--seed", "42", "--count", "20", "--edits", "16", "--fresh", "@OA4AMFAN").stdout.splitlines()
        self.assertEqual(len(fresh), 20)
        self.assertEqual(run("breed", "--fresh", "--seed", "42", "--count", "20", "--edits", "16",
                             "@OA4AMFAN").stdout.splitlines(), fresh)
        self.assertNotEqual(fresh, run("breed", "--seed", "42", "--count", "20", "--edits", "16",
                                       "@OA4AMFAN").stdout.splitlines())
        # --focus all is the gallery's start; colour and shape keep the rest of the text.
        self.assertEqual(run("breed", "--seed", "42", "--count", "5", "--focus", "all", "@OA4AMFAN").stdout.splitlines(), a)
        for focus, kept in (("colour", lambda t: t.translate(None, b"RGBArgba")),
                            ("shape", lambda t: bytes(c for c in t if c in b"RGBArgba"))):
            parent = b"A*|*[+b*][-*a]{r<*>}G"
            children = run("breed", "--seed", "7", "--count", "20", "--focus", focus, parent).stdout.splitlines()
            self.assertEqual(len(children), 20)
            for child in children:
                text = run("decode", child).stdout.rstrip(b"\n")
                self.assertNotEqual(text, parent)
                self.assertEqual(kept(text), kept(parent), focus)


    def test_journal_lists_every_genome_whole_and_lineage_reads_it_back(self):
        genomes = [b"r*|*[+*]", b"x*\ty\n|*\\", b"@OA4A", b"", b"\x00*\r", b"plain*text"]
        journal = self.path("journal.sqlite")
        make_journal(journal, genomes)
        listing = run("journal", "--journal", journal)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        actions = [line.split(b"\t") for line in listing.stdout.split(b"\n") if line.startswith(b"action")]
        self.assertEqual(len(actions), len(genomes))
        fields = [action[6] for action in actions]
        # Readable where the encoding carries the genome, the raw text where it is printable.
        self.assertEqual(fields[0], b"@OA4AMFAN")
        self.assertEqual(fields[5], b"plain*text")
        self.assertEqual(fields[2], b"\\x40OA4A")
        tree = self.path("t.svg")
        for genome, field in zip(genomes, fields):
            back = run("lineage", "--journal", journal, "--output", tree, "--listed", "--", field)
            self.assertEqual(back.returncode, 0, (genome, field, back.stderr))
            with open(self.path("g"), "wb") as f:
                f.write(genome)
            if not genome.startswith(b"@"):
                self.assertEqual(run("lineage", "--journal", journal, "--output", tree, "--file", self.path("g"))
                                 .returncode, 0, genome)
        self.assertEqual(sorted(os.listdir(self.dir)), ["g", "journal.sqlite", "t.svg"])
        bad = run("lineage", "--journal", journal, "--output", tree, "--listed", "a\\q")
        self.assertEqual(bad.returncode, 2)
        # Every tree carries the genome whose lineage it draws, and a picture's lineage is its genome's.
        picture = self.path("p.png")
        self.assertEqual(run("render", "--size", "30x30", "--output", picture, "--", genomes[1]).returncode, 0)
        for extension in ["png", "svg", "pdf"]:
            tree = self.path("t." + extension)
            back = run("lineage", "--journal", journal, "--output", tree, "--file", picture)
            self.assertEqual(back.returncode, 0, (extension, back.stderr))
            self.assertEqual(run("decode", "--file", tree).stdout, genomes[1] + b"\n", extension)
            self.assertEqual(run("lineage", "--journal", journal, "--output", self.path("again." + extension),
                                 "--file", tree).returncode, 0, extension)
        texts = subprocess.run(["pdftotext", self.path("t.pdf"), "-"], capture_output=True).stdout
        # Counted back from the picture, as the gallery's ancestry view counts: the picture is generation 1.
        self.assertLess(texts.index(b"generation 2 #1"), texts.index(b"generation 1 #2"))

    def test_a_child_of_two_has_a_tree_that_branches(self):
        # #4 is a child of #2 and #3, both children of #1: #1 is drawn once, a generation above both.
        genomes = [b"*|*[+*]", b"*|*[+*]B", b"*|*[-*]G", b"*|*[+-*]BG"]
        journal = self.path("journal.sqlite")
        make_journal(journal, genomes, parents={3: (1, None), 4: (2, 3)})
        for extension in ["png", "svg", "pdf"]:
            tree = self.path("t." + extension)
            back = run("lineage", "--journal", journal, "--output", tree, "--", genomes[3])
            self.assertEqual(back.returncode, 0, (extension, back.stderr))
            self.assertEqual(run("decode", "--file", tree).stdout, genomes[3] + b"\n", extension)
        texts = subprocess.run(["pdftotext", "-raw", self.path("t.pdf"), "-"], capture_output=True).stdout
        self.assertIn(b"parents #2 and #3", texts)
        self.assertIn(b"crossed with #3", texts)
        self.assertEqual(texts.count(b"generation 3 #1"), 1)
        self.assertLess(texts.index(b"generation 3 #1"), texts.index(b"generation 2 #2"))
        self.assertLess(texts.index(b"generation 2 #3"), texts.index(b"generation 1 #4"))
        # --depth bounds the generations back.
        shallow = run("lineage", "--journal", journal, "--depth", "1", "--output", self.path("s.pdf"), "--", genomes[3])
        self.assertEqual(shallow.returncode, 0, shallow.stderr)
        texts = subprocess.run(["pdftotext", "-raw", self.path("s.pdf"), "-"], capture_output=True).stdout
        self.assertNotIn(b"generation 3", texts)
        self.assertIn(b"generation 2 #3", texts)

    def test_damaged_cyclic_and_read_only_journals(self):
        """Each case: how the journal is harmed, then journal's and lineage's status and what stderr says."""
        def damaged_page(path):
            with sqlite3.connect(path) as db:
                page = db.execute("SELECT rootpage FROM sqlite_schema WHERE name = 'genome'").fetchone()[0]
            db.close()
            noise = random.Random(7)
            with open(path, "r+b") as f:
                f.seek((page - 1) * 4096)
                f.write(bytes(noise.randrange(256) for _ in range(4096)))

        def looping(path):
            with sqlite3.connect(path) as db:
                db.execute("UPDATE genome SET parent = 300 WHERE id = 1")
            db.close()

        def read_only(path):
            os.chmod(path, 0o444)
            os.chmod(os.path.dirname(path), 0o555)

        cases = [
            ("damaged", damaged_page, [(1, b"is damaged"), (1, b"is damaged")]),
            ("looping", looping, [(0, b""), (1, b"the lineage loops back on itself")]),
            ("read-only", read_only, [(0, b""), (0, b"")]),
        ]
        genomes = [b"*" * 40 + b"%d" % i for i in range(300)]
        for name, harm, outcomes in cases:
            folder = self.path(name)
            os.mkdir(folder)
            os.chmod(self.dir, 0o755)
            journal = os.path.join(folder, "journal.sqlite")
            make_journal(journal, genomes)
            harm(journal)
            tree = self.path(name + ".svg")
            # Root writes anywhere: the read-only case runs as nobody.
            user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] \
                if name == "read-only" and os.geteuid() == 0 and shutil.which("setpriv") else []
            if user:
                os.chmod(self.dir, 0o777)
            commands = [["journal", "--journal", journal, "--count", "5"],
                        ["lineage", "--journal", journal, "--output", tree, genomes[-1]]]
            for command, (status, said) in zip(commands, outcomes):
                result = subprocess.run(user + [TOOL, *command], capture_output=True, timeout=120)
                self.assertEqual(result.returncode, status, (name, command, result.stderr))
                self.assertIn(said, result.stderr, (name, command))
            self.assertEqual(os.listdir(folder), ["journal.sqlite"], name)
            os.chmod(folder, 0o755)


class Batch(unittest.TestCase):
    """render and animate --each: one file a genome, named by a template."""

    GENOMES = ["*|*+$R(*", "**|*[+$*]", "*|*++$*", "***|*[-$B*]"]

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.genomes = os.path.join(self.dir, "genomes.txt")
        with open(self.genomes, "w") as f:
            f.write("\n".join(self.GENOMES) + "\n")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def batch(self, template, *options, genomes=None, cwd=None):
        return subprocess.run([TOOL, "render", "--size", "40x40", "--output", template, *options,
                               "--each", genomes or self.genomes], capture_output=True, timeout=120,
                              cwd=cwd or self.dir)

    def hash_of(self, genome):
        value = 0xcbf29ce484222325
        for byte in genome.encode():
            value = ((value ^ byte) * 0x100000001b3) % 2 ** 64
        return "%016x" % value

    def test_name_templates(self):
        hashes = [self.hash_of(g)[:12] for g in self.GENOMES]
        cases = [("f-%n.png", ["f-%d.png" % k for k in range(1, 5)]),
                 ("f-%04n.png", ["f-%04d.png" % k for k in range(1, 5)]),
                 ("%h.svg", [h + ".svg" for h in hashes]),
                 ("100%%-%02n.ppm", ["100%%-%02d.ppm" % k for k in range(1, 5)]),
                 ("f.png", "names one file for the 4 genomes of"),
                 ("%%.png", "names one file for the 4 genomes of"),
                 ("f-%d.png", '"%d" is not a field'),
                 ("f-%4n.png", '"%4n" is not a field'),
                 ("f-%00n.png", '"%00n" is not a field'),
                 ("f-%.png", '"%." is not a field'),
                 ("f-%n-%f.png", "%f numbers an animation's frames")]
        for template, expected in cases:
            folder = tempfile.mkdtemp(dir=self.dir)
            result = self.batch(template, cwd=folder)
            if isinstance(expected, str):
                self.assertEqual(result.returncode, 2, template)
                self.assertIn(expected.encode(), result.stderr, template)
                self.assertEqual(os.listdir(folder), [], template)
            else:
                self.assertEqual(result.returncode, 0, (template, result.stderr))
                self.assertEqual(sorted(os.listdir(folder)), sorted(expected), template)
        # A genome's bytes never reach the name: a genome of "../" and "/" still lands in the folder.
        hostile = os.path.join(self.dir, "hostile.txt")
        with open(hostile, "w") as f:
            f.write("../../x/*\n/etc/*\n")
        folder = tempfile.mkdtemp(dir=self.dir)
        self.assertEqual(self.batch("%n-%h.png", genomes=hostile, cwd=folder).returncode, 0)
        self.assertEqual(len(os.listdir(folder)), 2)

    def test_skip_existing_and_a_failing_genome(self):
        out = os.path.join(self.dir, "out")
        os.mkdir(out)
        template = os.path.join(out, "f-%n.png")
        # Line 2's name is taken by a folder: it fails, the others are written.
        os.mkdir(os.path.join(out, "f-2.png"))
        result = self.batch(template)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.count(b"florama-tool: line 2: cannot write "), 1, result.stderr)
        self.assertEqual(result.stderr.count(b"florama-tool:"), 1, result.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["f-1.png", "f-2.png", "f-3.png", "f-4.png"])
        os.rmdir(os.path.join(out, "f-2.png"))
        with open(os.path.join(out, "f-1.png"), "wb") as f:
            f.write(b"kept")
        self.assertEqual(self.batch(template, "--skip-existing").returncode, 0)
        with open(os.path.join(out, "f-1.png"), "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertEqual(run("decode", "--file", os.path.join(out, "f-2.png")).stdout, self.GENOMES[1].encode() + b"\n")
        self.assertFalse([name for name in os.listdir(out) if name.endswith(".partial")])
        # A folder that is not there is said once, with the system's reason.
        result = self.batch(os.path.join(self.dir, "missing", "f-%n.png"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.count(b"No such file or directory"), 1, result.stderr)

    def test_standard_input_and_output(self):
        result = subprocess.run([TOOL, "render", "--size", "40x40", "--output", "f-%n.png", "--each", "-"],
                                input=b"\n".join(g.encode() for g in self.GENOMES) + b"\n", capture_output=True,
                                cwd=self.dir, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        piped = run("render", "--size", "40x40", "--output", "-", self.GENOMES[2])
        self.assertEqual(piped.returncode, 0, piped.stderr)
        with open(os.path.join(self.dir, "f-3.png"), "rb") as f:
            self.assertEqual(piped.stdout, f.read())

    def test_shards_under_gnu_parallel_write_the_files_of_one_run(self):
        corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "corpus.txt")
        with open(corpus) as f:
            lines = f.read().splitlines()[:22]
        genomes = os.path.join(self.dir, "corpus.txt")
        with open(genomes, "w") as f:
            f.write("\n".join(lines) + "\n")
        whole, shards = os.path.join(self.dir, "whole"), os.path.join(self.dir, "shards")
        os.mkdir(whole)
        os.mkdir(shards)
        self.assertEqual(self.batch(os.path.join(whole, "f-%03n-%h.png"), genomes=genomes).returncode, 0)
        result = subprocess.run(["parallel", "--will-cite", "--halt", "now,fail=1", TOOL, "render", "--size", "40x40",
                                 "--output", os.path.join(shards, "f-%03n-%h.png"), "--threads", "1",
                                 "--each", genomes, "--shard", "{}/4", ":::", "1", "2", "3", "4"],
                                capture_output=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        names = sorted(os.listdir(whole))
        self.assertEqual(len(names), 22)
        self.assertEqual(sorted(os.listdir(shards)), names)
        for name in names:
            with open(os.path.join(whole, name), "rb") as a, open(os.path.join(shards, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
