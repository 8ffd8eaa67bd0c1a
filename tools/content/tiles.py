"""Battlefield tileset and layouts.

tilesets/tiles.png is one row of 32 x 32 tiles.  A layout cell value v
shows tile v - 1; on layer 0 the values 10 to 19 (tiles 9 to 18) are
blocked cells, so exactly those tiles show obstacles.

Layouts are 20 x 15 level files; LAYOUTS below draws each one from a
small text map, one character per cell.
"""
import json
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from gfx import Canvas, apply_noise, hexcol, mix, scale

T = 32
W, H = 20, 15

SPACE = hexcol("0b0e1c")
DECK = hexcol("5b6470")
SAND = hexcol("a8845a")
ROAD = hexcol("4a4a50")
GRASS = hexcol("4f7a3c")
ICE = hexcol("a8c8dc")
CANYON = hexcol("8a5a3e")

# tile index: (name, blocked)
NAMES = [
    "space", "space_nebula", "deck", "deck_hazard", "deck_grate", "sand", "sand_crater", "road", "road_line",
    "asteroid", "asteroid_cluster", "wreck", "boulder", "mesa", "building", "bunker", "machinery", "crates",
    "crystals",
    "space_dust", "deck_light", "deck_pad", "dunes", "grass", "road_cross", "road_line_v", "canyon_floor",
    "canyon_pebbles", "ice", "deck_panel", "sand_tracks", "space_debris",
]
INDEX = {n: i for i, n in enumerate(NAMES)}


def stars(img, seed, n=18, big=2):
    rnd = random.Random(seed)
    d = ImageDraw.Draw(img)
    for _ in range(n):
        x, y = rnd.randrange(img.width), rnd.randrange(img.height)
        v = rnd.randint(110, 255)
        d.point((x, y), fill=(v, v, min(255, v + 20), 255))
    for _ in range(big):
        x, y = rnd.randrange(1, img.width - 1), rnd.randrange(1, img.height - 1)
        d.point((x, y), fill=(255, 255, 255, 255))
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            d.point((x + dx, y + dy), fill=(150, 170, 220, 255))


