"""Pilot portraits: 24 frames of 128 x 128 in one row.

Frame i belongs to the pilot row with id i in data/pilots.csv.  Every
face is put together from a few parts (hair style, eyes, uniform of the
pilot's side) so that the characters differ at a glance.
"""
from gfx import Canvas, Image, hexcol, scale

SKIN = [hexcol("f3d2b8"), hexcol("e8b896"), hexcol("c98e66"), hexcol("8d5a3c"), hexcol("f6dcc8")]
HAIR = {"black": hexcol("2a2430"), "brown": hexcol("6b4226"), "blond": hexcol("e0c060"),
        "red": hexcol("b84a2a"), "white": hexcol("d8dce4"), "blue": hexcol("3c5ca8"),
        "pink": hexcol("e48aa8"), "grey": hexcol("8a8a90"), "teal": hexcol("2aa09a")}
EYES = {"blue": hexcol("3a8ee0"), "green": hexcol("3aa060"), "brown": hexcol("7a4a22"),
        "amber": hexcol("e0a020"), "grey": hexcol("8090a0"), "red": hexcol("c03030"), "violet": hexcol("8a5ad0")}
UNIFORM = {"jsf": (hexcol("2f5fb0"), hexcol("e4e8f0")), "axis": (hexcol("3a3436"), hexcol("c0392b")),
           "nato": (hexcol("1f7f76"), hexcol("d6dccb")), "soviet": (hexcol("46627f"), hexcol("b9c9d6"))}
BACK = {"jsf": hexcol("1c2c50"), "axis": hexcol("4a1a18"), "nato": hexcol("15403c"), "soviet": hexcol("243444")}

# id -> options; "helmet" draws a closed flight helmet (anonymous pilots)
PILOTS = {
    0: dict(side="jsf", helmet=True),
    1: dict(side="axis", helmet=True),
    2: dict(side="nato", helmet=True),
    3: dict(side="soviet", helmet=True),
    4: dict(side="jsf", skin=0, hair="black", style="long", eyes="blue", female=True),          # emi
    5: dict(side="jsf", skin=1, hair="red", style="spiky", eyes="amber", female=True),          # kaya
    6: dict(side="jsf", skin=4, hair="blond", style="ponytail", eyes="green", female=True),     # karen
    7: dict(side="jsf", skin=0, hair="pink", style="bob", eyes="violet", female=True, ears=True),  # neko
    8: dict(side="jsf", skin=1, hair="grey", style="short", eyes="brown", scar=True, cap=True),  # hayato
    9: dict(side="axis", skin=4, hair="white", style="slick", eyes="red", monocle=True, cap=True),  # kessler
    10: dict(side="nato", skin=3, hair="black", style="short", eyes="brown", cap=True),         # wells
    11: dict(side="soviet", skin=0, hair="blond", style="bun", eyes="blue", female=True, cap=True),  # irina
    12: dict(side="axis", skin=4, hair="blond", style="bob", eyes="grey", female=True),          # lotte
    13: dict(side="jsf", skin=0, hair="white", style="long", eyes="blue", female=True),         # yuki
    14: dict(side="jsf", skin=2, hair="brown", style="messy", eyes="green", goggles=True),       # doc
    15: dict(side="axis", skin=1, hair="brown", style="short", eyes="grey", scar=True),         # brandt
    16: dict(side="soviet", skin=4, hair="brown", style="messy", eyes="green"),                 # sasha
    17: dict(side="jsf", skin=1, hair="blue", style="ponytail", eyes="amber", female=True),      # aiko
    18: dict(side="nato", skin=2, hair="black", style="bun", eyes="brown", female=True),        # reyes
    19: dict(side="axis", skin=0, hair="grey", style="slick", eyes="amber", cap=True, scar=True),  # grau
    20: dict(side="jsf", robot=True),                                                           # autopilot
    21: dict(side="jsf", skin=1, hair="black", style="short", eyes="brown", goggles=True),      # tanaka
    22: dict(side="nato", skin=3, hair="teal", style="spiky", eyes="green", female=True),       # mira
    23: dict(side="axis", skin=2, hair="black", style="messy", eyes="brown"),                  # oskar
}


