#!/usr/bin/python3
"""Captures the README's and the metainfo's pictures from the running game.

    capture.py GAME_PROGRAM RUN_FOLDER OUT_DIR

Starts GAME_PROGRAM in RUN_FOLDER (a folder whose ./data is the game's data,
four levels below gravenhull.data, such as the build's staged folder) on the
private Xvfb, and writes OUT_DIR/level-select.png and OUT_DIR/battle.png.
`make screenshots` runs it for the README.
"""
import os
import subprocess
import sys
import time

from xgame import PARK, GameWindow, own_display, is_level_select, level_select_reference, mean_difference

program, run_folder, out_dir = sys.argv[1:4]
os.makedirs(out_dir, exist_ok=True)
ARCADE_BUTTON = (16 + 64, 100 + 24)
# A unit of the squad where the arcade battle puts it: selected, it shows
# where it can move and its pilot in the side panel.
SQUAD_UNIT = (9 * 32 + 16, 8 * 32 + 16)


def settled(window, what):
    """Waits until two frames a moment apart agree: fades and slides are over."""
    previous = [window.grab()]

    def still(frame):
        same = mean_difference(frame, previous[0]) < 0.5
        previous[0] = frame
        return same

    time.sleep(0.5)
    return window.wait_for(what, still)


with own_display():
    process = subprocess.Popen([os.path.abspath(program)], cwd=run_folder)
    try:
        window = GameWindow.find(process)
        window.move(*PARK)
        reference = level_select_reference(os.path.join(run_folder, "data"))
        window.wait_for("the level select", lambda f: is_level_select(f, reference))
        # The mouse over the first level shows its highlight and tooltip.
        window.move(240, 160)
        settled(window, "the level select with a level under the mouse").save(os.path.join(out_dir, "level-select.png"))

        window.click(*ARCADE_BUTTON)
        window.move(*PARK)
        window.wait_for("the battle", lambda f: not is_level_select(f, reference) and f.getbbox() is not None)
        settled(window, "the battle after its fade")
        window.click(*SQUAD_UNIT)
        window.move(13 * 32 + 16, 5 * 32 + 16)
        settled(window, "the battle with a unit selected").save(os.path.join(out_dir, "battle.png"))
    finally:
        process.kill()
        process.wait()
