"""florama's own options: --help and --version answer without a display,
an unknown option is named on one line with exit status 2, and a start
without a display is told in florama's words with exit status 1."""

import os
import subprocess
import tempfile
import unittest

from florama_e2e import FLORAMA


def run(*arguments):
    # No display at all: a window could not even be tried.
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as directory:
        env["XDG_DATA_HOME"] = directory  # never the user's journal
        return subprocess.run([FLORAMA] + list(arguments), cwd=directory, env=env, capture_output=True, timeout=20)


class CommandLine(unittest.TestCase):
    def test_help_and_version(self):
        for arguments in (["--help"], ["datafile", "--help"], ["--browse", "x", "--help"]):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                usage = result.stdout.decode()
                self.assertTrue(usage.startswith("usage: florama [--pictures-folder] [--journal FILE | --no-journal]"
                                                 " [--resume]\n               [--starter] [GENOME_FILE]\n"))
                for words in ("--browse GENOME_FILE", "--version", "Options:", "Mouse and keys", "Files:",
                              "prefs.txt", "datafile", "\n  N ", "\n  L ", "\n  [   ]", "+ or =",
                              "--journal FILE", "--no-journal", "--resume", "\n  A ", "journal.sqlite"):
                    self.assertIn(words, usage)
        result = run("--version")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertRegex(result.stdout.decode(), r"^florama \d+\.\d+\.\d+\n$")

    def test_bad_options_are_named(self):
        cases = [
            (["--bogus"], "florama: unknown option '--bogus' (try florama --help)\n"),
            (["-x", "datafile"], "florama: unknown option '-x' (try florama --help)\n"),
            (["--browse"], "florama: --browse needs a GENOME_FILE (try florama --help)\n"),
            (["--resume", "--journal"], "florama: --journal needs a FILE (try florama --help)\n"),
        ]
        for arguments, said in cases:
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), said)
                self.assertEqual(result.stdout, b"")

    def test_a_file_name_after_double_dash_may_begin_with_a_dash(self):
        # Not an option: florama goes on to open its window, and fails for
        # want of a display, not of the argument.
        result = run("--", "-genomes")
        self.assertNotIn(b"unknown option", result.stderr)

    def test_file_names_after_the_first_are_said_to_be_ignored(self):
        result = run("a.txt", "b.txt", "--", "-c.txt")
        self.assertIn(b"florama: a gallery reads one file, a.txt: b.txt is ignored\n"
                      b"florama: a gallery reads one file, a.txt: -c.txt is ignored\n", result.stderr)

    def test_no_display_is_told_in_florama_s_words(self):
        result = run()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), "florama: no display to open the gallery on (DISPLAY is not set):"
                                                 " florama needs a graphical session\n")


if __name__ == "__main__":
    unittest.main()