def base_tile(kind, seed):
    """Open-ground tile of the given family, 32 x 32 RGBA."""
    rnd = random.Random(seed)
    if kind in ("space", "space_nebula", "space_dust", "space_debris"):
        img = Image.new("RGBA", (T, T), SPACE)
        if kind == "space_nebula":
            neb = Image.new("RGBA", (T, T), hexcol("3a2060"))
            m = Image.new("L", (T, T), 0)
            ImageDraw.Draw(m).ellipse((-8, 2, 30, 38), fill=90)
            m = m.filter(ImageFilter.GaussianBlur(6))
            img = Image.composite(neb, img, m)
        if kind == "space_dust":
            img = apply_noise(img, seed, 10, 1.0)
        stars(img, seed, 10 if kind != "space_dust" else 20, 1)
        if kind == "space_debris":
            # a faint drift of rust-brown grit: texture, never a shape that
            # could be taken for a unit at map size
            haze = Image.new("L", (T, T), 0)
            hd = ImageDraw.Draw(haze)
            for _ in range(10):
                x, y = rnd.randrange(2, 30), rnd.randrange(2, 30)
                hd.point((x, y), fill=rnd.randint(90, 150))
                hd.point((x + 1, y), fill=rnd.randint(40, 80))
            img = Image.composite(Image.new("RGBA", (T, T), hexcol("7a5e48")), img, haze)
        return img
    if kind.startswith("deck"):
        img = Image.new("RGBA", (T, T), DECK)
        img = apply_noise(img, seed, 6)
        d = ImageDraw.Draw(img)
        d.rectangle((0, 0, 31, 31), outline=scale(DECK, 0.6))
        d.line((1, 1, 30, 1), fill=scale(DECK, 1.25))
        d.line((1, 1, 1, 30), fill=scale(DECK, 1.25))
        for x, y in ((3, 3), (28, 3), (3, 28), (28, 28)):
            d.point((x, y), fill=scale(DECK, 0.45))
            d.point((x + 1, y + 1), fill=scale(DECK, 1.4))
        if kind == "deck_hazard":
            for i in range(-32, 32, 8):
                d.polygon([(i, 31), (i + 4, 31), (i + 4 + 6, 25), (i + 6, 25)], fill=hexcol("d8b030"))
            d.rectangle((0, 24, 31, 24), fill=scale(DECK, 0.5))
        if kind == "deck_grate":
            for y in range(6, 27, 4):
                d.line((6, y, 25, y), fill=scale(DECK, 0.4))
                d.line((6, y + 1, 25, y + 1), fill=scale(DECK, 1.2))
        if kind == "deck_light":
            d.rectangle((12, 12, 19, 19), fill=scale(DECK, 0.5))
            d.rectangle((13, 13, 18, 18), fill=hexcol("dce6ea"))
            d.point((14, 14), fill=(255, 255, 255, 255))
        if kind == "deck_pad":
            d.ellipse((4, 4, 27, 27), outline=hexcol("d8b030"), width=2)
            d.line((16, 9, 16, 22), fill=hexcol("e8e8e8"), width=2)
            d.line((10, 9, 10, 22), fill=hexcol("e8e8e8"), width=2)
            d.line((22, 9, 22, 22), fill=hexcol("e8e8e8"), width=2)
            d.line((10, 15, 22, 15), fill=hexcol("e8e8e8"), width=2)
        if kind == "deck_panel":
            d.rectangle((6, 6, 25, 25), outline=scale(DECK, 0.55))
            d.rectangle((7, 7, 24, 24), outline=scale(DECK, 1.2))
        return img
    if kind in ("sand", "sand_crater", "dunes", "sand_tracks"):
        img = Image.new("RGBA", (T, T), SAND)
        img = apply_noise(img, seed, 14, 0.6)
        d = ImageDraw.Draw(img)
        for _ in range(6):
            x, y = rnd.randrange(T), rnd.randrange(T)
            d.point((x, y), fill=scale(SAND, 0.6))
        if kind == "sand_crater":
            d.ellipse((8, 9, 25, 24), fill=scale(SAND, 0.75))
            d.arc((8, 9, 25, 24), 200, 380, fill=scale(SAND, 0.5), width=2)
            d.arc((8, 9, 25, 24), 20, 180, fill=scale(SAND, 1.25), width=2)
        if kind == "dunes":
            for y in (6, 17, 28):
                d.arc((-8, y - 6, 20, y + 6), 200, 340, fill=scale(SAND, 1.2), width=1)
                d.arc((12, y - 4, 40, y + 8), 200, 340, fill=scale(SAND, 0.8), width=1)
        if kind == "sand_tracks":
            for x in (9, 22):
                for y in range(0, T, 3):
                    d.line((x - 2, y, x + 2, y), fill=scale(SAND, 0.75))
        return img
    if kind in ("road", "road_line", "road_cross", "road_line_v"):
        img = Image.new("RGBA", (T, T), ROAD)
        img = apply_noise(img, seed, 8)
        d = ImageDraw.Draw(img)
        if kind == "road_line":
            for x in range(2, T, 16):
                d.rectangle((x, 15, x + 8, 16), fill=hexcol("e0d070"))
        if kind == "road_line_v":
            for y in range(2, T, 16):
                d.rectangle((15, y, 16, y + 8), fill=hexcol("e0d070"))
        if kind == "road_cross":
            for x in range(3, T, 6):
                d.rectangle((x, 3, x + 2, 28), fill=hexcol("d8d8d8"))
        return img
    if kind == "grass":
        img = Image.new("RGBA", (T, T), GRASS)
        img = apply_noise(img, seed, 16, 0.5)
        d = ImageDraw.Draw(img)
        for _ in range(14):
            x, y = rnd.randrange(T), rnd.randrange(2, T)
            d.line((x, y, x + rnd.choice((-1, 0, 1)), y - 2), fill=scale(GRASS, 1.4))
        return img
    if kind.startswith("canyon"):
        img = Image.new("RGBA", (T, T), CANYON)
        img = apply_noise(img, seed, 16, 0.8)
        d = ImageDraw.Draw(img)
        if kind == "canyon_pebbles":
            for _ in range(7):
                x, y = rnd.randrange(2, 29), rnd.randrange(2, 29)
                d.ellipse((x, y, x + 2, y + 2), fill=scale(CANYON, 0.6))
                d.point((x, y), fill=scale(CANYON, 1.3))
        return img
    if kind == "ice":
        img = Image.new("RGBA", (T, T), ICE)
        img = apply_noise(img, seed, 8, 0.8)
        d = ImageDraw.Draw(img)
        d.line((3, 25, 14, 16, 20, 18, 29, 7), fill=scale(ICE, 1.3))
        d.line((4, 26, 15, 17), fill=scale(ICE, 0.7))
        return img
    raise ValueError(kind)


