"""florama_e2e - driving the real florama binary in a private X server.

XServer starts Xvfb on a free display (Xvfb picks it and reports it through
-displayfd, so parallel tests never collide), waits until it answers and
kills it on close. There is no window manager: window positions are the
program's own, and keyboard input goes to the window under the pointer.

Florama starts the binary (path in $FLORAMA) in a working directory of its
own, with a temporary XDG_DATA_HOME of its own, so that its breeding journal
is never the user's; a test drives it with xdotool, reads the clipboard with xclip, finds
windows with python3-xlib and grabs pixels with ImageMagick's import.
$FLORAMA_TOOL is florama-tool, which paints a genome exactly as a cell does.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from Xlib import X, display, protocol

FLORAMA = os.environ.get("FLORAMA", "build/florama")
FLORAMA_TOOL = os.environ.get("FLORAMA_TOOL", "build/florama-tool")
GALLERY_TITLE = "Florama  -  Click the images you like"
ZOOM_TITLE = "Zoom - Click to exit"
KEYS_TITLE = "Florama - Keys"
READING = "  -  reading "  # in the gallery's title while start-up reads its genomes
FRAME_GREEN = (100, 150, 100)


def wait_for(condition, timeout=20.0, interval=0.05, what="condition"):
    """Polls until condition() is truthy and returns its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


class Image:
    """RGB pixels of a screen region, parsed from a binary PPM."""

    def __init__(self, ppm):
        fields = []
        position = 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            start = position
            while not ppm[position:position + 1].isspace():
                position += 1
            fields.append(ppm[start:position])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit P6 image")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[position + 1:position + 1 + self.width * self.height * 3]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def crop(self, x, y, width, height):
        rows = [self.pixels[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        image = Image.__new__(Image)
        image.width, image.height, image.pixels = width, height, b"".join(rows)
        return image


def render_genome(genome, size):
    """The picture florama-tool paints for the genome in a size x size cell."""
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "picture.ppm")
        subprocess.run([FLORAMA_TOOL, "render", "--size", "%dx%d" % (size, size), "--output", path, "--", genome],
                       check=True)
        with open(path, "rb") as file:
            return Image(file.read())


class XServer:
    def __init__(self, width, height):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.display = wait_for(self._connect, what="Xvfb to answer")
        self.clipboard_owners = []

    def _connect(self):
        try:
            return display.Display(self.name)
        except Exception:
            return None

    def close(self):
        for owner in self.clipboard_owners:
            owner.kill()
            owner.wait()
        self.display.close()
        self.process.terminate()
        self.process.wait(timeout=10)

    # Input, as a person gives it.
    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + [str(a) for a in arguments], env=self.env, check=True)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def key(self, x, y, *keys):
        self.xdotool("mousemove", x, y, "key", *keys)

    # The system clipboard.
    def set_clipboard(self, data):
        """Makes a new xclip the clipboard owner, serving `data` (bytes)."""
        before = self.clipboard_owner()
        with tempfile.NamedTemporaryFile(delete=False) as file:
            file.write(data)
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", file.name], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clipboard_owners.append(owner)
        wait_for(lambda: self.clipboard_owner() not in (before, X.NONE),
                 what="xclip to own the clipboard")
        os.unlink(file.name)

    def clipboard_owner(self):
        owner = self.display.get_selection_owner(self.display.intern_atom("CLIPBOARD"))
        return owner if isinstance(owner, int) else owner.id

    def clipboard(self):
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env, capture_output=True,
                                timeout=20)
        return result.stdout if result.returncode == 0 else None

    # What is on the screen.
    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                             check=True).stdout
        return Image(ppm)

    def pixel(self, x, y):
        """The colour of one screen pixel, read straight from the server (far
        quicker than a screenshot, for timing what the screen shows)."""
        data = self.display.screen().root.get_image(x, y, 1, 1, X.ZPixmap, 0xffffffff).data
        return data[2], data[1], data[0]

    def windows(self):
        """{title: (x, y, width, height)} of the viewable top-level windows."""
        self.display.sync()
        found = {}
        for window in self.display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = window.get_geometry()
                title = window.get_wm_name() or ""
            except Exception:  # the window went away meanwhile
                continue
            found[title if isinstance(title, str) else title.decode("latin-1")] = (
                geometry.x, geometry.y, geometry.width, geometry.height)
        return found

    def gallery(self):
        """(x, y, width, height) of the gallery, whatever its title tells
        after the usual words (a page, a pause); None when it is not shown."""
        return next((geometry for title, geometry in self.windows().items() if title.startswith(GALLERY_TITLE)),
                    None)

    def gallery_title(self):
        """The gallery's whole title, as UTF-8 (the toolkit's _NET_WM_NAME)."""
        name, utf8 = self.display.intern_atom("_NET_WM_NAME"), self.display.intern_atom("UTF8_STRING")
        for window in self.display.screen().root.query_tree().children:
            try:
                title = window.get_full_property(name, utf8)
            except Exception:  # the window went away meanwhile
                continue
            if title and title.value.decode("utf-8").startswith(GALLERY_TITLE):
                return title.value.decode("utf-8")
        return None

    def window_id(self, title):
        """The top-level window of that title; the gallery whatever its title
        tells after the usual words."""
        for window in self.display.screen().root.query_tree().children:
            name = window.get_wm_name()
            if name == title or (title == GALLERY_TITLE and isinstance(name, str) and name.startswith(title)):
                return window
        raise AssertionError("no window titled " + title)

    def close_window(self, title):
        """Asks the window to close, as a window manager's close button does."""
        window = self.window_id(title)
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=0)
        self.display.flush()


