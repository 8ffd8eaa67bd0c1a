#!/usr/bin/python3
"""The Windows build under Wine, on a private Xvfb with Mesa.

    test_windows.py BUILD_DIR DIST_DIR REFERENCE_FRAMES

BUILD_DIR is the cross-build (build-windows/obj), DIST_DIR holds the zip and
the installer, REFERENCE_FRAMES the desktop build's frames
(reference_level_select.png).  One fresh Wine prefix in BUILD_DIR/../test
serves the whole run.  In order:

  - the runtime's and the formats' unit tests, built for Windows, pass;
  - the game from the zip unpacked into a folder named "Zoë Łukasz", started
    from an unrelated folder, opens the "GravenHull" window on the level
    select, matching the desktop frame;
  - the editor's S saves into %APPDATA%\\GravenHull\\levels, and a second save
    keeps the first as 1.json.1;
  - a fault in managed code in a GUI program reports itself on standard
    output, in a message box and in %APPDATA%\\GravenHull\\gravenhull.log,
    and the program ends with status -1 (255);
  - the installer installs silently (twice: the second is an upgrade in
    place), registers its uninstaller, the installed game starts, and the
    silent uninstaller removes the program but leaves the levels.

Every wait is for an event (a process ending, a window, a frame, a file) with
a bounded timeout.  Frames and logs stay in BUILD_DIR/../test/out.
"""
import glob
import json
import os
import shutil
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "screenshots"))
from PIL import Image, ImageChops  # noqa: E402
from xgame import GameWindow, is_editor, own_display, xdo  # noqa: E402

build, dist, frames = (os.path.abspath(a) for a in sys.argv[1:4])
scratch = os.path.join(os.path.dirname(build), "test")
prefix = os.path.join(scratch, "prefix")
out = os.path.join(scratch, "out")

# Long enough for Wine and Mesa's software renderer on a loaded two-core machine.
WAIT = 120
REST = (20, 470)  # where the reference frames were taken with the mouse
PALETTE_PICK = (650, 40)
PAINT_CELLS = ((2, 3), (4, 5))


def differing(a, b, threshold=24):
    """Share of pixels whose largest channel difference exceeds [threshold],
    measured as the browser test measures it (web/test_browser.py)."""
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    bands = diff.split()
    worst = ImageChops.lighter(ImageChops.lighter(bands[0], bands[1]), bands[2])
    return sum(worst.histogram()[threshold + 1:]) / float(a.width * a.height)