def rock(c, pts, col):
    c.poly(pts, col, light=1.45, dark=0.45)


def obstacle(name, seed):
    rnd = random.Random(seed)
    ground = {"asteroid": "space", "asteroid_cluster": "space", "wreck": "space_dust", "boulder": "sand",
              "mesa": "canyon_floor", "building": "road", "bunker": "sand", "machinery": "deck",
              "crates": "deck", "crystals": "ice"}[name]
    img = base_tile(ground, seed + 1000)
    c = Canvas(T, T, ss=6)
    if name == "asteroid":
        pts = [(16 + 13 * math.cos(a) * rnd.uniform(0.8, 1.0), 16 + 12 * math.sin(a) * rnd.uniform(0.8, 1.0))
               for a in [i * math.pi / 5 for i in range(10)]]
        rock(c, pts, hexcol("7a6a5e"))
        for cx, cy, r in ((11, 12, 3), (20, 19, 2.5), (19, 10, 1.6)):
            c.circle(cx, cy, r, hexcol("5a4c42"), light=0.7, dark=1.2)
    elif name == "asteroid_cluster":
        for cx, cy, r in ((10, 11, 7), (22, 9, 5), (19, 22, 8), (7, 24, 4)):
            pts = [(cx + r * math.cos(a) * rnd.uniform(0.75, 1.0), cy + r * math.sin(a) * rnd.uniform(0.75, 1.0))
                   for a in [i * math.pi / 4 for i in range(8)]]
            rock(c, pts, hexcol("6e665e"))
    elif name == "wreck":
        # torn, rusted hull plating with its ribs showing: dull and flat,
        # no lights and no team colour, so it never reads as a unit
        rust = hexcol("6e5446")
        c.poly([(2, 22), (6, 9), (13, 12), (17, 4), (27, 7), (30, 18), (22, 21), (25, 28), (11, 29)], rust,
               light=1.15, dark=0.6)
        for x in (8, 13, 18, 23):
            c.line([(x, 10 + (x % 3)), (x - 2, 27)], hexcol("3e3028"), 1.2)
        c.line([(4, 18), (28, 15)], hexcol("8a7060"), 0.8)
    elif name == "boulder":
        rock(c, [(4, 24), (7, 10), (16, 4), (26, 8), (29, 20), (22, 29), (9, 29)], hexcol("8c7458"))
        c.line([(12, 12), (18, 18), (16, 25)], hexcol("5a4a38"), 0.8)
    elif name == "mesa":
        rock(c, [(1, 6), (10, 1), (24, 2), (31, 9), (30, 26), (20, 31), (4, 29)], hexcol("a0603c"))
        c.poly([(6, 8), (12, 4), (24, 5), (27, 12), (20, 16), (8, 14)], hexcol("c07a4c"), seam=False)
        c.line([(4, 20), (28, 18)], hexcol("6a3a22"), 0.8)
    elif name == "building":
        c.rect((3, 3, 29, 29), hexcol("8a8e96"))
        c.rect((6, 6, 26, 26), hexcol("6a6e76"))
        c.rect((9, 9, 16, 15), hexcol("4a4e56"))
        c.circle(21, 20, 3, hexcol("a0a4ac"))
        c.rect((8, 19, 14, 23), hexcol("a8b4b8"), seam=False)
    elif name == "bunker":
        c.rrect((3, 6, 29, 27), 8, hexcol("7a7a62"))
        c.rect((8, 14, 24, 17), hexcol("1a1a14"), seam=False)
        c.rrect((11, 3, 21, 9), 2, hexcol("6a6a54"))
    elif name == "machinery":
        c.rect((2, 4, 30, 28), hexcol("48505c"))
        c.rect((5, 7, 17, 25), hexcol("5e6876"))
        for y in (9, 13, 17, 21):
            c.rect((7, y, 15, y + 2), hexcol("2a3038"), seam=False)
        c.circle(23, 12, 4, hexcol("7a8494"))
        c.circle(23, 22, 1.6, hexcol("d8d0a0"), seam=False)
    elif name == "crates":
        for box, col in (((3, 3, 17, 17), "9a7040"), ((15, 13, 29, 28), "6a6e48"), ((4, 18, 13, 28), "9a7040")):
            c.rect(box, hexcol(col))
            c.line([(box[0] + 1, box[1] + 1), (box[2] - 1, box[3] - 1)], scale(hexcol(col), 0.6), 0.8)
    elif name == "crystals":
        for x, y, h, col in ((8, 26, 18, "7ad0ff"), (17, 28, 24, "a0e8ff"), (25, 25, 14, "5ab0e8")):
            c.poly([(x - 4, y), (x - 2, y - h + 3), (x, y - h), (x + 3, y - h + 4), (x + 4, y)], hexcol(col),
                   light=1.7, dark=0.5)
    spr = c.result(outline=(12, 10, 14, 255), outline_px=0.6, shadow=(1.5, 1.5, (0, 0, 0, 120)))
    img.alpha_composite(spr)
    return img


