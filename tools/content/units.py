"""Vehicle pictures: top-down map icons (32 x 32) and side profiles (128 x 128).

Frame i of both sheets belongs to the vehicle row with id i in
data/vehicles.csv.  DESIGNS below says what each frame shows; a melee
machine's "weapon" follows the melee weapon its table row names (axe,
claw, hammer, drill; a blade otherwise).

At map size a unit is told by its outline first: every mech style has a
shape of its own (rifle, wide shoulders and a big melee weapon, wings, a
long cannon), heavy and light tanks differ in size and guns, and each icon
carries a dark outline with a faint light rim outside it, so it stands
out on dark space and on grey decks alike.
"""
from PIL import ImageChops, ImageFilter

from gfx import Canvas, Image, hexcol, mix, scale

# Colour sets per side.  Player sides are cool (blue, teal, steel),
# the computer's side is red and orange; bosses get crimson and gold.
PAL = {
    "jsf": dict(base=hexcol("3d74d0"), accent=hexcol("e4e8f0"), metal=hexcol("5a6272"),
                glass=hexcol("7fe3ff"), light=hexcol("7fe3ff"), trim=hexcol("ffd25a")),
    "nato": dict(base=hexcol("22988c"), accent=hexcol("cfd6c4"), metal=hexcol("56605e"),
                 glass=hexcol("a0ffe0"), light=hexcol("a0ffe0"), trim=hexcol("e8e8e8")),
    "soviet": dict(base=hexcol("5a80b0"), accent=hexcol("b9c9d6"), metal=hexcol("4a525c"),
                   glass=hexcol("9ad8ff"), light=hexcol("b0f0ff"), trim=hexcol("c8d8e8")),
    "axis": dict(base=hexcol("c0392b"), accent=hexcol("3c3838"), metal=hexcol("5a5050"),
                 glass=hexcol("ffb347"), light=hexcol("ffa030"), trim=hexcol("f0c060")),
    "boss": dict(base=hexcol("9e1b28"), accent=hexcol("2a2224"), metal=hexcol("4a3c3c"),
                 glass=hexcol("ffdd55"), light=hexcol("ff7a1a"), trim=hexcol("e6b83c")),
}

# id -> (kind, side, style, options)
DESIGNS = {
    0: ("mech", "jsf", "soldier", {}),
    1: ("mech", "jsf", "melee", {"bulk": 1.1, "weapon": "axe"}),
    2: ("mech", "jsf", "flight", {}),
    3: ("mech", "jsf", "sniper", {"bulk": 1.05}),
    4: ("mech", "axis", "melee", {"horns": True, "weapon": "claw"}),
    5: ("mech", "axis", "flight", {}),
    6: ("mech", "boss", "melee", {"boss": True, "horns": True, "bulk": 1.02, "weapon": "hammer"}),
    7: ("tank", "axis", "heavy", {}),
    8: ("mech", "boss", "flight", {"boss": True, "horns": True}),
    9: ("tank", "axis", "light", {}),
    10: ("tank", "boss", "siege", {"boss": True}),
    11: ("mech", "boss", "trident", {"boss": True, "bulk": 1.02}),
    12: ("fighter", "axis", "gull", {}),
    13: ("mech", "nato", "soldier", {}),
    14: ("fighter", "nato", "delta", {}),
    15: ("tank", "nato", "heavy", {}),
    16: ("mech", "soviet", "melee", {"bulk": 1.1, "weapon": "drill"}),
    17: ("fighter", "soviet", "swept", {}),
    18: ("tank", "soviet", "light", {}),
    19: ("missile", "nato", "", {}),
    20: ("missile", "axis", "", {}),
    21: ("shuttle", "nato", "", {}),
    22: ("fighter", "jsf", "delta", {}),
    23: ("fighter", "axis", "swept", {}),
    24: ("mech", "axis", "sniper", {}),
    # spare frames for modders: more variants of each family
    25: ("tank", "jsf", "light", {}),
    26: ("mech", "nato", "melee", {}),
    27: ("mech", "soviet", "flight", {}),
    28: ("tank", "axis", "light", {"alt": True}),
    29: ("mech", "axis", "soldier", {}),
    30: ("missile", "soviet", "", {}),
    31: ("shuttle", "jsf", "", {}),
}

OUTLINE = (14, 14, 20, 255)
SHADOW = (0, 0, 0, 110)


