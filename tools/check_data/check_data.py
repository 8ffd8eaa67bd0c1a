#!/usr/bin/python3
"""Checks a GravenHull data folder and layouts folder before a release or
after a mod changed them.

    /usr/bin/python3 tools/check_data/check_data.py DATA_DIR LAYOUTS_DIR

DATA_DIR is the game's data folder (the one holding vehicles.csv),
LAYOUTS_DIR the folder of layout files (gravenhull.data/layouts).
Prints one line "FILE:LINE: message" per problem and exits with status 1,
or prints a one-line summary starting with "ok" and exits with 0.
Needs only the standard library and PIL.
"""
import glob
import json
import math
import os
import struct
import sys

from PIL import Image

FIELD_W, FIELD_H = 20, 15
SQUAD = [("raiden", 10, 7, "emi"), ("oni", 11, 8, "kaya"), ("shinobi", 9, 8, "karen"), ("shogun", 12, 9, "neko")]
WAVE_VEHICLES = ["viking", "valkyrie", "maus", "blitz", "stuka"]
BOSS_VEHICLES = ["valhalla", "poltergeist", "teufel", "trident"]
BOSS_IDS = {6, 8, 10, 11}
NO_PILOT = 20
FACTIONS = {"jsf": 0, "axis": 1, "nato": 2, "soviet": 3}
KINDS = ["gh-soldier", "gh-melee", "gh-flight", "gh-sniper", "fighter", "cruisemissile", "shuttle"]
# levels 1 to this of the level select start missions/1.txt and so on
PLAYABLE_MISSIONS = 4
# the share of edge cells that must stay free for arriving enemies
EDGE_FREE_SHARE = 0.75

# image path -> (frame width, frame height, frames), None for one whole frame
SHEETS = {
    "images/vehicleicons.png": (32, 32, 32),
    "images/vehicleprofiles.png": (128, 128, 32),
    "images/pilots.png": (128, 128, 24),
    "images/controlicons.png": (32, 32, 16),
}
SCREENS = {
    "images/menu.png": (800, 480),
    "images/levels.png": (640, 396),
    "images/levelbutton.png": (160, 132),
    "images/sidebar.png": (160, 480),
    "images/grid.png": (800, 480),
    "images/button.png": None,
}
FONTS = ["images/normalfont", "images/normalfonthighlighted"]
# What the game reads glyph and kerning numbers with; it holds values beyond
# these at the limit. Rectangle values (x, y, width, height) lie in the
# picture; offsets, advances and kerning amounts move the pen a few pixels.
GLYPH_RECT_LIMIT = 16384
GLYPH_PEN_LIMIT = 1024
GLYPH_FIELDS = ["id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance"]
# The tables' numbers are read up to this size either way.
TABLE_NUMBER_LIMIT = 10000
# A dialogue line longer than this runs to a dozen pages or more of clicking.
DIALOGUE_LIMIT = 2000
# Layers the game reads from a level file; it ignores the rest.
MAX_LAYERS = 16
# Nesting the checker follows in a level file before calling it hopeless.
MAX_JSON_DEPTH = 64

# The level select draws levels.png at (160, 100) in cells of 160 x 132; an
# open cell shows the battlefield of its mission in its inner 148 x 120.
LEVEL_CELL_W, LEVEL_CELL_H, LEVEL_CELL_INSET = 160, 132, 6
# Mean difference per channel (0-255) above which a cell shows none of the
# layout pictures at all.
LEVEL_CELL_UNLIKE = 60

# The side panel writes its lines with images/normalfont from x = 648; the
# information screen's inner right edge is at x = 794.
PANEL_TEXT_X, PANEL_TEXT_RIGHT = 648, 794
NO_PILOT_ID = 20
TYPE_LABELS = ["Soldier", "Melee", "Flight", "Sniper", "Fighter", "Missile", "Shuttle"]

# Where dialogue text is drawn, on an 800 x 480 screen: the speaker's name
# from (160, 384), the lines from (32, 416) and (32, 448), up to 768 wide.
DIALOGUE_BAND = (32, 380, 800, 472)
# The same lines run across the side bar (drawn at x = 640): its part of the
# band, in the side bar's own pixels.
SIDEBAR_BAND = (0, 412, 160, 472)
# White text needs a WCAG contrast ratio of at least this against the bright
# end (BAND_PERCENTILE) of the band's luminance...
BAND_MIN_CONTRAST = 7.0
BAND_PERCENTILE = 0.95
# ...and calm ground: the mean standard deviation of the luma (0-255) in
# blocks of BAND_BLOCK x BAND_BLOCK pixels at most this.
BAND_MAX_BUSY = 2.5
BAND_BLOCK = 4