def make_tileset():
    sheet = Image.new("RGBA", (T * len(NAMES), T), (0, 0, 0, 255))
    for i, n in enumerate(NAMES):
        if 9 <= i <= 18:
            tile = obstacle(n, 500 + i)
        else:
            tile = base_tile(n, 100 + i)
        sheet.paste(tile.convert("RGBA"), (i * T, 0))
    return sheet.convert("RGB")


# ---------------------------------------------------------------- layouts
# one character per cell; LEGEND maps characters to tile names
LEGEND = {
    ".": "space", ",": "space_dust", "~": "space_nebula", "'": "space_debris",
    "A": "asteroid", "C": "asteroid_cluster", "W": "wreck",
    "_": "deck", "h": "deck_hazard", "#": "deck_grate", "l": "deck_light", "o": "deck_pad", "p": "deck_panel",
    "M": "machinery", "X": "crates",
    "s": "sand", "c": "sand_crater", "d": "dunes", "t": "sand_tracks", "B": "boulder", "H": "building",
    "K": "bunker", "=": "road", "-": "road_line", "|": "road_line_v", "+": "road_cross",
    "f": "canyon_floor", "r": "canyon_pebbles", "m": "mesa", "g": "grass", "i": "ice", "Y": "crystals",
}

LAYOUTS = {
    # the arcade field: open space with a little cover in the middle ring
    "space": [
        "....,.......~~.....,",
        "..'.........~~~.....",
        "....,..............'",
        "......A.......,.....",
        "..,.........W.......",
        ".......'......,..C..",
        "....C...............",
        "..........,....A....",
        "...,..........,.....",
        ".....A.....'........",
        "..............C.....",
        ".......W...,........",
        "..,.............'...",
        ".~~.....,...........",
        "~~~............,....",
    ],
    # the editor's layout: a mixed sample of every family
    "vovizevoriza": [
        "..........ssssssssss",
        "..A....,..ssBsssssss",
        "......W...ss====ssss",
        "..C.......ss=HH=ssss",
        "..........ss====sKss",
        "__________ssssssssss",
        "_M__X_____ssssBsssss",
        "__________ssssssssss",
        "__h___o___ffffffffff",
        "_____X____fffmffffff",
        "__________fffffmffff",
        "gggggiiiiiffffffffff",
        "gggggiiYiiffrfffffff",
        "gggggiiiiiffffffmfff",
        "gggggiiiiiffffffffff",
    ],
    # a desert outpost: roads, buildings and bunkers
    "outpost": [
        "sssssdsssss|sssssdss",
        "ssBsssssssB|ssssssss",
        "sssssHHsss=|=ssHsssc",
        "sssssHsssss|sssHHsss",
        "ssstsssssss|ssssssss",
        "-----------+--------",
        "ssstsssssss|sssssKss",
        "sssHsssssss|ssssssss",
        "sssHsscssss|tsssssss",
        "sssssssssss|sssssBss",
        "sKsssssssss|ssssssss",
        "sssssssBsss|sssHHsss",
        "ssdssssssss|ssssssss",
        "sssssssssc=|=sssssds",
        "ssssdssssss|ssssssss",
    ],
    # a canyon: two cliff walls with gaps, open ends top and bottom
    "canyon": [
        "ffffffrfffffffffffff",
        "ffmfffffffffffrfffff",
        "fmmmffffffffffffmmff",
        "fmmmmffffrfffffmmmmf",
        "ffmmmfffffffffmmmmff",
        "fffmffffffffffmmffff",
        "fffffffffffffffrffff",
        "ffrffmffffffffffffff",
        "fffffmmfffffffffmfff",
        "ffffmmmffffffffmmmff",
        "fffmmmfffffrfffmmmmf",
        "ffmmmfffffffffffmmff",
        "ffffffffffffffffffff",
        "frffffffffmfffffrfff",
        "ffffffffffffffffffff",
    ],
    # an orbital station deck: machinery blocks, cargo and landing pads
    "station": [
        "__p____#____p_____#_",
        "_o____hhhh_______o__",
        "____MM_____MM_______",
        "__l_MM__l__MM__l____",
        "_______________X____",
        "#__X______________p_",
        "____h____________h__",
        "p____#____l_____#___",
        "__XX____________XX__",
        "_____MM______MM_____",
        "__l__MM__l___MM__l__",
        "_______________#____",
        "_o____hhhh_______o__",
        "___#_____p__________",
        "__p________#________",
    ],
    # a dense asteroid field with a few wrecks
    "asteroids": [
        "....,.......,.......",
        "..A....C.......A....",
        "......,....A......,.",
        ".C..A.............C.",
        ".......W......A.....",
        "...A.........,......",
        "......,...........A.",
        ".A.........,.....,..",
        "....C...........C...",
        "..........A.........",
        ".W.....A.....W......",
        "...,.........,...A..",
        "..A.....C...........",
        "..........,....A....",
        "....................",
    ],
}