# ---------------------------------------------------------------- helpers
def limb(a, b, wa, wb):
    """Quad from a to b, wa wide at a and wb wide at b."""
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    ln = (dx * dx + dy * dy) ** 0.5 or 1.0
    nx, ny = -dy / ln, dx / ln
    return [(x0 + nx * wa / 2, y0 + ny * wa / 2), (x1 + nx * wb / 2, y1 + ny * wb / 2),
            (x1 - nx * wb / 2, y1 - ny * wb / 2), (x0 - nx * wa / 2, y0 - ny * wa / 2)]


def mirror_x(pts, cx=16):
    return [(2 * cx - x, y) for x, y in pts]


# ---------------------------------------------------------------- top-down icons
def icon_mech(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    boss = o.get("boss")
    # feet, one forward and one back: walking
    c.rrect((8, 3, 14, 12.5), 2, metal)
    c.rrect((18, 20, 24, 29.5), 2, metal)
    c.rect((9, 3.5, 13, 5.5), scale(metal, 1.6), seam=False)
    c.rect((19, 27.5, 23, 29), scale(metal, 0.5), seam=False)
    if style in ("flight",):
        wing = [(11, 11), (-1, 20), (-1.5, 30), (4, 27), (12, 21)]
        c.poly(wing, scale(base, 0.85))
        c.poly(mirror_x(wing), scale(base, 0.85))
        c.line([(3, 26), (10, 16)], scale(acc, 1.0, ), 0.6)
        c.line([(29, 26), (22, 16)], scale(acc, 1.0), 0.6)
        c.glow(12.5, 25, 3.2, p["light"])
        c.glow(19.5, 25, 3.2, p["light"])
    if style == "trident":
        for x in (9.5, 16, 22.5):
            c.rect((x - 1.2, 0.5, x + 1.2, 12), metal)
            c.rect((x - 1.6, 0.3, x + 1.6, 2.2), scale(p["trim"], 1.0), seam=False)
    # torso and shoulders: the melee machines are broad, the flyers slim
    if style == "melee" and not boss:
        c.rrect((6, 9, 26, 23.5), 3.5, base)
        c.poly([(0.5, 12), (4, 7.5), (11, 8), (11, 20.5), (2, 20.5)], acc)
        c.poly([(31.5, 12), (28, 7.5), (21, 8), (21, 20.5), (30, 20.5)], acc)
    elif style == "flight" and not boss:
        c.rrect((9, 9.5, 23, 22.5), 3.5, base)
        c.rrect((5.5, 10, 11.5, 17.5), 2.5, acc)
        c.rrect((20.5, 10, 26.5, 17.5), 2.5, acc)
    elif style == "sniper" and not boss:
        c.rrect((8, 8.5, 24, 23.5), 3, base)
        c.rrect((5, 11, 10.5, 18.5), 2, acc)
        c.rrect((21.5, 11, 27, 18.5), 2, acc)
    else:
        c.rrect((7, 9.5, 25, 22.5), 3.5, base)
        c.rrect((2.5, 9, 10.5, 19.5), 2.5, acc)
        c.rrect((21.5, 9, 29.5, 19.5), 2.5, acc)
    c.line([(4, 12), (9, 12)], scale(base, 1.0), 1.0)
    c.line([(23, 12), (28, 12)], scale(base, 1.0), 1.0)
    if boss:
        c.poly([(4, 11), (1, 5.5), (8, 10)], p["trim"])
        c.poly([(28, 11), (31, 5.5), (24, 10)], p["trim"])
        c.line([(9, 20.5), (23, 20.5)], p["trim"], 1.0)
    if o.get("horns"):
        c.poly([(12.5, 11), (10.5, 6.5), (14, 10)], scale(acc, 1.3))
        c.poly([(19.5, 11), (21.5, 6.5), (18, 10)], scale(acc, 1.3))
    # cockpit canopy
    c.ellipse((12, 11, 20, 17.5), glass, light=1.6, dark=0.45)
    c.ellipse((13.3, 11.8, 15.8, 13.6), (255, 255, 255, 200), seam=False)
    # arms and weapons
    if style == "soldier":
        c.rect((23.2, 2.5, 26.2, 15), metal)
        c.rect((22.8, 8, 26.6, 11), scale(metal, 0.7), seam=False)
    elif style == "melee":
        icon_melee_weapon(c, p, o.get("weapon", "blade"))
        c.rect((5.5, 3.5, 9.5, 10), metal)
        c.ellipse((4.8, 2.2, 10.2, 6.5), scale(metal, 1.2))
    elif style == "sniper":
        # one long cannon carried in both hands along the centre line
        c.rect((14, -5, 18, 13), metal)
        c.rect((13, -5, 19, -1.5), scale(metal, 0.55), seam=False)
        c.rect((14, 5, 18, 7), scale(metal, 0.6), seam=False)
        c.rect((18, 3, 20.5, 8), glass, seam=False)
        c.rrect((5, 4, 10, 11), 1, scale(metal, 0.8))
    elif style == "flight":
        c.rect((23.4, 4, 25.8, 14), metal)
        c.rect((6.2, 4, 8.6, 14), metal)
    elif style == "trident":
        pass


STEEL_EDGE = (214, 220, 232, 255)


def icon_melee_weapon(c, p, weapon):
    """The melee weapon in the right hand, seen from above, pointing up."""
    metal = p["metal"]
    if weapon == "axe":
        c.rect((23.6, 1, 25.4, 15), scale(metal, 0.8))
        c.poly([(24.5, 1.5), (31, 0), (31.5, 8.5), (24.5, 7)], STEEL_EDGE, light=1.3, dark=0.6)
        c.line([(30.6, 0.6), (31, 8.2)], p["light"], 0.6)
    elif weapon == "hammer":
        c.rect((23.6, 3, 25.4, 15), scale(metal, 0.8))
        c.rrect((20, 0, 29, 5.5), 1, scale(metal, 1.3))
    elif weapon == "drill":
        c.rect((22.5, 10, 27, 15), metal)
        c.poly([(22, 10.5), (24.75, 0), (27.5, 10.5)], STEEL_EDGE, light=1.3, dark=0.6)
        for y in (3.5, 6, 8.5):
            c.line([(23.2, y + 0.8), (26.3, y - 0.6)], scale(metal, 0.6), 0.5)
    elif weapon == "claw":
        for x0, x1 in ((21.5, 20.5), (24.5, 24.5), (27.5, 28.5)):
            c.poly([(x0 - 1, 12), (x1, 1.5), (x0 + 1, 12)], STEEL_EDGE, light=1.3, dark=0.6)
        c.rect((21, 11, 28.5, 15), metal)
    else:
        blade = [(22.5, 1), (26.5, 3.5), (26, 14), (23, 14)]
        c.poly(blade, STEEL_EDGE, light=1.3, dark=0.6)


def icon_tank(c, p, style, o):
    """Heavy tanks are big and square with one long gun; light tanks are
    small and narrow with a round turret and two short guns; the siege
    boss is the biggest, with twin barrels."""
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    boss = o.get("boss")
    w = {"light": 2.8, "heavy": 4.8}.get(style, 4.5)
    x0, x1, y0, y1 = {"light": (8.5, 23.5, 8, 27), "heavy": (4, 28, 4, 30)}.get(style, (3, 29, 3, 30))
    track = scale(metal, 0.6)
    c.rrect((x0, y0, x0 + w, y1), 1.5, track)
    c.rrect((x1 - w, y0, x1, y1), 1.5, track)
    for y in range(int(y0) + 1, int(y1), 2):
        c.line([(x0 + 0.4, y + 0.5), (x0 + w - 0.4, y + 0.5)], scale(metal, 1.2), 0.5)
        c.line([(x1 - w + 0.4, y + 0.5), (x1 - 0.4, y + 0.5)], scale(metal, 1.2), 0.5)
    hull = [(x0 + w - 0.5, y0 + 2), (16, y0 - 0.5), (x1 - w + 0.5, y0 + 2), (x1 - w + 0.5, y1 - 1),
            (x0 + w - 0.5, y1 - 1)]
    c.poly(hull, base)
    if boss:
        c.poly([(x0 + 1, y0 + 3), (x0 - 2.5, y0 - 1), (x0 + 3, y0 + 1)], p["trim"])
        c.poly([(x1 - 1, y0 + 3), (x1 + 2.5, y0 - 1), (x1 - 3, y0 + 1)], p["trim"])
        c.line([(x0 + w + 1, y1 - 3), (x1 - w - 1, y1 - 3)], p["trim"], 1.0)
    c.rect((x0 + w + 1.5, y1 - 6, x1 - w - 1.5, y1 - 3.5), scale(base, 0.6), seam=False)
    # turret and guns
    turret = acc if not o.get("alt") else scale(base, 1.2)
    if style == "siege":
        cy, r = 17.5, 8
        c.rect((12, 0, 14.6, cy), metal)
        c.rect((17.4, 0, 20, cy), metal)
        c.rect((11.4, 0, 15.2, 2), scale(metal, 0.6), seam=False)
        c.rect((16.8, 0, 20.6, 2), scale(metal, 0.6), seam=False)
        c.circle(16, cy, r, turret)
        c.circle(16, cy, r * 0.55, base)
    elif style == "heavy":
        cy = 18
        c.rect((14.2, -1, 17.8, cy), metal)
        c.rect((13.4, -1, 18.6, 2.5), scale(metal, 0.6), seam=False)
        c.rrect((8.5, cy - 7, 23.5, cy + 7), 2, turret)
        c.rrect((11, cy - 4.5, 21, cy + 4.5), 1.5, base)
        r = 7
    else:
        cy, r = 18, 5
        for x in (14.2, 17.8):
            c.rect((x - 0.8, 6, x + 0.8, cy), metal)
            c.rect((x - 1.1, 6, x + 1.1, 7.5), scale(metal, 0.6), seam=False)
        c.circle(16, cy, r, turret)
        c.circle(16, cy, r * 0.55, base)
    c.ellipse((17, cy + 1, 20, cy + 3.5), glass, seam=False)
    if boss:
        c.circle(16, cy, r * 0.25, p["trim"])


def icon_fighter(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    if style == "delta":
        wing = [(15, 9), (2, 25), (3, 27.5), (15, 24)]
    elif style == "gull":
        wing = [(15, 11), (8, 13), (1.5, 12), (1.5, 16.5), (8, 18), (15, 19)]
    else:
        wing = [(15, 10), (3, 20), (3, 23), (15, 19)]
    c.glow(16, 29.5, 3.4, p["light"])
    c.poly(wing, scale(base, 0.95))
    c.poly(mirror_x(wing), scale(base, 0.95))
    tail = [(15, 22), (9.5, 28.5), (10, 30), (15, 28)]
    c.poly(tail, scale(base, 0.8))
    c.poly(mirror_x(tail), scale(base, 0.8))
    if style == "gull":
        # fixed landing gear in spats and a bomb under the belly
        c.ellipse((8, 14, 11, 20), metal)
        c.ellipse((21, 14, 24, 20), metal)
    body = [(16, 1), (18, 7), (18.3, 25), (17.2, 29.5), (14.8, 29.5), (13.7, 25), (14, 7)]
    c.poly(body, acc)
    c.line([(16, 8), (16, 27)], scale(base, 0.9), 1.2)
    c.ellipse((14.6, 6.5, 17.4, 13.5), glass, light=1.6, dark=0.4)
    if style == "delta":
        c.line([(4, 25.5), (14, 17)], scale(acc, 1.1), 0.7)
        c.line([(28, 25.5), (18, 17)], scale(acc, 1.1), 0.7)
    if style == "gull":
        c.rect((3, 12.8, 5, 16), scale(acc, 1.0), seam=False)
        c.rect((27, 12.8, 29, 16), scale(acc, 1.0), seam=False)


def icon_missile(c, p, style, o):
    base, acc, metal = p["base"], p["accent"], p["metal"]
    c.glow(16, 28.5, 4, (255, 170, 60, 255))
    c.glow(16, 27.5, 2, (255, 240, 200, 255))
    fin = [(14, 19), (9, 26), (9.5, 27.5), (14, 25)]
    c.poly(fin, base)
    c.poly(mirror_x(fin), base)
    c.rrect((13.6, 4, 18.4, 26.5), 1.5, (220, 222, 228, 255))
    c.poly([(13.6, 7), (16, 0.5), (18.4, 7)], base)
    c.rect((13.6, 9, 18.4, 11), base, seam=False)
    c.rect((13.6, 21, 18.4, 22.5), metal, seam=False)
    wing = [(14, 12), (11, 16), (14, 16)]
    c.poly(wing, scale(base, 0.8))
    c.poly(mirror_x(wing), scale(base, 0.8))


def icon_shuttle(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    for x in (12, 16, 20):
        c.glow(x, 29.5, 2.6, p["light"])
    wing = [(11, 12), (2, 25), (2.5, 28.5), (11, 28)]
    c.poly(wing, scale(base, 0.9))
    c.poly(mirror_x(wing), scale(base, 0.9))
    c.poly([(16, 1.5), (21, 6), (22, 28.5), (10, 28.5), (11, 6)], acc)
    c.rrect((12.5, 12, 19.5, 25), 2, base)
    for y in (14, 17.5, 21):
        c.rect((13.8, y, 18.2, y + 1.8), scale(metal, 0.8), seam=False)
    c.poly([(13, 6), (16, 3), (19, 6), (18.5, 8.5), (13.5, 8.5)], glass, light=1.6, dark=0.4)
    c.line([(3, 27), (10, 15)], scale(acc, 1.0), 0.6)
    c.line([(29, 27), (22, 15)], scale(acc, 1.0), 0.6)


# ---------------------------------------------------------------- side profiles (facing right)
def side_mech(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    boss = o.get("boss")
    dark = scale(base, 0.6)
    dmetal = scale(metal, 0.65)
    # far leg and arm, in shadow
    c.poly(limb((58, 72), (48, 94), 13, 10), dark)
    c.poly(limb((48, 94), (54, 114), 10, 9), dmetal)
    c.poly([(40, 113), (64, 113), (66, 121), (38, 121)], dmetal)
    c.circle(48, 94, 6, dmetal)
    if style == "flight":
        wing = [(44, 40), (6, 14), (12, 32), (2, 42), (18, 46), (8, 56), (42, 58)]
        c.poly(wing, scale(base, 0.8))
        c.line([(40, 42), (10, 20)], acc, 1.2)
        c.line([(38, 52), (8, 44)], acc, 1.2)
        c.glow(30, 66, 10, p["light"])
        c.rrect((26, 44, 40, 66), 3, metal)
    if style == "trident":
        for i, y in enumerate((20, 30, 40)):
            c.rect((40, y, 122 - i * 6, y + 6), metal)
            c.rect((118 - i * 6, y - 1, 124 - i * 6, y + 7), scale(metal, 0.6))
            c.rect((60, y + 1.5, 70, y + 4.5), p["trim"], seam=False)
    # backpack
    c.rrect((30, 34, 50, 62), 4, scale(base, 0.8))
    c.rect((33, 40, 46, 44), metal, seam=False)
    if style != "flight":
        c.glow(34, 66, 5, p["light"], 0.6)
    # pelvis and near leg
    c.rrect((50, 62, 80, 76), 4, metal)
    c.poly(limb((68, 72), (78, 94), 15, 11), base)
    c.poly(limb((78, 94), (72, 114), 11, 10), metal)
    c.rrect((66, 96, 82, 108), 3, acc)
    c.poly([(58, 113), (86, 113), (90, 121), (55, 121)], metal)
    c.circle(78, 94, 7, scale(metal, 1.2))
    c.circle(78, 94, 3, p["light"], seam=False)
    # torso
    torso = [(44, 34), (80, 28), (92, 42), (88, 64), (52, 68), (42, 52)]
    c.poly(torso, base)
    c.poly([(70, 36), (88, 40), (86, 56), (72, 58)], acc)
    c.line([(52, 62), (86, 58)], scale(base, 0.5), 1.0)
    if boss:
        c.line([(46, 36), (80, 30), (91, 43)], p["trim"], 2.0)
        c.line([(52, 66), (87, 62)], p["trim"], 2.0)
    # head
    c.rrect((68, 16, 90, 32), 4, base)
    c.poly([(78, 20), (92, 21), (92, 28), (78, 28)], glass, light=1.7, dark=0.5)
    c.line([(80, 22), (89, 22)], (255, 255, 255, 200), 1.0)
    if o.get("horns"):
        c.poly([(72, 18), (60, 2), (78, 16)], p["trim"] if boss else scale(acc, 1.3))
        c.poly([(82, 17), (90, 4), (86, 17)], p["trim"] if boss else scale(acc, 1.3))
    # near arm and weapon
    c.ellipse((50, 30, 76, 52), acc)
    if boss:
        for sx in (54, 62, 70):
            c.poly([(sx - 3, 33), (sx, 22), (sx + 3, 33)], p["trim"])
    c.poly(limb((64, 46), (70, 64), 11, 9), metal)
    c.circle(70, 64, 5.5, scale(metal, 1.1))
    if style == "soldier":
        c.poly(limb((70, 64), (86, 66), 9, 9), base)
        c.rect((80, 58, 120, 65), metal)
        c.rect((84, 65, 92, 74), dmetal)
        c.rect((116, 57, 124, 66), scale(metal, 0.7))
        c.rect((96, 55, 106, 58), glass, seam=False)
        c.glow(125, 61, 2.5, p["light"], 0.7)
    elif style == "melee":
        c.poly(limb((70, 64), (88, 62), 9, 11), base)
        c.poly(limb((86, 70), (92, 56), 4, 4), dmetal)
        c.poly(limb((80, 58), (98, 66), 3.5, 3.5), scale(metal, 1.2))
        side_melee_weapon(c, p, o.get("weapon", "blade"))
        c.circle(88, 62, 6, scale(metal, 1.1))
    elif style == "sniper":
        c.poly(limb((70, 64), (86, 60), 9, 9), base)
        c.rect((40, 26, 122, 32), metal)
        c.rect((116, 24, 126, 34), scale(metal, 0.6))
        c.rect((70, 20, 86, 26), glass)
        c.rect((56, 32, 62, 42), dmetal)
    elif style == "flight":
        c.poly(limb((70, 64), (88, 64), 9, 9), base)
        c.rect((82, 60, 114, 67), metal)
        c.rect((110, 59, 118, 68), scale(metal, 0.6))
    elif style == "trident":
        c.poly(limb((70, 64), (90, 72), 9, 9), base)
        c.poly([(88, 66), (110, 78), (104, 84), (86, 78)], (214, 220, 232, 255))


def side_melee_weapon(c, p, weapon):
    """The melee weapon held in the near hand at (88, 62), drawn as its
    table name says."""
    metal = p["metal"]
    haft = scale(metal, 0.75)
    if weapon == "axe":
        c.poly(limb((84, 74), (110, 12), 4.5, 4), haft)
        head = [(104, 10), (112, 20), (126, 30), (127, 4), (116, 2)]
        c.poly(head, STEEL_EDGE, light=1.25, dark=0.55)
        c.line([(124, 6), (125, 28)], p["light"], 1.2)
        c.circle(109, 13, 3.5, scale(metal, 1.2))
    elif weapon == "hammer":
        c.poly(limb((84, 74), (106, 18), 5, 5), haft)
        c.poly([(94, 14), (114, 4), (124, 24), (104, 34)], scale(metal, 1.25), light=1.3, dark=0.5)
        c.poly([(112, 5), (116, 3), (126, 23), (122, 25)], p["trim"], seam=False)
    elif weapon == "drill":
        c.rrect((86, 52, 100, 72), 3, metal)
        c.poly([(98, 50), (127, 62), (98, 74)], STEEL_EDGE, light=1.25, dark=0.55)
        for x in (104, 110, 116, 122):
            t = (x - 98) / 29.0
            c.line([(x - 2, 50 + 12 * t), (x + 2, 74 - 12 * t)], scale(metal, 0.6), 1.0)
    elif weapon == "claw":
        for dy, tip in ((-10, (120, 40)), (0, (126, 58)), (10, (118, 78))):
            c.poly([(92, 58 + dy * 0.5), (tip[0] - 8, tip[1] - 4), tip, (tip[0] - 10, tip[1] + 2),
                    (92, 66 + dy * 0.5)], STEEL_EDGE, light=1.25, dark=0.55)
    else:
        blade = [(88, 58), (118, 8), (124, 4), (122, 12), (96, 62)]
        c.poly(blade, STEEL_EDGE, light=1.25, dark=0.55)
        c.line([(94, 58), (121, 9)], p["light"], 1.2)


def side_tank(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    boss = o.get("boss")
    track = scale(metal, 0.55)
    x0, x1 = (10, 118) if style != "light" else (16, 112)
    c.rrect((x0, 96, x1, 121), 12, track)
    n = 6 if style != "light" else 5
    for i in range(n):
        x = x0 + 13 + i * (x1 - x0 - 26) / (n - 1)
        c.circle(x, 108.5, 8, scale(metal, 1.1))
        c.circle(x, 108.5, 3, scale(metal, 0.7), seam=False)
    for i in range(int((x1 - x0) / 6)):
        x = x0 + 3 + i * 6
        c.line([(x, 96.5), (x + 3, 96.5)], scale(metal, 1.4), 1.0)
    hull = [(x0 - 2, 96), (x0 + 8, 78), (x1 - 14, 76), (x1 + 4, 88), (x1, 98), (x0 + 2, 100)]
    c.poly(hull, base)
    c.line([(x0 + 8, 86), (x1 - 2, 86)], scale(base, 0.55), 1.0)
    c.rect((x0 + 6, 80, x0 + 22, 84), acc, seam=False)
    if style == "siege":
        c.rect((58, 52, 126, 60), metal)
        c.rect((54, 64, 126, 72), metal)
        c.rect((118, 50, 127, 62), scale(metal, 0.6))
        c.rect((118, 62, 127, 74), scale(metal, 0.6))
        tur = [(26, 48), (82, 44), (98, 58), (94, 78), (22, 78)]
        c.poly(tur, acc)
        c.poly([(34, 52), (80, 48), (90, 60), (32, 64)], base)
    else:
        by, bw = (62, 6) if style == "heavy" else (66, 5)
        c.rect((70, by, 122 if style == "heavy" else 116, by + bw), metal)
        c.rect((116 if style == "heavy" else 110, by - 2, 126 if style == "heavy" else 118, by + bw + 2),
               scale(metal, 0.6))
        if style == "heavy":
            tur = [(30, 56), (80, 52), (94, 64), (90, 78), (26, 78)]
        else:
            tur = [(40, 60), (78, 58), (90, 68), (86, 78), (36, 78)]
        c.poly(tur, acc if not o.get("alt") else scale(base, 1.2))
        c.poly([(tur[0][0] + 6, tur[0][1] + 4), (tur[1][0], tur[1][1] + 4), (tur[2][0] - 6, tur[2][1] + 2),
                (tur[0][0] + 4, tur[2][1] + 4)], base)
    c.rect((52, 70, 66, 74) if style != "siege" else (40, 68, 58, 72), glass, seam=False)
    c.rrect((44, 44 if style != "light" else 52, 56, 54 if style != "light" else 60), 2, metal)
    if boss:
        for sx in range(28, 96, 14):
            c.poly([(sx - 4, 48 - (sx - 28) * 0.06), (sx, 30), (sx + 4, 47 - (sx - 28) * 0.06)], p["trim"])
        c.line([(x0 + 4, 94), (x1 - 2, 94)], p["trim"], 2.0)
        c.circle(x0 + 30, 89, 4, p["light"])


def side_fighter(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    c.glow(8, 68, 10, p["light"])
    c.glow(4, 68, 5, (255, 255, 230, 255), 0.8)
    # far wing
    c.poly([(58, 66), (84, 66), (70, 54), (50, 54)], scale(base, 0.6))
    if style == "gull":
        # bomb slung under the belly
        c.poly([(50, 84), (44, 78), (44, 92)], scale(metal, 0.8))
        c.rrect((50, 80, 84, 90), 5, scale(metal, 0.9))
        c.rect((54, 76, 58, 80), metal, seam=False)
    body = [(124, 70), (104, 62), (70, 58), (26, 60), (12, 64), (12, 74), (30, 78), (100, 77)]
    c.poly(body, acc)
    c.line([(30, 68), (112, 68)], scale(base, 0.8), 3.0)
    c.poly([(104, 62), (124, 70), (104, 70)], base)
    c.ellipse((78, 50, 104, 66), glass, light=1.7, dark=0.4)
    c.line([(84, 54), (96, 53)], (255, 255, 255, 210), 1.2)
    tail = [(14, 62), (6, 32), (18, 32), (38, 60)] if style != "gull" else [(14, 62), (10, 40), (24, 40), (36, 60)]
    c.poly(tail, base)
    c.poly([(12, 74), (4, 86), (14, 86), (30, 76)], scale(base, 0.8))
    if style == "delta":
        wing = [(36, 74), (86, 72), (96, 76), (44, 94), (28, 92)]
    elif style == "gull":
        wing = [(44, 74), (82, 74), (90, 78), (60, 84), (40, 86)]
    else:
        wing = [(40, 74), (84, 72), (90, 76), (52, 90), (36, 90)]
    c.poly(wing, scale(base, 0.95))
    c.line([(wing[0][0] + 4, wing[0][1] + 2), (wing[2][0] - 4, wing[2][1])], scale(acc, 1.1), 1.0)
    c.rect((8, 62, 16, 76), metal)
    if style != "gull":
        c.rrect((60, 86, 88, 91), 2, metal)


def side_missile(c, p, style, o):
    base, acc, metal = p["base"], p["accent"], p["metal"]
    c.glow(10, 65, 14, (255, 150, 40, 255))
    c.glow(12, 65, 6, (255, 245, 210, 255))
    c.poly([(22, 58), (12, 40), (20, 40), (40, 58)], base)
    c.rrect((18, 57, 106, 73), 7, (222, 224, 230, 255))
    c.poly([(104, 57), (126, 65), (104, 73)], base)
    c.rect((86, 57, 94, 73), base, seam=False)
    c.rect((40, 57, 44, 73), metal, seam=False)
    c.poly([(22, 72), (12, 90), (20, 90), (40, 72)], scale(base, 0.85))
    c.poly([(58, 72), (70, 80), (82, 72)], scale(base, 0.7))
    c.line([(24, 60), (102, 60)], (255, 255, 255, 170), 1.2)


def side_shuttle(c, p, style, o):
    base, acc, metal, glass = p["base"], p["accent"], p["metal"], p["glass"]
    for y in (60, 72):
        c.glow(8, y, 8, p["light"])
    c.poly([(20, 58), (8, 22), (22, 22), (44, 56)], base)
    body = [(14, 52), (84, 48), (110, 56), (124, 72), (112, 84), (14, 88)]
    c.poly(body, acc)
    c.poly([(14, 76), (120, 76), (112, 84), (14, 88)], scale(acc, 0.7))
    c.poly([(96, 54), (112, 58), (118, 68), (98, 66)], glass, light=1.7, dark=0.4)
    for x in range(40, 90, 10):
        c.rect((x, 60, x + 5, 65), glass, seam=False)
    c.rect((30, 58, 92, 60), base, seam=False)
    c.poly([(36, 82), (84, 82), (60, 100), (22, 100)], scale(base, 0.9))
    c.rect((8, 54, 16, 80), metal)
    c.line([(30, 92), (70, 84)], scale(acc, 1.1), 1.0)


ICON = {"mech": icon_mech, "tank": icon_tank, "fighter": icon_fighter, "missile": icon_missile,
        "shuttle": icon_shuttle}
SIDE = {"mech": side_mech, "tank": side_tank, "fighter": side_fighter, "missile": side_missile,
        "shuttle": side_shuttle}


def draw_icon(i):
    kind, side, style, o = DESIGNS[i]
    c = Canvas(32, 32, ss=8)
    if kind == "mech" and not o.get("boss"):
        if style == "sniper":
            c.place(0.86, 2.2, 4.2)
        else:
            c.place(0.92, 1.3, 1.3)
    if kind == "mech" and o.get("boss"):
        c.place(1.0, 0, 0.5)
    ICON[kind](c, PAL[side], style, o)
    return with_rim(c.result(outline=OUTLINE, outline_px=0.8, shadow=(1.2, 1.6, SHADOW)))


RIM = (226, 232, 240)


def with_rim(img, alpha=120):
    """A one-pixel light rim around the icon's opaque outline."""
    solid = img.getchannel("A").point(lambda v: 255 if v > 150 else 0)
    ring = ImageChops.subtract(solid.filter(ImageFilter.MaxFilter(3)), solid)
    rim = Image.new("RGBA", img.size, RIM + (0,))
    rim.putalpha(ring.point(lambda v: v * alpha // 255))
    out = rim
    out.alpha_composite(img)
    return out



def draw_profile(i, canvas=None, k=1.0, ox=0.0, oy=0.0, mirror=False):
    kind, side, style, o = DESIGNS[i]
    c = canvas or Canvas(128, 128, ss=4)
    bulk = o.get("bulk", 1.0)
    if kind == "mech" and canvas is None:
        # bigger machines fill more of the frame; feet stay on the ground
        kk = 0.98 * bulk
        c.place(kk, 64 - 64 * kk, 124 - 124 * kk)
    elif canvas is not None:
        c.place(k, ox, oy, mirror)
    SIDE[kind](c, PAL[side], style, o)
    if canvas is None:
        return c.result(outline=OUTLINE, outline_px=1.2)
    return None


def make_sheets(out_dir, count=32):
    icons = Image.new("RGBA", (32 * count, 32), (0, 0, 0, 0))
    profiles = Image.new("RGBA", (128 * count, 128), (0, 0, 0, 0))
    for i in range(count):
        icons.alpha_composite(draw_icon(i), (32 * i, 0))
        profiles.alpha_composite(draw_profile(i), (128 * i, 0))
    return icons, profiles


__all__ = ["make_sheets", "draw_profile", "draw_icon", "DESIGNS", "PAL", "mix"]
