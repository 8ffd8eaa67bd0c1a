#!/usr/bin/python3
"""The real game's window on an X server with a 1920 x 1080 screen, driven
through real key presses: --scale 2 opens a 1600 x 960 window whose
picture, halved, is the level select with every game pixel a sharp 2 x 2
block; F11 fills the screen with the same frame at scale 2, centred on
black; F11 again brings the window back where it was.

    window_x.py GAME WORKING_FOLDER DATA_DIR PICTURE_DIR
"""
import os
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "screenshots"))
from xgame import PARK, WAIT_SECONDS, GameWindow, is_level_select, level_select_reference, own_display  # noqa: E402

import subprocess  # noqa: E402

game, working, data_dir, pictures = sys.argv[1:5]
reference = level_select_reference(data_dir)
os.makedirs(pictures, exist_ok=True)
failures = []


def check(what, ok):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def frame_at(picture, left, top, scale):
    """The game's 800 x 480 frame drawn at [scale] from ([left], [top])."""
    box = (left, top, left + 800 * scale, top + 480 * scale)
    return picture.crop(box).resize((800, 480), Image.NEAREST)


def sharp(picture, left, top, scale):
    """Every scale x scale block is one colour: the halved frame blown up
    again with nearest sampling gives back the very same pixels."""
    drawn = picture.crop((left, top, left + 800 * scale, top + 480 * scale))
    again = frame_at(picture, left, top, scale).resize(drawn.size, Image.NEAREST)
    return drawn.tobytes() == again.tobytes()


def black_outside(picture, box):
    mask = Image.new("L", picture.size, 255)
    mask.paste(0, box)
    border = Image.new("RGB", picture.size)
    border.paste(picture, mask=mask)
    return border.getbbox() is None


def wait_for_size(window, width, height):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        window.refresh()
        if (window.width, window.height) == (width, height):
            return True
        time.sleep(0.2)
    return False


with own_display("1920x1080"):
    process = subprocess.Popen([game, "--scale", "2"], cwd=working)
    try:
        window = GameWindow.find(process)
        check("--scale 2 opens 1600 x 960, got %d x %d" % (window.width, window.height),
              (window.width, window.height) == (1600, 960))
        check("the window is centred on the screen, at %d, %d" % (window.x, window.y),
              (window.x, window.y) == (160, 60))
        window.move(PARK[0] * 2, PARK[1] * 2)
        picture = window.wait_for("the level select at scale 2",
                                  lambda p: is_level_select(frame_at(p, 0, 0, 2), reference))
        picture.save(os.path.join(pictures, "x-scale2-level-select.png"))
        check("every game pixel is a sharp 2 x 2 block", sharp(picture, 0, 0, 2))

        window.key("F11")
        check("F11 makes the window fill the 1920 x 1080 screen", wait_for_size(window, 1920, 1080))
        picture = window.wait_for("the level select full screen",
                                  lambda p: p.size == (1920, 1080) and
                                  is_level_select(frame_at(p, 160, 60, 2), reference))
        picture.save(os.path.join(pictures, "x-fullscreen-level-select.png"))
        check("full screen: the frame at scale 2 is sharp", sharp(picture, 160, 60, 2))
        check("full screen: black around the frame", black_outside(picture, (160, 60, 1760, 1020)))

        window.key("F11")
        check("F11 again gives back the 1600 x 960 window", wait_for_size(window, 1600, 960))
        check("... where it was, at %d, %d" % (window.x, window.y), (window.x, window.y) == (160, 60))
        window.wait_for("the level select in the window again",
                        lambda p: is_level_select(frame_at(p, 0, 0, 2), reference))
    finally:
        process.terminate()
        process.wait(timeout=60)

if failures:
    sys.exit("window test: %d check(s) failed" % len(failures))