def wine_env():
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64",
               # No Mono or Gecko installers: the prefix needs neither.
               WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def wine(*args, cwd=None, timeout=WAIT, check=True, stdin=subprocess.DEVNULL):
    r = subprocess.run(["wine", *args], cwd=cwd or scratch, env=wine_env(), capture_output=True,
                       text=True, timeout=timeout, stdin=stdin)
    if check and r.returncode != 0:
        raise AssertionError("wine %s: status %d\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r


def start(*args, cwd=None):
    return subprocess.Popen(["wine", *args], cwd=cwd or scratch, env=wine_env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def windows_path(unix):
    return "Z:" + unix.replace("/", "\\")


def user_folder():
    found = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming"))
    found = [f for f in found if "/Public/" not in f]
    if not found:
        raise AssertionError("the prefix has no user AppData folder")
    return os.path.join(found[0], "GravenHull")


def wait_until(what, condition, timeout=WAIT, process=None):
    deadline = time.monotonic() + timeout
    while not condition():
        if process is not None and process.poll() is not None:
            raise AssertionError("%s: the program ended (status %d) first" % (what, process.returncode))
        if time.monotonic() > deadline:
            raise AssertionError("%s: not within %d s" % (what, timeout))
        time.sleep(0.2)


def close(process, name):
    """Asks the program's windows to close, as the close box does, and waits."""
    wine("taskkill", "/im", name, check=False)
    try:
        return process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("%s did not end after its window was asked to close" % name)


def level_select(window, reference, picture):
    window.move(*REST)
    seen = []

    def matches():
        frame = window.grab()
        seen[:] = [frame]
        return differing(frame, reference) < 0.002

    try:
        wait_until("the level select matching the desktop frame", matches)
    finally:
        if seen:
            seen[0].save(os.path.join(out, picture))


# ---- the steps ---------------------------------------------------------------

def unit_tests():
    for program in ("tests_runtime.exe", "tests_formats.exe"):
        r = wine(os.path.join(build, program), "--gtest_brief=1", cwd=build, timeout=600, check=False)
        with open(os.path.join(out, program + ".log"), "w") as f:
            f.write(r.stdout + r.stderr)
        if r.returncode != 0:
            raise AssertionError("%s failed (status %d):\n%s" % (program, r.returncode, r.stdout[-4000:]))


def portable_zip(reference):
    (zip_path,) = glob.glob(os.path.join(dist, "GravenHull-*-windows.zip"))
    # A folder name beyond the ANSI code page: the program must reach its
    # data through UTF-16 paths.
    folder = os.path.join(scratch, "Zoë Łukasz")
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(folder)
    game = os.path.join(folder, "GravenHull", "gravenhull.exe")
    for needed in ("README.txt", "data", "layouts"):
        if not os.path.exists(os.path.join(folder, "GravenHull", needed)):
            raise AssertionError("the zip has no GravenHull/%s" % needed)
    levels = os.path.join(user_folder(), "levels")
    # Started from another folder, as a shortcut or a command prompt would.
    p = start(windows_path(game), cwd=out)
    try:
        window = GameWindow.find(p, timeout=WAIT)
        level_select(window, reference, "portable-level-select.png")

        window.key("e", shift=True)
        window.wait_for("the editor after Shift+E", is_editor, timeout=WAIT)
        saved = os.path.join(levels, "1.json")
        contents = []
        for n, (x, y) in enumerate(PAINT_CELLS):
            window.click(*PALETTE_PICK)
            window.click(x * 32 + 16, y * 32 + 16)
            window.key("s")
            if n == 0:
                wait_until("the editor's save in %APPDATA%\\GravenHull\\levels", lambda: os.path.exists(saved), process=p)
            else:
                wait_until("the second save's backup 1.json.1", lambda: os.path.exists(saved + ".1"), process=p)
                wait_until("the second save", lambda: open(saved).read() != contents[0], process=p)
            with open(saved) as f:
                contents.append(f.read())
        window.grab().save(os.path.join(out, "portable-editor.png"))
        status = close(p, "gravenhull.exe")
    finally:
        if p.poll() is None:
            p.kill()
    if status != 0:
        raise AssertionError("the game ended with status %d after its window closed" % status)
    with open(saved + ".1") as f:
        if f.read() != contents[0]:
            raise AssertionError("1.json.1 is not the first save")
    first, second = (json.loads(c)["layers"]["0"].split(",") for c in contents)
    if first == second:
        raise AssertionError("the second save painted nothing new")


def fault_report():
    log = os.path.join(user_folder(), "gravenhull.log")
    before = open(log).read() if os.path.exists(log) else ""
    p = start(os.path.join(build, "runtime_probe_gui.exe"), "null")
    report = "Zolvan Runtime Error : Memory access violation"
    try:
        wait_until("the report in gravenhull.log",
                   lambda: os.path.exists(log) and report in open(log).read()[len(before):], process=p)
        box = []

        def box_shown():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^GravenHull$"],
                                   capture_output=True, text=True).stdout.split()
            box[:] = found
            return bool(found)

        wait_until("the message box", box_shown, process=p)
        window = GameWindow(box[0])
        window.grab().save(os.path.join(out, "fault-message-box.png"))
        # The box's OK button has the focus; Return under the pointer answers it.
        window.move(window.width // 2, window.height // 2)
        xdo("key", "Return")
        status = p.wait(timeout=WAIT)
        stdout = p.stdout.read()
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    if status != 255:
        raise AssertionError("the fault ended the program with status %d, not -1" % status)
    if report not in stdout:
        raise AssertionError("standard output lacks the report: %r" % stdout)


def installer(reference):
    (setup,) = glob.glob(os.path.join(dist, "GravenHull-*-setup.exe"))
    version = os.path.basename(setup)[len("GravenHull-"):-len("-setup.exe")]
    program_folder = os.path.join(prefix, "drive_c", "Program Files", "GravenHull")
    key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\GravenHull"
    for attempt in ("install", "upgrade"):
        wine(setup, "/S", timeout=300)
        if not os.path.exists(os.path.join(program_folder, "gravenhull.exe")):
            raise AssertionError("%s: nothing in Program Files\\GravenHull" % attempt)
    entry = wine("reg", "query", key).stdout
    for value in ("DisplayVersion", "Publisher", "EstimatedSize", "UninstallString", "DisplayName"):
        if value not in entry:
            raise AssertionError("the uninstall entry has no %s:\n%s" % (value, entry))
    if version not in entry:
        raise AssertionError("the uninstall entry does not name version %s:\n%s" % (version, entry))
    shortcut = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                            "GravenHull.lnk")
    if not os.path.exists(shortcut):
        raise AssertionError("no Start menu shortcut")

    p = start(r"C:\Program Files\GravenHull\gravenhull.exe", cwd=out)
    try:
        window = GameWindow.find(p, timeout=WAIT)
        level_select(window, reference, "installed-level-select.png")
        close(p, "gravenhull.exe")
    finally:
        if p.poll() is None:
            p.kill()

    # The uninstaller copies itself away and returns at once; it is done
    # when the program folder is gone.
    wine(r"C:\Program Files\GravenHull\uninstall.exe", "/S")
    wait_until("the uninstaller removing Program Files\\GravenHull", lambda: not os.path.exists(program_folder))
    if wine("reg", "query", key, check=False).returncode == 0:
        raise AssertionError("the uninstall entry is still registered")
    if os.path.exists(shortcut):
        raise AssertionError("the Start menu shortcut is still there")
    if not os.path.exists(os.path.join(user_folder(), "levels", "1.json")):
        raise AssertionError("uninstalling removed the player's levels")


def main():
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    os.makedirs(out)
    reference = Image.open(os.path.join(frames, "reference_level_select.png")).convert("RGB")
    failed = False
    with own_display():
        started = time.monotonic()
        wine("wineboot", "--init", timeout=300)
        print("Wine prefix ready in %.0f s" % (time.monotonic() - started))
        steps = (("unit tests", unit_tests), ("portable zip", lambda: portable_zip(reference)),
                 ("fault report", fault_report), ("installer", lambda: installer(reference)))
        for name, step in steps:
            began = time.monotonic()
            try:
                step()
                print("ok   %s (%.0f s)" % (name, time.monotonic() - began))
            except Exception as e:  # report every step, not only the first to fail
                print("FAIL %s: %s" % (name, e))
                failed = True
        subprocess.run(["wineserver", "-k"], env=wine_env())
    print("frames and logs in %s" % out)
    sys.exit(1 if failed else 0)


main()
