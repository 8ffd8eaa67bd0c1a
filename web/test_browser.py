"""The browser build in headless Chromium: the page loads and shows the level
select, the arcade button starts a battle in which a squad unit shows its
area, mission 1's cutscene page and battle look like the desktop build's
frames, the mouse stays exact on a scrolled page, an editor stroke ends when
the button comes up outside the canvas, a level saved by the editor survives
a reload, and a runtime error shows the report and stops the game.

Usage: test_browser.py SITE_DIR REFERENCE_FRAMES_DIR OUTPUT_DIR
SITE_DIR holds the built page; REFERENCE_FRAMES_DIR the desktop frames
reference_*.png written by the ReferenceFrames tests; frames seen in the
browser are written to OUTPUT_DIR for looking at."""

import io
import json
import os
import sys
import time
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session  # noqa: E402

SITE = REFERENCE = OUTPUT = None

# The same points as the desktop reference frames (tests/game/test_reference_frames.cpp).
REST = (20, 470)
MISSION1 = (240, 166)
ARCADE = (80, 124)
UNIT = (10 * 32 + 16, 7 * 32 + 16)
WAY = (7 * 32 + 16, 7 * 32 + 16)
# Updates of a fade out and in, with a few to spare.
SETTLE = 66


def differing(a, b, threshold=24):
    """Fraction of pixels whose largest channel difference exceeds [threshold]."""
    diff = ImageChops.difference(a.convert('RGB'), b.convert('RGB'))
    bands = diff.split()
    worst = ImageChops.lighter(ImageChops.lighter(bands[0], bands[1]), bands[2])
    histogram = worst.histogram()
    return sum(histogram[threshold + 1:]) / float(a.width * a.height)


