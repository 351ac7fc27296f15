#!/usr/bin/env python3
"""make install, from the outside: the build folder installed into a DESTDIR
holds every file of the desktop install and nothing else, the menu entry and
the AppStream metadata pass their validators, the man pages render without a
warning, every file the installed README links to is installed beside it,
and the install manifest removes it all.

Usage: install_test.py BUILD_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = None
APP_ID = "org.florama.Florama"
EXPECTED = {
    "usr/bin/florama",
    "usr/bin/florama-tool",
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/florama/starter-genomes.txt",
    "usr/share/icons/hicolor/48x48/apps/florama.png",
    "usr/share/icons/hicolor/128x128/apps/florama.png",
    "usr/share/icons/hicolor/256x256/apps/florama.png",
    "usr/share/icons/hicolor/scalable/apps/florama.svg",
    "usr/share/man/man1/florama.1",
    "usr/share/man/man1/florama-tool.1",
    "usr/share/doc/florama/README.md",
    "usr/share/doc/florama/LICENSE",
    "usr/share/doc/florama/docs/gallery.png",
    "usr/share/doc/florama/docs/sheet.png",
    "usr/share/doc/florama/docs/tree.png",
}


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.mkdtemp(prefix="florama-install-")
        # Installing rewrites the build folder's manifest: keep the one of a
        # real `make install` for `make uninstall`.
        manifest = os.path.join(BUILD_DIR, "install_manifest.txt")
        kept = open(manifest, "rb").read() if os.path.exists(manifest) else None
        try:
            subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", "/usr"], check=True,
                           env=dict(os.environ, DESTDIR=cls.destdir), stdout=subprocess.DEVNULL)
            with open(manifest) as f:
                cls.manifest = f.read().splitlines()
        finally:
            if kept is None:
                os.remove(manifest)
            else:
                with open(manifest, "wb") as f:
                    f.write(kept)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.destdir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.destdir, name)

    def test_every_file_and_nothing_else(self):
        self.assertEqual(files_under(self.destdir), EXPECTED)
        for program in ["usr/bin/florama", "usr/bin/florama-tool"]:
            self.assertTrue(os.access(self.path(program), os.X_OK), program)
        version = subprocess.run([self.path("usr/bin/florama-tool"), "--version"], capture_output=True)
        self.assertEqual(version.returncode, 0)

    def test_icons_are_pictures_of_their_size(self):
        for side in [48, 128, 256]:
            with open(self.path("usr/share/icons/hicolor/%dx%d/apps/florama.png" % (side, side)), "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", header[16:24]), (side, side))
        with open(self.path("usr/share/icons/hicolor/scalable/apps/florama.svg")) as f:
            svg = f.read()
        self.assertIn("<svg", svg)
        self.assertGreater(svg.count("<path"), 100)

    def test_menu_entry_starts_florama_in_the_pictures_folder(self):
        with open(self.path("usr/share/applications/%s.desktop" % APP_ID)) as f:
            entry = f.read()
        # A file opened from a file manager fills the gallery with its genomes, one gallery a file.
        self.assertIn("\nExec=florama --pictures-folder %f\n", entry)
        mime_types = re.search(r"\nMimeType=(.*)\n", entry).group(1).split(";")
        for mime_type in ["image/png", "image/svg+xml", "application/pdf", "image/webp", "image/gif", "video/webm",
                          "video/mp4", "text/plain"]:
            self.assertIn(mime_type, mime_types)
        self.assertIn("\nIcon=florama\n", entry)
        if not shutil.which("desktop-file-validate"):
            self.skipTest("desktop-file-validate is not installed")
        result = subprocess.run(["desktop-file-validate", self.path("usr/share/applications/%s.desktop" % APP_ID)],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_appstream_metadata_is_valid(self):
        if not shutil.which("appstreamcli"):
            self.skipTest("appstreamcli is not installed")
        result = subprocess.run(["appstreamcli", "validate", "--no-net",
                                 self.path("usr/share/metainfo/%s.metainfo.xml" % APP_ID)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_starter_genomes_are_a_genome_file(self):
        with open(self.path("usr/share/florama/starter-genomes.txt")) as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[-1], "")
        genomes = lines[:-1]
        self.assertGreaterEqual(len(genomes), 24)
        for genome in genomes:
            self.assertRegex(genome, r"^@[0-9A-Z]+$")

    def test_man_pages_render_without_warnings(self):
        if not shutil.which("man"):
            self.skipTest("man is not installed")
        for page in ["florama.1", "florama-tool.1"]:
            result = subprocess.run(["man", "--warnings", "-l", self.path("usr/share/man/man1/" + page)],
                                    capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(result.returncode, 0, page)
            self.assertEqual(result.stderr, "", page)
            self.assertIn("SYNOPSIS", result.stdout)

    def test_the_readme_links_only_installed_files(self):
        folder = self.path("usr/share/doc/florama")
        with open(os.path.join(folder, "README.md")) as f:
            targets = re.findall(r"\]\(([^)#]+)\)", f.read())
        local = [target for target in targets if "://" not in target]
        self.assertIn("docs/gallery.png", local)
        for target in local:
            self.assertTrue(os.path.isfile(os.path.join(folder, target)), target)

    def test_the_manifest_lists_every_file(self):
        # Paths as installed, without DESTDIR: make uninstall puts it before them.
        self.assertEqual(set(self.manifest), {"/" + path for path in EXPECTED})


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
