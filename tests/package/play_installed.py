#!/usr/bin/python3
"""Plays the unpacked package's game through its launcher on an X server.

    play_installed.py LAUNCHER WORKING_FOLDER DATA_DIR PICTURE_DIR

HOME and XDG_DATA_HOME come from the environment; the game gets a private
Xvfb.  Three starts, each from
WORKING_FOLDER: the first must show the level select, open the editor with
Shift+E, paint a cell and save with S, and the level must land in the
player's tree; the second must show the level select again and leave the
tree as it was; the third follows a damaged tree (its links pointing at an
old install) and must show the level select once more.  The frames seen
are written to PICTURE_DIR.
"""
import json
import os
import signal
import subprocess
import sys
import time

from xgame import PARK, GameWindow, own_display, is_editor, is_level_select, level_select_reference

launcher, working, data_dir, pictures = sys.argv[1:5]
tree = os.path.join(os.environ["XDG_DATA_HOME"], "gravenhull")
levels = os.path.join(tree, "gravenhull.data", "levels")
reference = level_select_reference(data_dir)

# The editor's palette and map (5 palette columns at x = 640, 32-pixel cells):
# the click picks tile value 6, the paint goes to cell (2, 3) of layer 0.
PALETTE_PICK = (650, 40)
PAINT_CELL = (2, 3)
PAINT_VALUE = "6"


class Game:
    """One start of the launcher, ended by a signal as a desktop would."""

    def __init__(self, name):
        self.name = name
        self.process = subprocess.Popen([launcher], cwd=working)
        self.window = GameWindow.find(self.process)

    def level_select(self):
        self.window.move(*PARK)
        frame = self.window.wait_for("%s: the level select" % self.name, lambda f: is_level_select(f, reference))
        frame.save(os.path.join(pictures, "%s-level-select.png" % self.name))

    def __enter__(self):
        return self

    def __exit__(self, *error):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def end(self):
        # The launcher hands its process over to the game, so the signal
        # reaches the game itself and its status comes back unchanged.
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=60)
        if status != -signal.SIGTERM:
            raise AssertionError("%s: status %d after SIGTERM" % (self.name, status))


def tree_listing():
    found = []
    for folder, dirs, files in os.walk(tree):
        for name in sorted(dirs + files):
            path = os.path.join(folder, name)
            st = os.lstat(path)
            found.append((path, st.st_ino, st.st_mtime_ns, os.readlink(path) if os.path.islink(path) else None))
    return sorted(found)


def first_start():
    saved = os.path.join(levels, "1.json")
    with Game("first") as game:
        game.level_select()
        game.window.key("e", shift=True)
        game.window.wait_for("the editor after Shift+E", is_editor)
        game.window.click(*PALETTE_PICK)
        game.window.click(PAINT_CELL[0] * 32 + 16, PAINT_CELL[1] * 32 + 16)
        game.window.key("s")
        deadline = time.monotonic() + 30
        while not os.path.exists(saved) and time.monotonic() < deadline:
            time.sleep(0.2)
        game.window.grab().save(os.path.join(pictures, "first-editor.png"))
        game.end()
    if not os.path.exists(saved):
        raise AssertionError("S in the editor saved nothing into %s" % levels)
    with open(saved) as f:
        cells = json.load(f)["layers"]["0"].split(",")
    painted = cells[PAINT_CELL[0] * 15 + PAINT_CELL[1]]
    if painted != PAINT_VALUE:
        raise AssertionError("the saved level has %r at cell %s, painted %s" % (painted, PAINT_CELL, PAINT_VALUE))


def second_start():
    before = tree_listing()
    with Game("second") as game:
        game.level_select()
        game.end()
    if tree_listing() != before:
        raise AssertionError("the second start changed the tree")


def damaged_start():
    for link, old in ((os.path.join(tree, "run", "game", "bin", "play", "data"), "/opt/gravenhull-0.0/data"),
                      (os.path.join(tree, "gravenhull.data", "layouts"), "/opt/gravenhull-0.0/layouts")):
        os.remove(link)
        os.symlink(old, link)
    with Game("repaired") as game:
        game.level_select()
        game.end()


failed = False
with own_display():
    for step in (first_start, second_start, damaged_start):
        try:
            step()
        except Exception as e:  # report every step, not only the first to fail
            print("FAIL: %s: %s" % (step.__name__, e))
            failed = True
sys.exit(1 if failed else 0)