class Page:
    """The game page in a session, driven with real mouse and key events."""

    def __init__(self, session):
        self.s = session
        self.d = session.driver

    def load(self, timeout=60):
        self.d.get(self.s.url)
        self.wait_for('Module.firstFrameAt || Module.stopped', timeout, 'the first frame')
        if self.s.js('return Module.stopped'):
            raise AssertionError('the game stopped while starting: ' + self.s.js(
                'return document.getElementById("report").textContent'))

    def wait_for(self, condition, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            if self.s.js('return !!(window.Module && (%s))' % condition):
                return
            time.sleep(0.1)
        raise AssertionError('timed out waiting for ' + what)

    def run(self, updates, timeout=60):
        """Waits until the game has run [updates] more updates: its own time,
        whatever the speed of the machine."""
        target = self.s.js('return Module.updates || 0') + updates
        self.wait_for('Module.updates >= %d' % target, timeout, '%d updates' % updates)

    def origin(self):
        r = self.s.js('var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];')
        return r

    def to_page(self, x, y):
        left, top, width, height = self.origin()
        return int(round(left + x * width / 800.0)), int(round(top + y * height / 480.0))

    def move(self, x, y, button=None):
        """Moves the mouse to canvas point (x, y), then presses the left
        button there when [button] is 'down' or releases it when 'up'."""
        px, py = self.to_page(x, y)
        actions = ActionChains(self.d)
        pointer = actions.w3c_actions.pointer_action
        pointer.move_to_location(px, py)
        if button == 'down':
            pointer.pointer_down()
        elif button == 'up':
            pointer.pointer_up()
        actions.perform()

    def click(self, x, y):
        """Presses, lets the game see the button down, releases, and lets it
        see the button up, as the desktop tests click."""
        self.move(x, y, 'down')
        self.run(2)
        up = ActionChains(self.d)
        up.w3c_actions.pointer_action.pointer_up()
        up.perform()
        self.run(2)

    def keys(self, *keys, modifier=None):
        """Each key pressed for two updates, with [modifier] held throughout."""
        if modifier:
            ActionChains(self.d).key_down(modifier).perform()
        for key in keys:
            ActionChains(self.d).key_down(key).perform()
            self.run(2)
            ActionChains(self.d).key_up(key).perform()
            self.run(2)
        if modifier:
            ActionChains(self.d).key_up(modifier).perform()

    def frame(self, name=None):
        """The canvas as shown, read back from the page's screenshot."""
        shot = Image.open(io.BytesIO(self.d.get_screenshot_as_png())).convert('RGB')
        left, top, width, height = self.origin()
        scale = shot.width / float(self.s.js('return window.innerWidth'))
        box = tuple(int(round(v * scale)) for v in (left, top, left + width, top + height))
        canvas = shot.crop(box)
        if canvas.size != (800, 480):
            canvas = canvas.resize((800, 480))
        if name and OUTPUT:
            canvas.save(os.path.join(OUTPUT, 'browser_' + name + '.png'))
        return canvas

    def open_editor(self):
        self.load()
        self.run(SETTLE)
        self.keys('e', modifier=Keys.SHIFT)
        self.run(SETTLE)

    def saved_level(self):
        """Presses S in the editor and gives the level file once the save has
        reached IndexedDB."""
        self.s.js('Module.saved = 0; Module.onSaved = function () { Module.saved++; };')
        self.keys('s')
        self.wait_for('Module.saved > 0', 20, 'the saved level to reach IndexedDB')
        return self.level_file()

    def level_file(self):
        return self.s.js('return Module.FS.readFile("/gravenhull.data/levels/1.json", {encoding: "utf8"})')

    def turns(self):
        return self.s.js('return Module.turns || 0')

    def browser_frames(self, count):
        """Waits until the browser has shown [count] more animation frames, the
        chances the game had to take a turn, however fast the machine is."""
        self.d.execute_async_script(
            'var done = arguments[arguments.length - 1], left = arguments[0];'
            'function tick() { if (--left <= 0) done(); else requestAnimationFrame(tick); }'
            'requestAnimationFrame(tick);', count)


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(SITE).__enter__()
        self.page = Page(self.session)
        self.session.js  # noqa: B018 (the driver is up)

    def tearDown(self):
        self.session.__exit__(None, None, None)

    def assertLooksLike(self, name, tolerance=0.002):
        seen = self.page.frame(name)
        reference = Image.open(os.path.join(REFERENCE, 'reference_' + name + '.png'))
        share = differing(seen, reference)
        self.assertLess(share, tolerance, '%s: %.2f%% of the pixels differ from the desktop frame (browser_%s.png in %s)'
                        % (name, 100 * share, name, OUTPUT))

    def test_page_scenes_match_the_desktop_frames(self):
        p = self.page
        p.load()
        self.assertEqual(self.session.js('return document.title'), 'GravenHull')
        self.assertEqual(self.session.js('return document.activeElement.id'), 'canvas', 'keys reach the game')
        self.assertEqual(self.session.js('return [Module.canvas.width, Module.canvas.height]'), [800, 480])
        p.run(SETTLE)
        p.move(*REST)
        p.run(3)
        self.assertLooksLike('level_select')

        p.click(*MISSION1)
        # The fade, then one character an update: the first page is complete well within five seconds.
        p.run(SETTLE + 300)
        p.move(*REST)
        p.run(3)
        self.assertLooksLike('cutscene')

        p.keys(Keys.ESCAPE)
        p.run(150)
        p.click(*UNIT)
        p.run(3)
        p.move(*REST)
        p.run(3)
        self.assertLooksLike('battle_area')
        p.click(*WAY)
        p.run(3)
        p.move(*REST)
        p.run(3)
        self.assertLooksLike('battle_way')

    def test_arcade_battle_shows_a_units_area(self):
        p = self.page
        p.load()
        p.run(SETTLE)
        p.click(*ARCADE)
        p.run(SETTLE + 30)
        before = p.frame('arcade')
        # The side panel with its buttons is the battle screen's own.
        panel = (640, 0, 800, 480)
        reference = Image.open(os.path.join(REFERENCE, 'reference_battle_area.png'))
        self.assertLess(differing(before.crop(panel), reference.crop(panel)), 0.02, 'the arcade battle is showing')
        p.click(*UNIT)
        p.run(3)
        after = p.frame('arcade_area')
        # The area tints the cells around the unit blue.
        cell = (UNIT[0] - 16, UNIT[1] - 16 - 32, UNIT[0] + 16, UNIT[1] - 16)
        r0, g0, b0 = [sum(c) for c in zip(*before.crop(cell).getdata())]
        r1, g1, b1 = [sum(c) for c in zip(*after.crop(cell).getdata())]
        self.assertGreater(b1 - r1, b0 - r0 + 32 * 32 * 20, 'the cell above the unit turned blue')

    def test_mouse_is_exact_on_a_scrolled_page(self):
        self.session.driver.set_window_size(640, 400)
        p = self.page
        p.load()
        p.run(SETTLE)
        self.session.js('window.scrollTo(90, 50)')
        self.assertGreater(self.session.js('return window.scrollY'), 0, 'the page scrolls')
        # Just inside the bottom-right corner of mission 1's cell: its hover fill.
        p.move(MISSION1[0] + 74, MISSION1[1] + 58)
        p.run(3)
        lit = p.frame('scrolled_hover').getpixel((MISSION1[0] + 70, MISSION1[1] + 55))
        p.move(MISSION1[0] + 86, MISSION1[1] + 58)  # the next cell over
        p.run(3)
        unlit = p.frame().getpixel((MISSION1[0] + 70, MISSION1[1] + 55))
        self.assertNotEqual(lit, unlit, 'hovering the cell lights it, and only while over it')

    def test_hidden_page_suspends_the_game(self):
        p = self.page
        p.load()
        p.run(10)
        hide = ('Object.defineProperty(document, "hidden", {configurable: true, get: function () { return %s; }});'
                'document.dispatchEvent(new Event("visibilitychange"));')
        self.session.js(hide % 'true')
        suspended = self.session.js('return Module.updates')
        p.browser_frames(60)  # a second's worth of chances to update
        self.assertEqual(self.session.js('return Module.updates'), suspended, 'no updates while hidden')
        self.session.js(hide % 'false')
        p.run(10)  # updates again once shown

    def test_saved_level_survives_a_reload(self):
        p = self.page
        p.open_editor()
        p.move(100, 70)
        p.run(3)
        self.assertLooksLike('editor')
        saved = p.saved_level()
        self.assertIn('vovizevoriza', saved)

        p.load()
        after = self.session.js('return Module.FS.readdir("/gravenhull.data/levels")')
        self.assertIn('1.json', after)
        self.assertEqual(p.level_file(), saved)

    def saved_cells(self):
        """Layer 0 of the editor's level as saved by S, by column: [x][y]."""
        level = json.loads(self.page.saved_level())
        cells = [int(c) for c in level['layers']['0'].split(',') if c]
        height = level['height']
        return [cells[x * height:(x + 1) * height] for x in range(level['width'])]

    def test_a_stroke_released_outside_the_canvas_ends(self):
        p = self.page
        p.open_editor()
        p.click(709, 5)  # the palette's tile 3
        before = self.saved_cells()
        row = 4
        self.assertTrue(all(before[x][row] != 3 for x in (2, 3, 7, 9)), 'the cells to paint hold another tile')

        p.move(2 * 32 + 5, row * 32 + 5, 'down')
        p.run(2)
        p.move(3 * 32 + 5, row * 32 + 5)
        p.run(2)
        # Out past the canvas's left edge, where the page has room, and let go there.
        p.move(-60, row * 32 + 5, 'up')
        p.run(2)
        for x in (7, 9):
            p.move(x * 32 + 5, row * 32 + 5)
            p.run(3)
        after = self.saved_cells()
        self.assertEqual([after[x][row] for x in (2, 3)], [3, 3], 'the stroke painted while the button was down')
        self.assertEqual([after[x][row] for x in (7, 9)], [before[7][row], before[9][row]],
                         'nothing is painted once the button came up outside the canvas')

    def test_runtime_error_shows_the_report_and_stops(self):
        p = self.page
        p.load()
        p.run(5)
        self.session.js('var gl = Module.canvas.getContext("webgl");'
                        'gl.getExtension("WEBGL_lose_context").loseContext();')
        p.wait_for('Module.stopped', 20, 'the game to stop')
        report = self.session.js('return document.getElementById("report").textContent')
        self.assertIn('Zolvan Runtime Error : The graphics context was lost', report)
        self.assertTrue(self.session.js('return getComputedStyle(document.getElementById("message")).display') != 'none')
        turns = p.turns()
        p.browser_frames(30)
        self.assertEqual(p.turns(), turns, 'no frame runs after the report')
        logs = ' '.join(e['message'] for e in self.session.driver.get_log('browser'))
        self.assertIn('Zolvan Runtime Error : The graphics context was lost', logs, 'the report reaches the console')


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SITE, REFERENCE, OUTPUT = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