def backdrop(c, side):
    bg = BACK[side]
    c.rect((0, 0, 128, 128), bg, light=1.5, dark=0.6, angle=100, seam=False)
    for i in range(0, 128, 8):
        c.line([(0, i), (128, i)], scale(bg, 1.4)[:3] + (40,), 0.5)
    c.rect((0, 0, 128, 128), (0, 0, 0, 0), seam=scale(bg, 1.8))


def body(c, o):
    uni, trim = UNIFORM[o["side"]]
    c.poly([(14, 128), (20, 104), (44, 92), (84, 92), (108, 104), (114, 128)], uni)
    c.poly([(50, 92), (64, 112), (78, 92), (72, 90), (64, 100), (56, 90)], trim)
    c.rect((22, 112, 36, 118), trim, seam=False)
    c.rect((92, 112, 106, 118), trim, seam=False)
    c.poly([(30, 104), (44, 96), (46, 100), (32, 108)], scale(uni, 1.4), seam=False)


def head(c, o):
    skin = SKIN[o["skin"]]
    hair = HAIR[o["hair"]]
    style = o["style"]
    # hair behind the head
    if style in ("long",):
        c.poly([(34, 44), (30, 106), (48, 98), (80, 98), (98, 106), (94, 44)], scale(hair, 0.85))
    if style == "ponytail":
        c.poly([(86, 40), (108, 56), (110, 90), (98, 70), (88, 58)], scale(hair, 0.85))
    if style == "bun":
        c.circle(64, 22, 11, scale(hair, 0.9))
    # neck and face
    c.rect((54, 76, 74, 96), scale(skin, 0.8), seam=False)
    face = [(40, 46), (44, 72), (56, 86), (64, 88), (72, 86), (84, 72), (88, 46), (64, 30)]
    c.poly(face, skin, light=1.1, dark=0.8, seam=scale(skin, 0.65))
    c.ellipse((36, 52, 44, 66), scale(skin, 0.9), seam=False)
    c.ellipse((84, 52, 92, 66), scale(skin, 0.9), seam=False)
    # eyes
    eye = EYES[o["eyes"]]
    big = 1.25 if o.get("female") else 1.0
    for ex in (53, 75):
        c.ellipse((ex - 6 * big, 56 - 3.5 * big, ex + 6 * big, 56 + 4 * big), (250, 250, 252, 255),
                  seam=scale(skin, 0.4))
        c.ellipse((ex - 3.2 * big, 56 - 3.5 * big, ex + 3.2 * big, 56 + 3.8 * big), eye, light=1.5, dark=0.5,
                  seam=False)
        c.circle(ex, 56.5, 1.5 * big, (20, 16, 24, 255), seam=False)
        c.circle(ex - 1.2 * big, 54.5, 1.1 * big, (255, 255, 255, 255), seam=False)
        c.line([(ex - 6 * big, 56 - 3.8 * big), (ex + 6 * big, 56 - 3.8 * big)], scale(hair, 0.5), 1.2)
    # brows, nose, mouth
    c.line([(46, 46), (58, 45)], scale(hair, 0.6), 2.0)
    c.line([(70, 45), (82, 46)], scale(hair, 0.6), 2.0)
    c.line([(64, 60), (62, 70), (65, 71)], scale(skin, 0.65), 1.0)
    if o.get("female"):
        c.line([(59, 78), (64, 79.5), (69, 78)], hexcol("b05a60"), 1.6)
    else:
        c.line([(58, 78), (70, 78)], scale(skin, 0.5), 1.4)
    if o.get("scar"):
        c.line([(76, 44), (82, 66)], hexcol("a05050"), 1.2)
    # hair in front
    top = [(36, 52), (38, 34), (50, 24), (64, 21), (78, 24), (90, 34), (92, 52)]
    if style in ("short", "slick"):
        fringe = [(88, 44), (72, 34), (56, 36), (40, 46)]
    elif style == "spiky":
        top = [(34, 52), (30, 30), (42, 28), (44, 14), (56, 22), (64, 8), (72, 22), (84, 14), (86, 28),
               (98, 30), (94, 52)]
        fringe = [(90, 46), (80, 36), (74, 44), (66, 34), (58, 44), (50, 36), (40, 48)]
    elif style in ("bob", "long"):
        top = [(32, 82), (34, 34), (48, 22), (64, 19), (80, 22), (94, 34), (96, 82), (88, 80), (88, 46)]
        fringe = [(82, 40), (72, 44), (66, 38), (56, 44), (46, 40), (40, 80), (32, 82)]
    elif style == "messy":
        top = [(34, 54), (32, 36), (40, 24), (54, 18), (70, 17), (86, 22), (96, 36), (94, 54)]
        fringe = [(90, 46), (84, 38), (76, 44), (70, 36), (62, 44), (54, 36), (46, 46), (38, 52)]
    else:  # ponytail, bun
        fringe = [(88, 44), (76, 36), (64, 40), (52, 36), (40, 46)]
    c.poly(top + fringe, hair, light=1.5, dark=0.6)
    c.line([(50, 28), (60, 24)], scale(hair, 1.7), 1.5)
    if o.get("ears"):
        c.poly([(38, 34), (34, 12), (52, 26)], hair)
        c.poly([(90, 34), (94, 12), (76, 26)], hair)
        c.poly([(40, 30), (37, 18), (48, 26)], HAIR["pink"] if o["hair"] != "pink" else scale(hair, 1.4))
        c.poly([(88, 30), (91, 18), (80, 26)], HAIR["pink"] if o["hair"] != "pink" else scale(hair, 1.4))
    if o.get("cap"):
        uni, trim = UNIFORM[o["side"]]
        c.poly([(34, 38), (36, 22), (50, 12), (78, 12), (92, 22), (94, 38)], uni)
        c.poly([(30, 40), (98, 40), (92, 46), (36, 46)], scale(uni, 0.5))
        c.circle(64, 28, 5, trim)
    if o.get("goggles"):
        c.line([(36, 38), (92, 38)], hexcol("3a3030"), 3.0)
        for gx in (52, 76):
            c.circle(gx, 37, 7, hexcol("6a6a70"))
            c.circle(gx, 37, 5, hexcol("7fe3ff"), light=1.6, dark=0.5)
    if o.get("monocle"):
        c.circle(75, 56.5, 8.5, (0, 0, 0, 0), seam=hexcol("e0c060"))
        c.line([(83, 58), (88, 80)], hexcol("e0c060"), 0.8)