class Florama:
    """The florama binary running in `directory` on the server, started
    through the `launcher` command (such as setpriv) when one is given."""

    def __init__(self, server, directory, arguments=(), launcher=(), window_timeout=60):
        self.server = server
        self.directory = directory
        started = time.monotonic()
        # Output goes to files: a pipe nobody drains would block the program
        # once the toolkit has written a pipe's worth of warnings.
        self.output = tempfile.TemporaryFile()
        # Writable by anyone: a test may run the program as another user.
        self.data_home = tempfile.mkdtemp(prefix="florama-data-")
        os.chmod(self.data_home, 0o777)
        self.process = subprocess.Popen(list(launcher) + [FLORAMA] + list(arguments), cwd=directory,
                                        env=dict(server.env, XDG_DATA_HOME=self.data_home),
                                        stdout=self.output, stderr=self.output)
        self.gallery = wait_for(lambda: self.server.gallery() or self._check_alive(), timeout=window_timeout,
                                what="the gallery window")
        self.startup_seconds = time.monotonic() - started
        # The window shows before the genome file is read, and a cell takes
        # no keys until it has a genome: the title tells when reading ends.
        wait_for(lambda: READING not in (self.server.gallery_title() or READING) or self._check_alive(),
                 timeout=window_timeout, what="the end of start-up's reading")

    def _check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError("florama ended with status %d: %s" % (self.process.returncode, self.printed()))
        return None

    def printed(self):
        """Everything the program has written to stdout and stderr so far."""
        self.output.seek(0)
        return self.output.read()

    def alive(self):
        return self.process.poll() is None

    def peak_resident_kib(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise AssertionError("no VmHWM for florama")

    def stop(self):
        if self.alive():
            self.process.kill()
        self.process.wait(timeout=10)
        self.output.close()
        shutil.rmtree(self.data_home, ignore_errors=True)


class FloramaTestCase(unittest.TestCase):
    """One X server for the class; each test may start florama in a fresh
    working directory with `start`."""

    screen = (1920, 1040)

    @classmethod
    def setUpClass(cls):
        cls.server = XServer(*cls.screen)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="florama-e2e-")
        self.addCleanup(shutil.rmtree, self.directory, ignore_errors=True)

    def write(self, name, content):
        with open(os.path.join(self.directory, name), "w" if isinstance(content, str) else "wb") as file:
            file.write(content)

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as file:
            return file.read()

    # The toolkit's dialogs: every window but the gallery and the zoom
    # (whatever their titles tell after the usual words).
    def dialogs(self):
        return {geometry for title, geometry in self.server.windows().items()
                if not title.startswith(GALLERY_TITLE) and not title.startswith(ZOOM_TITLE)}

    def settled_dialogs(self):
        """The dialogs, once their size has stopped changing (the toolkit
        lays a dialog out again after showing it)."""
        first = self.dialogs()
        time.sleep(0.2)
        return first if first == self.dialogs() else set()

    def answer_dialog(self, position, key, answer):
        """Presses `key` with the pointer at `position`, types `answer` into
        the dialog that opens and confirms it; returns the dialog's geometry."""
        self.server.key(*position, key)
        dialog = wait_for(self.settled_dialogs, what="the file name dialog")
        self.server.xdotool("type", "--delay", "20", answer)
        self.server.xdotool("key", "Return")
        return next(iter(dialog))

    def expect_alert(self, position, input_dialog=None, timeout=20.0):
        """Waits for the alert box (a dialog that is not the name dialog) and
        closes it with Return, the pointer at `position`."""
        alert = wait_for(lambda: {d for d in self.dialogs() if d != input_dialog}, timeout=timeout, what="the alert")
        self.assertEqual(len(alert), 1)
        if input_dialog:
            self.assertLess(next(iter(alert))[3], input_dialog[3])  # no input field in it
        self.server.key(*position, "Return")
        wait_for(lambda: not self.dialogs(), what="the alert to close")

    def title_becomes(self, title, timeout=20.0):
        """Waits until the gallery's whole title is `title`: a message told
        for a moment has come, or gone again."""
        try:
            wait_for(lambda: self.server.gallery_title() == title, timeout=timeout, what="the title %r" % title)
        except AssertionError:
            self.assertEqual(self.server.gallery_title(), title)

    def input_handled(self, position):
        """Returns once the program has handled every key and click given so
        far: F1 at `position` opens the keys window only after them, and a
        key pressed over that window closes it again."""
        self.server.key(*position, "F1")
        x, y, width, height = wait_for(lambda: self.server.windows().get(KEYS_TITLE), what="the keys window")
        self.server.key(x + width // 2, y + height // 2, "x")
        wait_for(lambda: KEYS_TITLE not in self.server.windows(), what="the keys window to close")

    def start(self, arguments=(), prefs=None, directory=None, launcher=(), window_timeout=60):
        if prefs is not None:
            self.write("prefs.txt", prefs)
        program = Florama(self.server, directory or self.directory, arguments, launcher, window_timeout)
        self.addCleanup(program.stop)
        return program
