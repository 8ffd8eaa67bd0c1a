"""The browser build in headless Chromium: the page loads and shows the level
select, the arcade button starts a battle in which a squad unit shows its
area, mission 1's cutscene page and battle look like the desktop build's
frames, the mouse stays exact on a canvas the page has scaled, an editor
stroke ends when the button comes up outside the canvas, a level saved by
the editor survives a reload, a save the browser's storage refuses is named
on the page and by the game, and a runtime error shows the report and stops
the game. On emulated phones, a tablet and a big monitor the game fills the
largest 5:3 box without scrolling and looks like the desktop frame, and
touches act where they land.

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
            # Each game pixel's own area: a whole-number scale comes back exact.
            canvas = canvas.resize((800, 480), Image.BOX)
        if name and OUTPUT:
            canvas.save(os.path.join(OUTPUT, 'browser_' + name + '.png'))
        return canvas

    def touch(self, kind, *points):
        """One touch event: [kind] touchStart, touchMove or touchEnd with the
        fingers still down at canvas points [points] (the first keeps id 0)."""
        fingers = [dict(zip(('x', 'y'), self.to_page(x, y)), id=i) for i, (x, y) in enumerate(points)]
        self.d.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': fingers})

    def tap(self, x, y):
        self.touch('touchStart', (x, y))
        self.touch('touchEnd')
        self.run(3)

    def emulate(self, width, height, ratio, mobile=True):
        """Turns the page into a [width] x [height] screen of device pixel
        ratio [ratio] and waits until the game has drawn at that size."""
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': mobile})
        if self.s.js('return !!window.Module'):
            self.wait_for('window.innerWidth === %d && window.innerHeight === %d' % (width, height), 10,
                          'the %d x %d viewport' % (width, height))
            self.run(3)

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


def looks_like(test, page, name, shown, tolerance):
    """Fails [test] unless the page's frame, saved as browser_[shown].png, is
    the desktop frame reference_[name].png."""
    seen = page.frame(shown)
    reference = Image.open(os.path.join(REFERENCE, 'reference_' + name + '.png'))
    share = differing(seen, reference)
    test.assertLess(share, tolerance, '%s: %.2f%% of the pixels differ from the desktop frame (browser_%s.png in %s)'
                    % (shown, 100 * share, shown, OUTPUT))


# The battle's side panel with its buttons, and the cell above UNIT.
PANEL = (640, 0, 800, 480)
ABOVE_UNIT = (UNIT[0] - 16, UNIT[1] - 16 - 32, UNIT[0] + 16, UNIT[1] - 16)


def battle_panel_differs(frame):
    """Share of the side panel that differs from the desktop battle's."""
    reference = Image.open(os.path.join(REFERENCE, 'reference_battle_area.png'))
    return differing(frame.crop(PANEL), reference.crop(PANEL))


def blueness(frame):
    """How much bluer than red the cell above UNIT is: its area tints it."""
    r, g, b = [sum(c) for c in zip(*frame.crop(ABOVE_UNIT).getdata())]
    return b - r


# The unit's area adds at least this much blue to the cell.
AREA_BLUE = 32 * 32 * 20