def layout_cells(name):
    """Layer 0 as cells[x][y] of tile values (tile index + 1)."""
    rows = LAYOUTS[name]
    cells = [[0] * H for _ in range(W)]
    for y in range(H):
        row = (rows[y] + rows[y][-1] * W)[:W]
        for x in range(W):
            cells[x][y] = INDEX[LEGEND[row[x]]] + 1
    return cells


def layout_json(name):
    cells = layout_cells(name)
    layer = "".join("%d," % cells[x][y] for x in range(W) for y in range(H))
    doc = {"height": H, "layers": {"0": layer}, "name": name, "tileheight": T, "tileset": "tiles.png",
           "tilewidth": T, "width": W}
    return json.dumps(doc, separators=(",", ":"), sort_keys=True)


def layout_picture(name, tileset):
    """The map as one picture: the tiles with soft shadows from obstacles
    and a gentle light falloff, so that the field does not look gridded."""
    cells = layout_cells(name)
    img = Image.new("RGBA", (W * T, H * T))
    nebula = Image.new("L", img.size, 0)
    nd = ImageDraw.Draw(nebula)
    for x in range(W):
        for y in range(H):
            v = cells[x][y] - 1
            if v == INDEX["space_nebula"]:
                # plain space here; the cloud is laid over softly below
                nd.rectangle((x * T - 8, y * T - 8, x * T + T + 8, y * T + T + 8), fill=120)
                v = INDEX["space"]
            img.paste(tileset.crop((v * T, 0, v * T + T, T)), (x * T, y * T))
    nebula = nebula.filter(ImageFilter.GaussianBlur(14))
    img = Image.composite(Image.new("RGBA", img.size, hexcol("5a2c8c")), img, nebula)
    shade = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(shade)
    for x in range(W):
        for y in range(H):
            if 10 <= cells[x][y] <= 19:
                d.rectangle((x * T + 6, y * T + 8, x * T + T + 4, y * T + T + 6), fill=110)
    shade = shade.filter(ImageFilter.GaussianBlur(6))
    dark = Image.new("RGBA", img.size, (0, 0, 0, 255))
    # shadows fall on open ground only; obstacles stay as drawn
    keep = Image.new("L", img.size, 0)
    kd = ImageDraw.Draw(keep)
    for x in range(W):
        for y in range(H):
            if 10 <= cells[x][y] <= 19:
                kd.rectangle((x * T, y * T, x * T + T - 1, y * T + T - 1), fill=255)
    shade = ImageChops.subtract(shade, keep)
    img = Image.composite(dark, img, shade)
    vign = Image.new("L", img.size, 0)
    ImageDraw.Draw(vign).ellipse((-160, -120, W * T + 160, H * T + 120), fill=255)
    vign = ImageChops.invert(vign.filter(ImageFilter.GaussianBlur(60))).point(lambda v: v * 70 // 255)
    img = Image.composite(dark, img, vign)
    return img.convert("RGB")
