"""The breeding journal in the real program: --resume brings the gallery
back, A shows a bred child's parent, a killed gallery leaves a whole journal
with every action made, and a journal that cannot be used leaves the
gallery running with the reason told, in one line. Screen 800 x 600: 6 x 4 cells of 131
in a 786 x 524 gallery at (7, 38)."""

import os
import random
import signal
import sqlite3
import subprocess
import time
import unittest

from florama_e2e import FLORAMA_TOOL, FRAME_GREEN, GALLERY_TITLE, FloramaTestCase, wait_for

GALLERY_X, GALLERY_Y, CELL, COLUMNS, ROWS = 7, 38, 131, 6, 4
CALM_PREFS = "5 4 3 100000\n"   # after the first step nothing changes by itself
FLOWER = "@OA4AMFAN"
PAUSED = GALLERY_TITLE + " (paused)"


def cell_centre(index):
    row, column = divmod(index, COLUMNS)
    return GALLERY_X + column * CELL + CELL // 2, GALLERY_Y + row * CELL + CELL // 2


def decoded(line):
    return subprocess.run([FLORAMA_TOOL, "decode", "--", line], check=True, capture_output=True).stdout.rstrip(b"\n")


class Journal(FloramaTestCase):
    screen = (800, 600)

    def journal_path(self):
        return os.path.join(self.directory, "journal.sqlite")

    def press(self, index, *keys):
        self.server.key(*cell_centre(index), *keys)

    def copy_genome(self, index):
        self.server.set_clipboard(b"placeholder")
        self.press(index, "c")
        return wait_for(lambda: (self.server.clipboard() or b"").startswith(b"@") and self.server.clipboard(),
                        what="the copied genome").decode()

    def settle(self):
        previous = [None]

        def same():
            time.sleep(0.3)
            shot = self.server.screenshot().crop(GALLERY_X, GALLERY_Y, COLUMNS * CELL, ROWS * CELL).pixels
            agreed, previous[0] = shot == previous[0], shot
            return agreed
        wait_for(same, what="the gallery to settle")

    def query(self, sql):
        with sqlite3.connect(self.journal_path()) as db:
            return db.execute(sql).fetchall()

    def test_resume_shows_the_gallery_as_it_was_closed(self):
        program = self.start(["--journal", "journal.sqlite"], prefs=CALM_PREFS)
        self.settle()
        self.server.click(*cell_centre(7))
        self.press(0, "p")
        clicked = GALLERY_TITLE + "  -  parents 3 of 3, 2 from the file (paused)"  # the click's genome among them
        self.title_becomes(clicked)
        genomes = [self.copy_genome(i) for i in range(0, COLUMNS * ROWS, 5)]
        self.title_becomes(clicked)  # once the word on the last copy has gone
        self.server.close_window(GALLERY_TITLE)
        program.process.wait(timeout=20)

        self.start(["--resume", "--journal", "journal.sqlite"], prefs=CALM_PREFS)
        # The parents named before any click; the journal does not keep which the file's were.
        self.title_becomes(GALLERY_TITLE + "  -  parents 3 of 3 (paused)")
        self.settle()
        self.assertEqual([self.copy_genome(i) for i in range(0, COLUMNS * ROWS, 5)], genomes)
        self.assertEqual(self.server.screenshot().pixel(GALLERY_X + CELL + 1, GALLERY_Y + CELL + 1), FRAME_GREEN)
        sessions = self.query("SELECT ended IS NOT NULL FROM session ORDER BY id")
        self.assertEqual(sessions[0], (1,))
        self.assertEqual(self.query("SELECT kind FROM action WHERE kind = 'click'"), [("click",)])

    def test_a_shows_the_parent_of_a_bred_child(self):
        self.write("datafile", FLOWER + "\n")
        self.start(["--journal", "journal.sqlite"], prefs=CALM_PREFS)
        self.settle()
        self.press(0, "p")
        self.title_becomes(PAUSED)
        # Every cell holds the flower but the one the first step bred, whose
        # picture may look like the flower's: it is found by its genome.
        child, child_genome = next((i, genome) for i, genome in
                                   ((i, self.copy_genome(i)) for i in range(COLUMNS * ROWS)) if genome != FLOWER)
        self.press(child, "a")
        wait_for(lambda: (self.server.gallery_title() or "").startswith(GALLERY_TITLE + "  -  ancestors of "),
                 what="the ancestry")
        self.assertIn(" : generations 1\u20132 of 2 (paused)", self.server.gallery_title())
        self.settle()
        self.assertEqual(self.copy_genome(0), child_genome)
        self.assertEqual(self.copy_genome(1), FLOWER)
        origins = self.query("SELECT origin, line FROM genome ORDER BY id")
        self.assertEqual(origins[0], ("file", 1))
        # The same line from florama-tool: a tree of two thumbnails, and the
        # action in the listing.
        tree = os.path.join(self.directory, "tree.svg")
        subprocess.run([FLORAMA_TOOL, "lineage", "--journal", self.journal_path(), "--output", tree, child_genome],
                       check=True)
        with open(tree) as svg:
            self.assertEqual(svg.read().count("<image"), 2)
        listing = subprocess.run([FLORAMA_TOOL, "journal", "--journal", self.journal_path()], check=True,
                                 capture_output=True, text=True).stdout.splitlines()
        self.assertEqual(listing[0].split("\t")[0], "session")
        self.assertIn(["ancestry", child_genome], [line.split("\t")[4:7:2] for line in listing])

    def test_killed_while_breeding_keeps_a_whole_journal(self):
        program = self.start(["--journal", "journal.sqlite"], prefs="5 4 3 0.5\n")
        first = self.server.screenshot().crop(GALLERY_X, GALLERY_Y, COLUMNS * CELL, ROWS * CELL).pixels
        wait_for(lambda: self.server.screenshot().crop(GALLERY_X, GALLERY_Y, COLUMNS * CELL, ROWS * CELL).pixels
                 != first, what="the gallery breeding")
        copied = []
        for i in range(0, COLUMNS * ROWS, 2):
            self.server.click(*cell_centre(i))
            copied.append(decoded(self.copy_genome(i + 1)))
        # Killed as it goes on breeding, once the last copy is journalled.
        wait_for(lambda: self.query("SELECT count(*) FROM action WHERE kind = 'copy'") == [(len(copied),)],
                 what="every copy in the journal")
        os.kill(program.process.pid, signal.SIGKILL)
        program.process.wait(timeout=10)
        self.assertEqual(self.query("PRAGMA integrity_check"), [("ok",)])
        self.assertEqual(self.query("SELECT count(*) FROM action WHERE kind = 'click'"), [(COLUMNS * ROWS // 2,)])
        with sqlite3.connect(self.journal_path()) as db:
            for genome in copied:
                self.assertEqual(db.execute("SELECT count(*) FROM action JOIN genome ON genome.id = action.genome "
                                            "WHERE kind = 'copy' AND text = ?", (genome,)).fetchone(), (1,))

    def test_a_damaged_journal_is_said_in_one_line(self):
        program = self.start(["--journal", "journal.sqlite"], prefs=CALM_PREFS)
        wait_for(lambda: self.query("SELECT count(*) FROM resume") == [(1,)], what="the first save")
        self.server.close_window(GALLERY_TITLE)
        program.process.wait(timeout=20)
        db = sqlite3.connect(self.journal_path())
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")  # every page in the file itself
        pages = [page for (page,) in db.execute("SELECT rootpage FROM sqlite_schema WHERE name LIKE 'resume%'")]
        db.close()
        noise = random.Random(7)
        with open(self.journal_path(), "r+b") as journal:
            for page in pages:
                journal.seek((page - 1) * 4096)
                journal.write(bytes(noise.randrange(256) for _ in range(4096)))

        program = self.start(["--resume", "--journal", "journal.sqlite"], prefs=CALM_PREFS)
        said = wait_for(lambda: [line for line in program.printed().decode().splitlines() if "journal" in line]
                        if b"starting afresh" in program.printed() else None, what="the journal's state said")
        self.assertEqual(len(said), 1, said)
        self.assertTrue(said[0].startswith("florama: journal journal.sqlite is off: it is damaged: "), said)
        self.assertTrue(said[0].endswith("; the file is left as it was, and nothing could be resumed from it; "
                                         "starting afresh"), said)

    def test_a_journal_that_cannot_be_used_leaves_the_gallery_running(self):
        os.mkdir(os.path.join(self.directory, "locked"))
        os.chmod(os.path.join(self.directory, "locked"), 0o555)
        self.write("notes.txt", "not a database\n")
        launcher = ()
        if os.geteuid() == 0:  # root writes anywhere: run as nobody instead
            os.chmod(self.directory, 0o777)
            launcher = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
        for name, reason in (("locked/journal.sqlite", "cannot open it: unable to open database file"),
                             ("notes.txt", "it is not an SQLite database"),
                             ("missing/dir/journal.sqlite", "cannot open it: its folder missing/dir does not exist")):
            with self.subTest(name):
                program = self.start(["--journal", name], prefs=CALM_PREFS, launcher=launcher)
                self.title_becomes(GALLERY_TITLE + " (journal off)")
                self.server.click(*cell_centre(2))
                self.assertTrue(program.alive())
                self.assertIn("florama: journal %s is off: %s" % (name, reason), program.printed().decode())
                program.stop()
        self.assertEqual(self.read("notes.txt"), b"not a database\n")
        self.assertEqual(os.listdir(os.path.join(self.directory, "locked")), [])
        self.assertFalse(os.path.exists(os.path.join(self.directory, "missing")))


if __name__ == "__main__":
    unittest.main()