def largest_fit(width, height):
    """The largest 5:3 box in a [width] x [height] viewport, centred:
    [left, top, width, height] in CSS pixels."""
    box_width = min(width, height * 5 // 3)
    box_height = min(height, round(box_width * 3 / 5))
    return [(width - box_width) // 2, (height - box_height) // 2, box_width, box_height]


def overlap(a, b):
    """Whether boxes [left, top, width, height] [a] and [b] share any area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(SITE).__enter__()
        self.page = Page(self.session)
        # A viewport whose largest 5:3 box is the frame itself, one to one,
        # with a border below it.
        self.page.emulate(800, 560, 1, False)
        self.session.js  # noqa: B018 (the driver is up)

    def tearDown(self):
        # Whatever the case did, the page broke none of its own rules: the
        # policy refuses eval, and a script that tries stops half way.
        try:
            refused = [e['message'] for e in self.session.driver.get_log('browser')
                       if 'Content Security Policy' in e['message']]
        finally:
            self.session.__exit__(None, None, None)
        self.assertEqual(refused, [], 'the page asked for nothing its policy refuses')

    def assertLooksLike(self, name, tolerance=0.002):
        looks_like(self, self.page, name, name, tolerance)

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
        self.assertLess(battle_panel_differs(before), 0.02, 'the arcade battle is showing')
        p.click(*UNIT)
        p.run(3)
        after = p.frame('arcade_area')
        self.assertGreater(blueness(after), blueness(before) + AREA_BLUE, 'the cell above the unit turned blue')

    def test_mouse_is_exact_on_a_scaled_canvas(self):
        # The 640 x 384 box shows the frame at four fifths: the page does not
        # scroll, and the pointer lands on the game pixel under it.
        p = self.page
        p.emulate(640, 400, 1, False)
        p.load()
        p.run(SETTLE)
        self.assertEqual(p.origin(), [0, 8, 640, 384])
        self.session.js('window.scrollTo(90, 50)')
        self.assertEqual(self.session.js('return [window.scrollX, window.scrollY]'), [0, 0], 'the page does not scroll')
        # Just inside the bottom-right corner of mission 1's cell: its hover fill.
        p.move(MISSION1[0] + 74, MISSION1[1] + 58)
        p.run(3)
        lit = p.frame('scaled_hover').getpixel((MISSION1[0] + 70, MISSION1[1] + 55))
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

    def test_storage_that_refuses_a_save_is_named(self):
        p = self.page
        p.open_editor()
        # The browser's store refuses every write, as it does when the quota
        # is used up.
        self.session.js('IDBObjectStore.prototype.put = function () {'
                        '  throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };'
                        'Module.tried = 0;'
                        'Module.onSaved = function (stored) { Module.tried++; Module.stored = stored; };')
        p.keys('s')
        p.wait_for('Module.tried > 0', 20, 'the saved level to be copied to IndexedDB')
        self.assertFalse(self.session.js('return Module.stored'))
        notice = self.session.js('var n = document.getElementById("notice");'
                                 'return getComputedStyle(n).display === "none" ? "" : n.textContent')
        self.assertIn('Your level was NOT saved', notice)
        self.assertIn('QuotaExceededError', notice)
        logs = ' '.join(e['message'] for e in self.session.driver.get_log('browser'))
        self.assertIn("levels/1.json failed: the browser's storage refused it (QuotaExceededError", logs)
        self.assertIn('the level is not kept after a reload', logs)

        p.load()
        self.assertNotIn('1.json', self.session.js('return Module.FS.readdir("/gravenhull.data/levels")'),
                         'the refused level is indeed gone after a reload')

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
        # Out below the canvas, where the page has room, and let go there.
        p.move(3 * 32 + 5, 480 + 20, 'up')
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


class DeviceTest(unittest.TestCase):
    """Phones, a tablet and a monitor, emulated one after another in one
    browser with touch input."""

    # Name, viewport in CSS pixels, device pixel ratio, whether it is a phone
    # or tablet, and whether the hint to turn the device shows.
    SCREENS = [
        ('phone_portrait', 390, 844, 3, True, True),
        ('phone_landscape', 844, 390, 3, True, False),
        ('tablet', 1180, 820, 2, True, False),
        ('monitor', 2560, 1440, 1, False, False),
    ]
    # Edges the browser smooths after the game's whole-number scale differ
    # from the desktop frame by up to a pixel's worth.
    SCALED_TOLERANCE = 0.03

    @classmethod
    def setUpClass(cls):
        cls.session = Session(SITE).__enter__()
        cls.session.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        cls.page = Page(cls.session)

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def js(self, script):
        return self.session.js(script)

    def rest(self):
        """The pointer where the desktop frames have it, by mouse."""
        self.page.move(*REST)
        self.page.run(3)

    def test_the_game_fills_every_screen(self):
        p = self.page
        p.emulate(*self.SCREENS[0][1:5])
        p.load()
        p.run(SETTLE)
        for name, width, height, ratio, mobile, hint in self.SCREENS:
            with self.subTest(name):
                p.emulate(width, height, ratio, mobile)
                box = largest_fit(width, height)
                self.assertEqual([round(v) for v in p.origin()], box, 'the canvas is the largest 5:3 box, centred')
                self.assertEqual(self.js('var e = document.scrollingElement; return [e.scrollWidth, e.scrollHeight]'),
                                 [width, height], 'nothing scrolls')
                scale = max(1, box[2] * ratio // 800)
                self.assertEqual(self.js('return [Module.canvas.width, Module.canvas.height]'), [800 * scale, 480 * scale],
                                 'the backing store is the largest whole scale the box holds in device pixels')
                self.rest()
                looks_like(self, p, 'level_select', name, 0.002 if box[2] * ratio == 800 * scale
                           else self.SCALED_TOLERANCE)
                button = self.js('var r = document.getElementById("fullscreen").getBoundingClientRect();'
                                 'return [r.left, r.top, r.width, r.height];')
                self.assertFalse(overlap(button, box), 'the full-screen control is beside the game: %s' % button)
                self.assertEqual(self.js('return !document.getElementById("turn").hidden'), hint,
                                 'the hint to turn the device shows in portrait only')
                if hint:
                    turn = self.js('var r = document.getElementById("turn").getBoundingClientRect();'
                                   'return [r.left, r.top, r.width, r.height];')
                    self.assertFalse(overlap(turn, box), 'the hint is beside the game: %s' % turn)

        # A screen of the game's own shape leaves no border: the control is a
        # faint tab over the picture that a first tap only lights up, lying
        # faint or lit over none of the game's controls at the right edge.
        p.emulate(1000, 600, 1, True)
        self.assertEqual([round(v) for v in p.origin()], [0, 0, 1000, 600])
        control = self.js('return document.getElementById("fullscreen").className')
        self.assertEqual(control, 'edge')
        rect = 'var r = document.getElementById("fullscreen").getBoundingClientRect(); return [r.left, r.top, r.width, r.height];'
        faint = self.js(rect)
        point = {'x': round(faint[0] + faint[2] / 2), 'y': round(faint[1] + faint[3] / 2), 'id': 0}
        self.session.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [point]})
        self.session.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        p.wait_for('document.getElementById("fullscreen").classList.contains("lit")', 5, 'the control to light up')
        self.assertFalse(self.js('return !!document.fullscreenElement'), 'the first tap only lit the control')
        lit = self.js(rect)
        # End Turn and Grid in a battle, the editor's palette of tiles.
        right_controls = [(656, 16, 128, 48), (656, 272, 128, 48), (640, 0, 160, 192)]
        for shown in (faint, lit):
            in_game = [v * 800 / 1000.0 for v in shown]
            for game_control in right_controls:
                self.assertFalse(overlap(in_game, game_control), 'the control %s covers %s' % (in_game, game_control))

    def assertStillLevelSelect(self, what):
        self.page.run(SETTLE)
        self.rest()
        looks_like(self, self.page, 'level_select', 'touch_' + what, self.SCALED_TOLERANCE)

    def test_touches_act_where_they_land(self):
        p = self.page
        p.emulate(844, 390, 3)
        p.load()
        p.run(SETTLE)
        # A second finger, or a finger that slides off the canvas, clicks nothing.
        p.touch('touchStart', ARCADE)
        p.touch('touchStart', ARCADE, MISSION1)
        p.touch('touchEnd')
        self.assertStillLevelSelect('second_finger')
        p.touch('touchStart', ARCADE)
        p.touch('touchMove', (ARCADE[0] - 40, ARCADE[1]))
        p.touch('touchMove', (-60, ARCADE[1]))
        p.touch('touchEnd')
        self.assertStillLevelSelect('slid_off')

        p.tap(*ARCADE)
        p.run(SETTLE + 30)
        before = p.frame('touch_arcade')
        self.assertLess(battle_panel_differs(before), 0.05, 'the arcade battle is showing')

        # A finger held on a squad unit shows it as the mouse over it would,
        # and lifting it is the click that selects the unit.
        p.touch('touchStart', UNIT)
        p.run(3)
        held = p.frame('touch_held')
        self.assertGreater(differing(held.crop(PANEL), before.crop(PANEL)), 0.05, "the unit's panel shows")
        self.assertLess(blueness(held), blueness(before) + AREA_BLUE, 'no click before the finger lifts')
        p.touch('touchEnd')
        p.run(3)
        self.assertGreater(blueness(p.frame('touch_lifted')), blueness(before) + AREA_BLUE, 'the lift selected the unit')

        # Back on the level select the pointer was last on the arcade button:
        # a tap on mission 1's cell opens mission 1.
        p.keys('p', modifier=Keys.SHIFT)
        p.run(SETTLE)
        p.tap(*MISSION1)
        p.run(SETTLE + 300)
        self.rest()
        looks_like(self, p, 'cutscene', 'touch_cutscene', self.SCALED_TOLERANCE)


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SITE, REFERENCE, OUTPUT = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