def helmet(c, o):
    uni, trim = UNIFORM[o["side"]]
    c.rect((50, 76, 78, 96), scale(uni, 0.5), seam=False)
    c.poly([(34, 60), (36, 34), (50, 20), (64, 17), (78, 20), (92, 34), (94, 60), (88, 84), (64, 90), (40, 84)],
           uni, light=1.5, dark=0.5)
    c.poly([(40, 46), (88, 46), (86, 68), (64, 74), (42, 68)], hexcol("20242c"), light=1.8, dark=0.4)
    glare = (255, 255, 255, 120)
    c.poly([(46, 50), (60, 50), (50, 64), (44, 62)], glare, seam=False)
    c.rect((60, 18, 68, 44), trim, seam=False)
    c.rrect((38, 70, 52, 82), 3, scale(uni, 0.7))
    c.rrect((76, 70, 90, 82), 3, scale(uni, 0.7))


def robot(c, o):
    metal = hexcol("7a8494")
    c.rect((54, 76, 74, 96), scale(metal, 0.5), seam=False)
    c.rrect((36, 28, 92, 84), 10, metal, light=1.5, dark=0.5)
    c.rrect((44, 44, 84, 64), 6, hexcol("101820"))
    c.glow(56, 54, 6, hexcol("7fe3ff"))
    c.glow(72, 54, 6, hexcol("7fe3ff"))
    for x in range(48, 82, 6):
        c.rect((x, 70, x + 3, 76), scale(metal, 0.5), seam=False)
    c.line([(64, 28), (64, 14)], scale(metal, 0.7), 2.0)
    c.glow(64, 12, 4, hexcol("ff6a3a"))


def draw_portrait(i):
    o = PILOTS[i]
    c = Canvas(128, 128, ss=3)
    backdrop(c, o["side"])
    body(c, o)
    if o.get("robot"):
        robot(c, o)
    elif o.get("helmet"):
        helmet(c, o)
    else:
        head(c, o)
    return c.result()


def make_sheet(count=24):
    sheet = Image.new("RGBA", (128 * count, 128), (0, 0, 0, 0))
    for i in range(count):
        sheet.alpha_composite(draw_portrait(i), (128 * i, 0))
    return sheet
