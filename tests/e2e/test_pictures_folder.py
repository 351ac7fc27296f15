"""Started as the menu entry starts it (--pictures-folder), florama works in
Florama under the pictures folder that user-dirs.dirs names, creating it:
prefs.txt is read there and S saves the datafile there, not in the folder
it was started from."""

import os
import unittest

from florama_e2e import FloramaTestCase, wait_for


class PicturesFolder(FloramaTestCase):
    screen = (800, 600)

    def test_menu_start_reads_and_saves_in_the_pictures_folder(self):
        home = self.directory
        os.makedirs(os.path.join(home, ".config"))
        self.write(".config/user-dirs.dirs", 'XDG_PICTURES_DIR="$HOME/Bilder"\n')
        folder = os.path.join(home, "Bilder", "Florama")
        os.makedirs(folder)
        with open(os.path.join(folder, "prefs.txt"), "w") as f:
            f.write("5 0 0 100000\n")
        started_in = os.path.join(home, "elsewhere")
        os.makedirs(started_in)
        env = self.server.env
        self.server.env = dict(env, HOME=home)
        self.server.env.pop("XDG_CONFIG_HOME", None)
        try:
            program = self.start(arguments=["--pictures-folder"], directory=started_in)
        finally:
            self.server.env = env
        # The prefs.txt of the pictures folder asks for no rows: one it is.
        self.assertIn(b"prefs.txt", program.printed())
        x, y, width, height = program.gallery
        self.server.key(x + height // 2, y + height // 2, "s")
        wait_for(lambda: os.path.exists(os.path.join(folder, "datafile")), what="the datafile in the pictures folder")
        self.assertEqual(os.listdir(started_in), [])
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