class Checker:
    def __init__(self, data, layouts):
        self.data = data
        self.layouts = layouts
        self.problems = []
        self.vehicles = {}      # name -> (id, faction, line)
        self.pilots = {}        # name -> id
        self.pilot_ids = set()
        self.layout_names = set()
        self.blocked_cells = {}  # layout name -> set of blocked (x, y)
        self.counts = dict(images=0, vehicles=0, pilots=0, layouts=0, missions=0)

    def problem(self, path, line, msg):
        self.problems.append("%s:%d: %s" % (path, line, msg))

    def dpath(self, rel):
        return os.path.join(self.data, rel)

    def read_text(self, path):
        """The file's text as the game decodes it (UTF-8, a byte-order mark
        dropped), or None after reporting where reading failed."""
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            self.problem(path, 1, "cannot be read (%s)" % (e.strerror or e))
            return None
        if data.startswith(b"\xef\xbb\xbf"):
            data = data[3:]
        zero = data.find(b"\0")
        if zero >= 0:
            self.problem(path, data.count(b"\n", 0, zero) + 1,
                         "binary data: byte 0x00 at offset %d; a text file is expected" % zero)
            return None
        try:
            return data.decode("utf-8")
        except UnicodeDecodeError as e:
            self.problem(path, data.count(b"\n", 0, e.start) + 1,
                         "not UTF-8 text: byte 0x%02x at offset %d cannot be read" % (data[e.start], e.start))
            return None

    def guarded(self, path, check, *args):
        """Runs one file's check; whatever the file holds, a failure of the
        check is reported against the file and the next file is checked."""
        try:
            check(*args)
        except Exception as e:  # the checker must outlive any input
            self.problem(path, 1, "could not be checked (%s: %s)" % (type(e).__name__, e))

    # ------------------------------------------------------------ images
    def open_image(self, path, what):
        if not os.path.isfile(path):
            self.problem(path, 1, "missing: %s" % what)
            return None
        try:
            img = Image.open(path)
            img.load()
        except Exception as e:  # any decoder failure means the game cannot load it
            self.problem(path, 1, "not a readable image (%s)" % e)
            return None
        self.counts["images"] += 1
        return img

    def grid_frames(self, img, fw, fh):
        """Frames of fw x fh that fit, cut row by row from the top left."""
        return (img.width // fw) * (img.height // fh)

    def check_images(self):
        for rel, (fw, fh, n) in SHEETS.items():
            img = self.open_image(self.dpath(rel), "sprite sheet of %d frames of %d x %d" % (n, fw, fh))
            if img is not None and self.grid_frames(img, fw, fh) < n:
                self.problem(self.dpath(rel), 1, "holds %d frames of %d x %d, the game cuts %d from it" % (
                    self.grid_frames(img, fw, fh), fw, fh, n))
        for rel, size in SCREENS.items():
            img = self.open_image(self.dpath(rel), "screen picture")
            if img is not None and size is not None and img.size != size:
                self.problem(self.dpath(rel), 1, "is %d x %d, expected %d x %d" % (img.size + size))
        path = self.dpath("vell_font.png")
        img = self.open_image(path, "built-in font, 96 glyph cells from character 32")
        if img is not None and (img.width % 96 or img.width // 96 < 3):
            self.problem(path, 1, "width %d is not 96 cells of at least 3 pixels (a glyph and its padding)"
                         % img.width)
        path = self.dpath("tilesets/tiles.png")
        img = self.open_image(path, "tileset")
        self.tile_count = 0
        if img is not None:
            if img.width % 32 or img.height % 32:
                self.problem(path, 1, "size %d x %d is not a whole number of 32 x 32 tiles" % img.size)
            self.tile_count = self.grid_frames(img, 32, 32)
            if self.tile_count < 19:
                self.problem(path, 1, "has %d tiles; the blocked cell values 10 to 19 need at least 19"
                             % self.tile_count)

    # ------------------------------------------------------------ fonts
    def check_fonts(self):
        for base in FONTS:
            txt = self.dpath(base + ".txt")
            img = self.open_image(self.dpath(base + ".png"), "font glyph picture")
            if not os.path.isfile(txt):
                self.problem(txt, 1, "missing: font description")
                continue
            self.guarded(txt, self.check_font, txt, img)

    def check_font(self, txt, img):
        glyphs = {}
        text = self.read_text(txt)
        if text is None:
            return
        lines = text.split("\n")
        for no, raw in enumerate(lines, 1):
            line = raw.strip()
            if not line or line.startswith("id,") or line.startswith("first,"):
                continue
            vals = [v.strip() for v in line.split(",")]
            if len(vals) not in (3,) and len(vals) < 8:
                self.problem(txt, no, "%d values: neither a glyph (8 or more) nor a kerning pair (3)"
                             % len(vals))
                continue
            try:
                nums = [int(v) for v in vals[:8]]
            except ValueError:
                self.problem(txt, no, "values must be whole numbers")
                continue
            if len(vals) == 3:
                if not all(0 <= n <= 255 for n in nums[:2]):
                    self.problem(txt, no, "kerning pair of a character code outside 0-255")
                elif abs(nums[2]) > GLYPH_PEN_LIMIT:
                    self.problem(txt, no, "kerning amount %d is outside -%d to %d; the game holds it at the limit"
                                 % (nums[2], GLYPH_PEN_LIMIT, GLYPH_PEN_LIMIT))
                continue
            gid, x, y, w, h = nums[:5]
            if not 0 <= gid <= 255:
                self.problem(txt, no, "glyph id %d outside 0-255" % gid)
                continue
            glyphs[gid] = no
            for k in range(1, 8):
                limit = GLYPH_RECT_LIMIT if k <= 4 else GLYPH_PEN_LIMIT
                if abs(nums[k]) > limit:
                    self.problem(txt, no, "glyph %d %s %d is outside -%d to %d; the game holds it at the limit"
                                 % (gid, GLYPH_FIELDS[k], nums[k], limit, limit))
            if img is not None and (x < 0 or y < 0 or w < 0 or h < 0 or x + w > img.width
                                    or y + h > img.height):
                self.problem(txt, no, "glyph %d rectangle (%d, %d, %d x %d) lies outside the %d x %d picture"
                             % (gid, x, y, w, h, img.width, img.height))
        missing = [c for c in range(32, 127) if c not in glyphs]
        if missing:
            self.problem(txt, 1, "no glyph for %s" % ", ".join(
                "%d (%r)" % (c, chr(c)) for c in missing[:10]) + (" ..." if len(missing) > 10 else ""))

    # ------------------------------------------------------------ tables
    def read_rows(self, path):
        if not os.path.isfile(path):
            self.problem(path, 1, "missing")
            return []
        text = self.read_text(path)
        if text is None:
            return []
        lines = text.split("\n")
        rows = []
        for no, line in enumerate(lines, 1):
            if no == 1:
                continue
            if "\r" in line:
                self.problem(path, no, "carriage return in the line: save with plain line feeds")
                line = line.replace("\r", "")
            if not line.strip():
                continue
            rows.append((no, line.split(",")))
        return rows

    def check_name(self, path, no, name, what):
        if not name:
            self.problem(path, no, "empty %s name" % what)
        elif name != name.strip().lower() or " " in name:
            self.problem(path, no, "%s name %r must be one lower-case word: the game looks it up lower-cased"
                         % (what, name))

    def number(self, path, no, text, column):
        try:
            value = float(text.strip())
        except ValueError:
            self.problem(path, no, "%s %r is not a number" % (column, text))
            return 0.0
        if not math.isfinite(value):
            self.problem(path, no, "%s %r is not a finite number; the game reads it as 0" % (column, text.strip()))
            return 0.0
        if abs(value) > TABLE_NUMBER_LIMIT:
            self.problem(path, no, "%s %s is outside -%d to %d; the game holds it at the limit"
                         % (column, text.strip(), TABLE_NUMBER_LIMIT, TABLE_NUMBER_LIMIT))
            return math.copysign(TABLE_NUMBER_LIMIT, value)
        return value

    def check_tables(self):
        path = self.dpath("vehicles.csv")
        ids = {}
        frames = SHEETS["images/vehicleicons.png"][2]
        for no, f in self.read_rows(path):
            if len(f) != 12:
                self.problem(path, no, "%d columns, a vehicle row has 12" % len(f))
                continue
            self.counts["vehicles"] += 1
            vid = int(self.number(path, no, f[0], "id"))
            name = f[1]
            self.check_name(path, no, name, "vehicle")
            if name in self.vehicles:
                self.problem(path, no, "vehicle %r already defined on line %d" % (name, self.vehicles[name][2]))
            if not 0 <= vid < frames:
                self.problem(path, no, "id %d has no sprite: the vehicle sheets hold frames 0 to %d"
                             % (vid, frames - 1))
            if vid in ids:
                self.problem(path, no, "id %d already used on line %d (both would show the same sprite)"
                             % (vid, ids[vid]))
            ids.setdefault(vid, no)
            faction = f[3].strip().lower()
            if faction not in FACTIONS:
                self.problem(path, no, "unknown faction %r (axis, jsf, nato, soviet)" % f[3])
            kind = f[9].strip().lower()
            if kind not in KINDS:
                self.problem(path, no, "unknown kind %r (%s)" % (f[9], ", ".join(KINDS)))
            speed, armour, rng, ranged, melee = [self.number(path, no, f[i], col) for i, col in
                                                 ((4, "speed"), (5, "armour"), (6, "range"),
                                                  (7, "ranged damage"), (8, "melee damage"))]
            if min(speed, armour, rng, ranged, melee) < 0:
                self.problem(path, no, "negative numbers are not allowed")
            if int(2 * armour) < 1:
                self.problem(path, no, "armour %s gives a unit with no hit points" % f[5])
            if not f[2].strip():
                self.problem(path, no, "empty display name")
            if ranged > 0 and not f[10].strip():
                self.problem(path, no, "ranged damage without a ranged weapon name")
            if melee > 0 and not f[11].strip():
                self.problem(path, no, "melee damage without a melee weapon name")
            self.vehicles[name] = (vid, FACTIONS.get(faction), no)

        path = self.dpath("pilots.csv")
        frames = SHEETS["images/pilots.png"][2]
        names = {}
        for no, f in self.read_rows(path):
            if len(f) != 6:
                self.problem(path, no, "%d columns, a pilot row has 6" % len(f))
                continue
            self.counts["pilots"] += 1
            pid = int(self.number(path, no, f[0], "id"))
            name = f[1]
            self.check_name(path, no, name, "pilot")
            if name in names:
                self.problem(path, no, "pilot %r already defined on line %d" % (name, names[name]))
            if pid in self.pilot_ids:
                self.problem(path, no, "pilot id %d already used" % pid)
            if not 0 <= pid < frames:
                self.problem(path, no, "id %d has no portrait: the pilot sheet holds frames 0 to %d"
                             % (pid, frames - 1))
            for i, col in ((3, "aim"), (4, "melee"), (5, "defence")):
                self.number(path, no, f[i], col)
            names[name] = no
            self.pilots[name] = pid
            self.pilot_ids.add(pid)

        # rows the game asks for by name or id
        vpath, ppath = self.dpath("vehicles.csv"), self.dpath("pilots.csv")
        for fid in range(4):
            if fid not in self.pilot_ids:
                self.problem(ppath, 1, "no pilot with id %d: the anonymous pilot of faction %d" % (fid, fid))
        if NO_PILOT not in self.pilot_ids:
            self.problem(ppath, 1, "no pilot with id %d, the row that stands for no pilot" % NO_PILOT)
        for vname, _, _, pname in SQUAD:
            if vname not in self.vehicles:
                self.problem(vpath, 1, "no vehicle %r: the arcade squad needs it" % vname)
            elif self.vehicles[vname][1] == 1:
                self.problem(vpath, self.vehicles[vname][2], "squad vehicle %r must not be axis" % vname)
            if pname not in self.pilots:
                self.problem(ppath, 1, "no pilot %r: the arcade squad needs it" % pname)
        for vname in WAVE_VEHICLES + BOSS_VEHICLES:
            boss = vname in BOSS_VEHICLES
            if vname not in self.vehicles:
                self.problem(vpath, 1, "no vehicle %r: arcade %s need it" % (vname, "bosses" if boss else "waves"))
                continue
            vid, faction, no = self.vehicles[vname]
            if faction != 1:
                self.problem(vpath, no, "arcade enemy %r must be axis" % vname)
            if boss and vid not in BOSS_IDS:
                self.problem(vpath, no, "boss %r needs one of the boss ids 6, 8, 10, 11" % vname)
            if not boss and vid in BOSS_IDS:
                self.problem(vpath, no, "wave enemy %r has boss id %d" % (vname, vid))

    # ------------------------------------------------------------ layouts
    def check_layouts(self):
        files = sorted(glob.glob(os.path.join(self.layouts, "*.json")))
        for path in files:
            name = os.path.basename(path)[:-5]
            self.layout_names.add(name)
            self.counts["layouts"] += 1
            self.guarded(path, self.check_layout, path, name)
        for need in ("space", "vovizevoriza"):
            if need not in self.layout_names:
                self.problem(os.path.join(self.layouts, need + ".json"), 1,
                             "missing: the %s opens this layout" % ("arcade battle" if need == "space" else "editor"))

    def check_layout(self, path, name):
        text = self.read_text(path)
        if text is None:
            return
        if not text.strip():
            self.problem(path, 1, "empty: the game uses a blank level")
            return
        depth, deepest, line = 0, 0, 1
        for ch in text:
            if ch in "[{":
                depth += 1
                if depth > MAX_JSON_DEPTH:
                    self.problem(path, line, "nested more than %d deep: not a level file" % MAX_JSON_DEPTH)
                    return
            elif ch in "]}":
                depth -= 1
            elif ch == "\n":
                line += 1
        try:
            doc = json.loads(text)
        except (ValueError, RecursionError) as e:
            self.problem(path, getattr(e, "lineno", 1), "not valid JSON: %s" % getattr(e, "msg", e))
            return
        if not isinstance(doc, dict):
            self.problem(path, 1, "the level file must hold one JSON object")
            return
        w, h = doc.get("width", 32), doc.get("height", 32)
        if (w, h) != (FIELD_W, FIELD_H):
            self.problem(path, 1, "field is %s x %s, the battle needs %d x %d" % (w, h, FIELD_W, FIELD_H))
            return
        if doc.get("tilewidth", 32) != 32 or doc.get("tileheight", 32) != 32:
            self.problem(path, 1, "tiles must be 32 x 32 pixels")
        tileset = doc.get("tileset", "tiles.png")
        if not isinstance(tileset, str) or not os.path.isfile(self.dpath(os.path.join("tilesets", tileset))):
            self.problem(path, 1, "tileset %r not found in %s" % (tileset, self.dpath("tilesets")))
        layers = doc.get("layers")
        if not isinstance(layers, dict) or "0" not in layers:
            self.problem(path, 1, "no layer \"0\" in \"layers\"")
            return
        if len(layers) > MAX_LAYERS:
            self.problem(path, 1, "%d layers; the game reads the first %d and ignores the rest"
                         % (len(layers), MAX_LAYERS))
        cells = {}
        for key, text in sorted(layers.items()):
            if not isinstance(text, str):
                self.problem(path, 1, "layer %s is not a string of cells" % key)
                continue
            pieces = text.split(",")
            if pieces and pieces[-1] == "":
                pieces = pieces[:-1]
            if len(pieces) != w * h:
                self.problem(path, 1, "layer %s has %d cells, expected %d" % (key, len(pieces), w * h))
            vals = []
            for p in pieces:
                try:
                    vals.append(int(p))
                except ValueError:
                    self.problem(path, 1, "layer %s: cell %r is not a whole number" % (key, p))
                    vals.append(0)
            low = min(vals) if vals else 0
            if low < 0:
                self.problem(path, 1, "layer %s has the negative cell value %d; cells are 0 (empty) or a tile number"
                             % (key, low))
            top = max(vals) if vals else 0
            if self.tile_count and top > self.tile_count:
                self.problem(path, 1, "layer %s uses tile value %d, the tileset has %d tiles"
                             % (key, top, self.tile_count))
            vals += [0] * (w * h - len(vals))
            cells[key] = vals
        base = cells.get("0")
        if base is None:
            return

        def blocked(x, y):
            return 10 <= base[x * h + y] <= 19

        self.blocked_cells[name] = {(x, y) for x in range(w) for y in range(h) if blocked(x, y)}

        for vname, x, y, _ in SQUAD:
            if blocked(x, y):
                self.problem(path, 1, "cell (%d, %d), where the squad's %s starts, is blocked" % (x, y, vname))
        edge = [(x, 0) for x in range(w)] + [(x, h - 1) for x in range(w)] + \
               [(0, y) for y in range(1, h - 1)] + [(w - 1, y) for y in range(1, h - 1)]
        free = sum(1 for x, y in edge if not blocked(x, y))
        if free < EDGE_FREE_SHARE * len(edge):
            self.problem(path, 1, "only %d of %d edge cells are free; enemies arrive along the edges"
                         % (free, len(edge)))
        for side, sel in (("top", lambda x, y: y == 0), ("bottom", lambda x, y: y == h - 1),
                          ("left", lambda x, y: x == 0), ("right", lambda x, y: x == w - 1)):
            if all(blocked(x, y) for x, y in edge if sel(x, y)):
                self.problem(path, 1, "the whole %s edge is blocked" % side)
        for suffix, size in ((".png", (640, 480)), ("bg.png", (800, 480))):
            pic = self.dpath(os.path.join("layouts", name + suffix))
            if os.path.isfile(pic):
                img = self.open_image(pic, "layout picture")
                if img is not None and (img.width < size[0] or img.height < size[1]):
                    self.problem(pic, 1, "is %d x %d, smaller than %d x %d" % (img.size + size))

    # ------------------------------------------------------------ missions
    # The game reads "missions/<n>.txt" for the level select's cells 1 to
    # PLAYABLE_MISSIONS, splits it at line feeds, trims every line of
    # characters up to and including space, and sorts the lines into
    # sections exactly as below; anything it cannot use is silently ignored
    # there, so it is reported here.
    def check_missions(self):
        folder = os.path.join(self.data, "missions")
        for n in range(1, PLAYABLE_MISSIONS + 1):
            path = os.path.join(folder, "%d.txt" % n)
            if not os.path.isfile(path):
                self.problem(path, 1, "missing: level %d of the level select starts this mission" % n)
        for path in sorted(glob.glob(os.path.join(folder, "*.txt"))):
            stem = os.path.basename(path)[:-4]
            if not stem.isdigit() or str(int(stem)) != stem:
                self.problem(path, 1, "never loaded: the game reads missions/<number>.txt, as in missions/3.txt")
                continue
            self.counts["missions"] += 1
            self.guarded(path, self.check_mission, path)

    @staticmethod
    def game_trim(text):
        """Trims like the game: every character up to and including space."""
        i, j = 0, len(text)
        while i < j and text[i] <= " ":
            i += 1
        while j > i and text[j - 1] <= " ":
            j -= 1
        return text[i:j]

    def read_mission(self, path):
        """The script's commands as the game sorts them: a list of sections
        (kind, [(line, words)]), the win and the lose commands."""
        text = self.read_text(path)
        lines = text.split("\n") if text is not None else []
        sections, win, lose = [], [], []
        target = None
        for no, raw in enumerate(lines, 1):
            line = self.game_trim(raw)
            if line.startswith("'"):
                continue
            if line.startswith("["):
                word = line.replace("[", "").replace("]", "").lower().split(" ")[0]
                if word in ("cutscene", "wave"):
                    target = []
                    sections.append((word, target))
                elif word == "win":
                    target = win
                elif word == "lose":
                    target = lose
                else:
                    self.problem(path, no, "unknown section %r (cutscene, wave, win, lose): the lines after it "
                                 "go where the lines before it went" % word)
                continue
            if ":" in line and len(line) > DIALOGUE_LIMIT:
                self.problem(path, no, "dialogue line of %d characters; keep one under %d (a dozen pages)"
                             % (len(line), DIALOGUE_LIMIT))
            if not line or ":" in line:
                continue  # empty lines do nothing; dialogue: any speaker may talk
            if target is None:
                self.problem(path, no, "command before the first section header is ignored by the game")
                continue
            target.append((no, line.split(" ")))
        return sections, win, lose

    def check_mission(self, path):
        first = len(self.problems)
        self.check_mission_commands(path)
        # Reading reports headers before the commands are checked: list the
        # file's problems by line again.
        self.problems[first:] = sorted(self.problems[first:], key=lambda p: int(p[len(path) + 1:].split(":")[0]))

    def check_mission_commands(self, path):
        sections, win, lose = self.read_mission(path)
        if not any(kind == "wave" for kind, _ in sections):
            self.problem(path, 1, "no [wave] section: the mission has no battle")
        # Commands in the order they can run: the sections, then the win
        # commands; lose commands run once a wave has begun.
        layout = None
        first_wave_layout = None
        for kind, commands in sections:
            if kind == "wave" and first_wave_layout is None:
                first_wave_layout = layout or ""
            for no, words in commands:
                layout = self.check_command(path, no, words, layout)
        for no, words in win:
            layout = self.check_command(path, no, words, layout)
        for no, words in lose:
            self.check_command(path, no, words, first_wave_layout or None)

    def check_command(self, path, no, words, layout):
        """Reports what is wrong with one command line; returns the layout in
        force after it."""
        cmd = words[0].lower()
        if cmd == "spawn":
            self.check_spawn(path, no, words, layout)
        elif cmd in ("background", "midground", "foreground"):
            if len(words) < 2 or not words[1]:
                self.problem(path, no, "%s needs a picture name, or clear" % cmd)
            elif words[1].lower() != "clear" and \
                    not os.path.isfile(os.path.join(self.data, "backgrounds", words[1])):
                self.problem(path, no, "picture backgrounds/%s not found" % words[1])
        elif cmd == "layout":
            if len(words) < 2 or not words[1]:
                self.problem(path, no, "layout needs a name")
            elif words[1] not in self.layout_names:
                self.problem(path, no, "layout %r not found in %s" % (words[1], self.layouts))
            else:
                return words[1]
        elif cmd != "clear":
            self.problem(path, no, "unknown command %r" % words[0])
        return layout

    def check_spawn(self, path, no, words, layout):
        if len(words) < 3 or len(words[2].split("x")) < 2:
            self.problem(path, no, "spawn needs a vehicle and a cell such as 10x7")
            return
        vname = words[1].strip().lower()
        vehicle = self.vehicles.get(vname)
        if vehicle is None:
            self.problem(path, no, "unknown vehicle %r" % words[1])
        xs, ys = words[2].split("x")[:2]
        try:
            x, y = int(xs), int(ys)
        except ValueError:
            self.problem(path, no, "cell %r is not two whole numbers" % words[2])
        else:
            if not (0 <= x < FIELD_W and 0 <= y < FIELD_H):
                self.problem(path, no, "cell %d x %d lies outside the %d x %d field" % (x, y, FIELD_W, FIELD_H))
            elif layout and (x, y) in self.blocked_cells.get(layout, ()):
                self.problem(path, no, "cell %d x %d is blocked on layout %r: the unit lands on the nearest "
                             "free cell" % (x, y, layout))
        for opt in words[3:]:
            key, eq, val = opt.partition("=")
            key = key.lower()
            if key == "pilot":
                if not eq or not val:
                    self.problem(path, no, "pilot needs a name, as in pilot=emi")
                elif val.lower() not in self.pilots:
                    self.problem(path, no, "unknown pilot %r" % val)
            elif key == "escort":
                if vehicle is not None and vehicle[1] == FACTIONS["axis"]:
                    self.problem(path, no, "escort on the axis vehicle %r: only player units can be escorted, "
                                 "so the battle is lost at once" % vname)
            elif opt:
                self.problem(path, no, "unknown spawn option %r (pilot=NAME, escort)" % opt)
        if not layout:
            self.problem(path, no, "spawn before any layout command: units need a battlefield")

    # ------------------------------------------------------------ level grid
    def first_layout(self, path):
        """(layout name, line) of the first layout command the mission runs,
        or None. Reading the script again reports nothing: the mission
        check has done that."""
        kept = len(self.problems)
        sections, _, _ = self.read_mission(path)
        del self.problems[kept:]
        for _, commands in sections:
            for no, words in commands:
                if words[0].lower() == "layout" and len(words) > 1 and words[1]:
                    return words[1], no
        return None

    def check_level_grid(self):
        """Each open cell of the level grid shows the battlefield its mission
        starts on: the layout picture closest to the cell must be that one."""
        grid_path = self.dpath("images/levels.png")
        if not os.path.isfile(grid_path):
            return
        pictures = {}
        for name in sorted(self.layout_names):
            pic = self.dpath(os.path.join("layouts", name + ".png"))
            if os.path.isfile(pic):
                try:
                    pictures[name] = Image.open(pic).convert("RGB")
                except Exception:
                    continue  # the layout check reports it
        try:
            grid = Image.open(grid_path).convert("RGB")
        except Exception:
            return  # the image check reports it
        inner = (LEVEL_CELL_W - 2 * LEVEL_CELL_INSET, LEVEL_CELL_H - 2 * LEVEL_CELL_INSET)
        thumbs = {name: pic.resize(inner, Image.Resampling.BOX) for name, pic in pictures.items()}
        for n in range(1, PLAYABLE_MISSIONS + 1):
            script = os.path.join(self.data, "missions", "%d.txt" % n)
            if not os.path.isfile(script):
                continue
            start = self.first_layout(script)
            if start is None or start[0] not in thumbs:
                continue  # the mission check reports a missing layout
            x = ((n - 1) % 4) * LEVEL_CELL_W + LEVEL_CELL_INSET
            y = ((n - 1) // 4) * LEVEL_CELL_H + LEVEL_CELL_INSET
            if x + inner[0] > grid.width or y + inner[1] > grid.height:
                continue  # the size check reports it
            cell = grid.crop((x, y, x + inner[0], y + inner[1]))
            distance = {name: mean_difference(cell, thumb) for name, thumb in thumbs.items()}
            best = min(sorted(distance), key=distance.get)
            rel = os.path.relpath(script, self.data)
            if distance[best] > LEVEL_CELL_UNLIKE:
                self.problem(grid_path, 1, "cell %d shows none of the layouts, but %s:%d starts the mission on %r"
                             % (n, rel, start[1], start[0]))
            elif best != start[0]:
                self.problem(grid_path, 1, "cell %d shows the layout %r, but %s:%d starts the mission on %r"
                             % (n, best, rel, start[1], start[0]))

    # ------------------------------------------------------------ side panel
    def check_panel_text(self):
        """Every line the side panel can draw for a row of the tables fits
        between x = PANEL_TEXT_X and the panel's right edge."""
        font = read_font(self.dpath("images/normalfont.txt"))
        if font is None:
            return  # the font check reports it
        room = PANEL_TEXT_RIGHT - PANEL_TEXT_X

        def fit(path, no, text):
            width = ink_width(font, text)
            if width > room:
                self.problem(path, no, "side panel line %r is %d pixels wide in images/normalfont, the panel has %d"
                             % (text, width, room))

        path = self.dpath("vehicles.csv")
        names = []
        rows = self.read_rows(path) if os.path.isfile(path) else []
        for no, f in rows:
            if len(f) != 12:
                continue
            try:
                speed, armour, rng, ranged, melee = [float32(float(f[i])) for i in (4, 5, 6, 7, 8)]
            except ValueError:
                continue  # reported by the table check
            kind = f[9].strip().lower()
            lines = [f[2], "HP:%d" % int(float32(armour + armour)), "Speed:" + float_text(speed),
                     "Range:" + float_text(rng)]
            if kind in KINDS:
                lines.append(TYPE_LABELS[KINDS.index(kind)])
            if ranged > 0:
                lines.append(f[10] + ":" + float_text(ranged))
            if melee > 0:
                lines.append(f[11] + ":" + float_text(melee))
            for text in lines:
                fit(path, no, text)
            names.append((no, f[1]))
        path = self.dpath("pilots.csv")
        anonymous = None
        rows = self.read_rows(path) if os.path.isfile(path) else []
        for no, f in rows:
            if len(f) != 6:
                continue
            try:
                pid = int(float(f[0]))
                aim, melee, defence = [float32(float(f[i])) for i in (3, 4, 5)]
            except ValueError:
                continue
            if pid == NO_PILOT_ID:
                continue
            lines = ["Aim:" + float_text(aim), "Melee:" + float_text(melee), "Defence:" + float_text(defence)]
            if pid > 3:
                lines.append(f[2])
            elif anonymous is None:
                anonymous = no
            for text in lines:
                fit(path, no, text)
        # an anonymous pilot is shown as "<Vehicle> pilot", with any vehicle
        if anonymous is not None:
            for no, name in names:
                fit(self.dpath("vehicles.csv"), no, (name[:1].upper() + name[1:]) + " pilot")

    # ------------------------------------------------------------ text bands
    def band_problem(self, path, what, img, box):
        contrast, busy = band_measures(img, box)
        if contrast < BAND_MIN_CONTRAST:
            self.problem(path, 1, "%s: white text has a contrast of %.1f:1 against the band %s (needs %.1f)"
                         % (what, contrast, box, BAND_MIN_CONTRAST))
        if busy > BAND_MAX_BUSY:
            self.problem(path, 1, "%s: the band %s is busy (detail %.1f, at most %.1f): text drawn there is hard "
                         "to read" % (what, box, busy, BAND_MAX_BUSY))

    def check_text_bands(self):
        """The band where dialogue pages are drawn stays dark and calm in
        every scenery set (background alone, with its midground, with its
        foreground), every combat backdrop and the bottom of the side bar."""
        folder = self.dpath("backgrounds")
        for bg_path in sorted(glob.glob(os.path.join(folder, "*_bg.png"))):
            stem = bg_path[:-len("_bg.png")]
            try:
                img = Image.open(bg_path).convert("RGBA")
            except Exception:
                continue
            if img.size != (800, 480):
                continue
            self.band_problem(bg_path, "background", img, DIALOGUE_BAND)
            for layer in ("_mg.png", "_fg.png"):
                if not os.path.isfile(stem + layer):
                    break
                try:
                    over = Image.open(stem + layer).convert("RGBA")
                except Exception:
                    break
                if over.size != img.size:
                    break
                img.alpha_composite(over)
                self.band_problem(stem + layer, "drawn over %s" % os.path.basename(bg_path), img, DIALOGUE_BAND)
        for pic in sorted(glob.glob(os.path.join(self.data, "layouts", "*bg.png"))):
            try:
                img = Image.open(pic).convert("RGBA")
            except Exception:
                continue
            if img.width >= 800 and img.height >= 480:
                self.band_problem(pic, "combat backdrop", img, DIALOGUE_BAND)
        side = self.dpath("images/sidebar.png")
        if os.path.isfile(side):
            try:
                img = Image.open(side).convert("RGBA")
            except Exception:
                img = None
            if img is not None and img.size == (160, 480):
                self.band_problem(side, "bottom of the side bar", img, SIDEBAR_BAND)

    def run(self):
        self.check_images()
        self.check_fonts()
        self.check_tables()
        self.check_layouts()
        self.check_missions()
        self.check_level_grid()
        self.check_panel_text()
        self.check_text_bands()
        return self.problems


def mean_difference(a, b):
    """Mean absolute difference per channel of two RGB pictures of one size."""
    from PIL import ImageChops
    diff = ImageChops.difference(a, b)
    hist = diff.histogram()
    total = sum(v * (i % 256) for i, v in enumerate(hist))
    return total / float(a.width * a.height * 3)


def float32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def float_text(v):
    """A Float as the game writes it: 17 significant digits, ".0" added to
    whole numbers."""
    text = "%.17g" % v
    if "." not in text and "e" not in text:
        text += ".0"
    return text


def read_font(path):
    """(glyphs by code: (xoffset, width, xadvance), kerning by pair) of a font
    description, or None when it cannot be read."""
    if not os.path.isfile(path):
        return None
    glyphs, kerning = {}, {}
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        for line in f.read().split("\n"):
            vals = [v.strip() for v in line.strip().split(",")]
            try:
                nums = [int(v) for v in vals[:8]]
            except ValueError:
                continue
            if len(vals) == 3:
                kerning[(nums[0], nums[1])] = nums[2]
            elif len(vals) >= 8:
                glyphs[nums[0]] = (nums[5], nums[3], nums[7])
    return glyphs, kerning


def ink_width(font, text):
    """How far right of the pen the font draws [text]: the pen moves by
    kerning and advance as the game's font does, and a glyph's picture may
    reach beyond its advance."""
    glyphs, kerning = font
    pen, right, previous = 0, 0, -1
    for ch in text:
        g = glyphs.get(ord(ch))
        if g is None:
            continue
        pen += kerning.get((previous, ord(ch)), 0)
        right = max(right, pen + g[0] + g[1])
        pen += g[2]
        previous = ord(ch)
    return max(right, pen)


def luminance(r, g, b):
    """WCAG relative luminance of an sRGB colour."""
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def band_measures(img, box):
    """(contrast of white against the band's bright end, busy-ness) of the
    part [box] of an RGBA picture; see BAND_MIN_CONTRAST and BAND_MAX_BUSY."""
    band = img.crop(box).convert("RGB")
    hist = band.histogram()
    # luminance of the bright end, per channel histogram: the colour made of
    # each channel's percentile is at least as bright as that share of pixels
    count = band.width * band.height
    levels = []
    for ch in range(3):
        seen, h = 0, hist[ch * 256:(ch + 1) * 256]
        for level, n in enumerate(h):
            seen += n
            if seen >= BAND_PERCENTILE * count:
                break
        levels.append(level)
    contrast = 1.05 / (luminance(*levels) + 0.05)
    luma = list(band.convert("L").getdata())
    w, h = band.width, band.height
    spreads = []
    for by in range(0, h - BAND_BLOCK + 1, BAND_BLOCK):
        for bx in range(0, w - BAND_BLOCK + 1, BAND_BLOCK):
            vals = [luma[(by + j) * w + bx + i] for j in range(BAND_BLOCK) for i in range(BAND_BLOCK)]
            m = sum(vals) / float(len(vals))
            spreads.append((sum((v - m) ** 2 for v in vals) / len(vals)) ** 0.5)
    busy = sum(spreads) / len(spreads) if spreads else 0.0
    return contrast, busy


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: check_data.py DATA_DIR LAYOUTS_DIR\n")
        return 2
    c = Checker(argv[1], argv[2])
    problems = c.run()
    for p in problems:
        print(p)
    if problems:
        return 1
    print("ok: %(images)d images, %(vehicles)d vehicles, %(pilots)d pilots, %(layouts)d layouts, "
          "%(missions)d missions" % c.counts)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
