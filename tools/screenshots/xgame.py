"""Drives a running GravenHull window on an X server, as a player would.

Finds the window by its title, moves and clicks the mouse and presses keys
through xdotool (real XTEST input, so the game sees what a keyboard and
mouse would send), and grabs the window's picture with PIL.  Used by the
screenshot tool beside it and by the package test; both run the game under
their own Xvfb (`own_display`) so that no other window can cover it.
"""
import os
import subprocess
import time

from PIL import Image, ImageChops, ImageGrab

TITLE = "GravenHull"
# Long enough for Mesa's software renderer on a loaded two-core machine.
WAIT_SECONDS = 90
# A hold the game's 60 updates per second cannot miss.
HOLD_SECONDS = 0.15


class own_display:
    """A private Xvfb for the duration of a with-block; sets DISPLAY.

    -displayfd lets the server pick a free display number itself and say
    which once it accepts connections, where choosing a number beforehand
    races with other servers starting on a shared machine.  -noreset keeps
    the server from resetting when its last client leaves, which would
    refuse the next game's connection while it lasts.  [size] is the
    screen's, "WIDTHxHEIGHT"."""

    def __init__(self, size="1024x768"):
        self.size = size

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            number = answer.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = ":" + number
        return os.environ["DISPLAY"]

    def __exit__(self, *error):
        self.server.terminate()
        self.server.wait()
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True,
                          capture_output=True, text=True).stdout


class GameWindow:
    """The game's window: input in window pixels, pictures of its content."""

    def __init__(self, window_id):
        self.id = window_id
        geometry = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", window_id).split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    @staticmethod
    def find(process, timeout=WAIT_SECONDS):
        """Waits for the window of [process] (a Popen) to be mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                raise RuntimeError("the game ended with status %d before its window appeared" % process.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return GameWindow(found[0])
            time.sleep(0.2)
        raise TimeoutError("no window titled %s after %d s" % (TITLE, timeout))

    def refresh(self):
        """Reads the window's place and size again (after full screen, say)."""
        self.__init__(self.id)

    def grab(self):
        return ImageGrab.grab(bbox=(self.x, self.y, self.x + self.width, self.y + self.height),
                              xdisplay=os.environ.get("DISPLAY")).convert("RGB")

    def move(self, x, y):
        xdo("mousemove", self.x + x, self.y + y)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(HOLD_SECONDS)
        xdo("mousedown", 1)
        time.sleep(HOLD_SECONDS)
        xdo("mouseup", 1)
        time.sleep(HOLD_SECONDS)

    def key(self, name, shift=False):
        """Presses [name]; with [shift] the Shift key is held around it for a
        few updates, since the game polls Shift while it counts the key's hit."""
        if shift:
            xdo("keydown", "shift")
            time.sleep(HOLD_SECONDS)
        xdo("keydown", name)
        time.sleep(HOLD_SECONDS)
        xdo("keyup", name)
        if shift:
            time.sleep(HOLD_SECONDS)
            xdo("keyup", "shift")
        time.sleep(HOLD_SECONDS)

    def wait_for(self, what, test, timeout=WAIT_SECONDS):
        """Grabs frames until [test] accepts one and returns it; a timeout names [what]."""
        deadline = time.monotonic() + timeout
        while True:
            frame = self.grab()
            if test(frame):
                return frame
            if time.monotonic() > deadline:
                raise TimeoutError("%s not seen within %d s" % (what, timeout))
            time.sleep(0.25)


def mean_difference(a, b):
    """Mean absolute difference of two same-sized RGB pictures, 0 to 255."""
    histogram = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L").histogram()
    return sum(i * n for i, n in enumerate(histogram)) / max(1, sum(histogram))


def level_select_reference(data_dir):
    """The level select as the game composes it, without buttons and text:
    the menu picture, the level grid picture, and the cell frames."""
    frame = Image.open(os.path.join(data_dir, "images", "menu.png")).convert("RGBA")
    frame.alpha_composite(Image.open(os.path.join(data_dir, "images", "levels.png")).convert("RGBA"), (160, 100))
    cell = Image.open(os.path.join(data_dir, "images", "levelbutton.png")).convert("RGBA")
    for x in (160, 320, 480, 640):
        for y in (100, 232, 364):
            frame.alpha_composite(cell, (x, y))
    return frame.convert("RGB")


# Parts of the level select that no button, caption or tooltip covers while
# the mouse rests at PARK: the title band and the level grid.
LEVEL_SELECT_AREAS = ((0, 0, 800, 96), (160, 100, 800, 480))
PARK = (4, 470)


def is_level_select(frame, reference, tolerance=3.0):
    return all(mean_difference(frame.crop(box), reference.crop(box)) <= tolerance for box in LEVEL_SELECT_AREAS)
