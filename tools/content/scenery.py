"""Scenery: mission backgrounds (three layers of 800 x 480 per set) and
the backdrops behind the battle's combat close-up (layouts/NAMEbg.png).

Backgrounds are opaque; midgrounds and foregrounds are transparent where
the layer behind should show.

Dialogue pages are drawn over these pictures: the speaker's name from
y = 384 and two lines of white text from y = 416, across the whole width.
Every picture therefore keeps a calm, dark band at the bottom (TEXT_TOP
down): backgrounds and backdrops are blurred and darkened there, and
midgrounds and foregrounds fade out, so any mix of layers keeps it.
"""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from gfx import Canvas, apply_noise, hexcol, mix, scale
import units

SW, SH = 800, 480
# the dialogue band: fully calm from TEXT_TOP, faded in over TEXT_FADE above it
TEXT_TOP, TEXT_FADE = 376, 36


def vgradient(w, h, top, bottom):
    g = Image.linear_gradient("L").resize((w, h))
    return Image.composite(Image.new("RGBA", (w, h), bottom), Image.new("RGBA", (w, h), top), g)


def starfield(w, h, seed, top=hexcol("05060e"), bottom=hexcol("0e1024"), count=900):
    img = vgradient(w, h, top, bottom)
    rnd = random.Random(seed)
    d = ImageDraw.Draw(img)
    for _ in range(count):
        x, y = rnd.randrange(w), rnd.randrange(h)
        v = int(rnd.random() ** 3 * 200) + 40
        tint = rnd.choice(((0, 0, 20), (20, 10, 0), (0, 0, 0)))
        d.point((x, y), fill=(min(255, v + tint[0]), min(255, v + tint[1]), min(255, v + tint[2]), 255))
    glow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    for _ in range(count // 60):
        x, y = rnd.randrange(w), rnd.randrange(h)
        gd.ellipse((x - 3, y - 3, x + 3, y + 3), fill=(170, 200, 255, 140))
        gd.line((x - 7, y, x + 7, y), fill=(200, 220, 255, 110))
        gd.line((x, y - 7, x, y + 7), fill=(200, 220, 255, 110))
    glow = glow.filter(ImageFilter.GaussianBlur(1.2))
    img.alpha_composite(glow)
    for _ in range(count // 60):
        x, y = rnd.randrange(w), rnd.randrange(h)
        d.point((x, y), fill=(255, 255, 255, 255))
    return img


def clouds(w, h, seed, colours, n=40, blur=40, alpha=120, region=None):
    """Soft coloured clouds (nebula, dust) on a transparent layer."""
    rnd = random.Random(seed)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    x0, y0, x1, y1 = region or (0, 0, w, h)
    for i in range(n):
        col = colours[i % len(colours)]
        cx, cy = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        rx, ry = rnd.uniform(40, 160), rnd.uniform(30, 110)
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=rnd.randint(alpha // 3, alpha))
        m = m.filter(ImageFilter.GaussianBlur(blur))
        c = Image.new("RGBA", (w, h), col)
        c.putalpha(m)
        layer.alpha_composite(c)
    return apply_noise(layer, seed, 10, 2.0)


def planet(img, cx, cy, r, col, seed, bands=True, ring=False, atmo=None):
    c = Canvas(img.width, img.height, ss=2)
    c.light_angle = 35
    if atmo:
        c.glow(cx, cy, r * 1.12, atmo[:3] + (255,), 0.55)
    c.circle(cx, cy, r, col, light=1.3, dark=0.25, seam=False)
    rnd = random.Random(seed)
    if bands:
        m = c.mask("ellipse", (cx - r, cy - r, cx + r, cy + r))
        for _ in range(7):
            y = cy + rnd.uniform(-0.8, 0.8) * r
            bm = c.mask("rect", (cx - r, y, cx + r, y + rnd.uniform(3, 0.12 * r)))
            bm = ImageChops.multiply(bm, m).filter(ImageFilter.GaussianBlur(3))
            c.flat(bm, scale(col, rnd.choice((0.7, 1.2)))[:3] + (90,))
    # night side
    m = c.mask("ellipse", (cx - r, cy - r, cx + r, cy + r))
    sh = c.mask("ellipse", (cx - r * 0.55, cy - r * 0.45, cx + r * 1.6, cy + r * 1.7))
    sh = ImageChops.multiply(sh, m).filter(ImageFilter.GaussianBlur(r * 0.25))
    sh = ImageChops.multiply(sh, m)
    c.flat(sh, (0, 0, 8, 170))
    if ring:
        c.line([(cx - r * 1.8, cy + r * 0.35), (cx + r * 1.8, cy - r * 0.35)], scale(col, 1.3)[:3] + (160,), 3)
    img.alpha_composite(c.result())


def ridge(w, base_y, rough, seed, steps=7):
    """Mountain outline by midpoint displacement: list of points."""
    rnd = random.Random(seed)
    pts = [base_y + rnd.uniform(-rough, rough), base_y + rnd.uniform(-rough, rough)]
    amp = rough
    for _ in range(steps):
        new = []
        for a, b in zip(pts, pts[1:]):
            new += [a, (a + b) / 2 + rnd.uniform(-amp, amp)]
        new.append(pts[-1])
        pts = new
        amp *= 0.55
    n = len(pts) - 1
    return [(i * w / n, y) for i, y in enumerate(pts)]


def fill_below(img, pts, col, top_col=None):
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon(pts + [(w, h), (0, h)], fill=255)
    miny = int(min(y for _, y in pts))
    grad = vgradient(w, h - miny, top_col or scale(col, 1.3), col)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer.paste(grad, (0, miny))
    layer.putalpha(m)
    img.alpha_composite(layer)


def rock_shape(c, cx, cy, r, col, seed, n=9):
    rnd = random.Random(seed)
    pts = [(cx + r * math.cos(a) * rnd.uniform(0.7, 1.0), cy + r * 0.8 * math.sin(a) * rnd.uniform(0.7, 1.0))
           for a in [i * 2 * math.pi / n for i in range(n)]]
    c.poly(pts, col, light=1.4, dark=0.35)


# ---------------------------------------------------------------- sets
def nebula_set():
    bg = starfield(SW, SH, 11)
    bg.alpha_composite(clouds(SW, SH, 12, [hexcol("5a2c8c"), hexcol("1c5a9c"), hexcol("b03a78")], n=30))
    mg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    planet(mg, 610, 150, 95, hexcol("3a7ab8"), 14, atmo=hexcol("7fc8ff"))
    planet(mg, 470, 70, 18, hexcol("a09080"), 15, bands=False)
    fg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    c = Canvas(SW, SH, ss=2)
    for i, (x, y, r) in enumerate(((40, 450, 90), (160, 490, 60), (770, 470, 80), (720, 20, 40), (30, 40, 28))):
        rock_shape(c, x, y, r, hexcol("3e3632"), 16 + i, 11)
    fg.alpha_composite(c.result(outline=(5, 5, 8, 255), outline_px=1.5))
    return bg, mg, fg


def planet_set():
    bg = vgradient(SW, SH, hexcol("2a1c3a"), hexcol("e08850"))
    c = Canvas(SW, SH, ss=2)
    c.glow(560, 300, 90, hexcol("fff0b0"), 0.9)
    c.circle(560, 300, 34, hexcol("fff4d0"), light=1.0, dark=0.95, seam=False)
    bg.alpha_composite(c.result())
    bg.alpha_composite(clouds(SW, SH, 21, [hexcol("f0b080"), hexcol("c07a90")], n=14, alpha=80,
                              region=(0, 60, SW, 260)))
    fill_below(bg, ridge(SW, 300, 50, 22), hexcol("5a3c4a"), hexcol("7a5060"))
    mg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    fill_below(mg, ridge(SW, 350, 60, 23, 6), hexcol("6a3a28"), hexcol("9a5a38"))
    c = Canvas(SW, SH, ss=2)
    # outpost domes and towers on the ridge
    for x, y, r in ((180, 352, 26), (236, 358, 16)):
        c.ellipse((x - r, y - r, x + r, y + r), hexcol("b8bcc4"))
    c.rect((270, 300, 282, 362), hexcol("8a8e96"))
    c.glow(276, 298, 6, hexcol("ff5a3a"))
    c.rect((140, 340, 300, 372), hexcol("7a7e86"))
    for x in range(150, 290, 18):
        c.rect((x, 350, x + 8, 356), hexcol("ffd27a"), seam=False)
    mg.alpha_composite(c.result(outline=(30, 20, 20, 255), outline_px=1))
    fg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    fill_below(fg, [(x, y + 60 + 40 * math.sin(x / 90.0)) for x, y in ridge(SW, 420, 20, 24, 6)],
               hexcol("3a2018"), hexcol("5a3424"))
    c = Canvas(SW, SH, ss=2)
    for i, (x, y, r) in enumerate(((60, 440, 70), (740, 430, 60), (640, 470, 40))):
        rock_shape(c, x, y, r, hexcol("6a4030"), 25 + i)
    fg.alpha_composite(c.result(outline=(20, 10, 8, 255), outline_px=1.5))
    return bg, mg, fg


def station_parts(c, x0, y0, k=1.0):
    """A large orbital station, drawn in canvas units."""
    hull = hexcol("8a94a4")
    c.place(k, x0, y0)
    c.rect((-300, -8, 300, 8), scale(hull, 0.8))
    c.circle(0, 0, 70, hull)
    c.circle(0, 0, 52, scale(hull, 0.6))
    c.circle(0, 0, 30, hull)
    for dx in (-260, -180, 180, 260):
        c.rect((dx - 30, -50, dx + 30, 50), scale(hull, 0.9))
        for yy in range(-40, 45, 16):
            c.rect((dx - 26, yy, dx + 26, yy + 8), hexcol("2a4a8a"), light=1.6, dark=0.6)
    for a in range(0, 360, 30):
        x, y = 60 * math.cos(math.radians(a)), 60 * math.sin(math.radians(a))
        c.glow(x, y, 4, hexcol("ffd27a"))
    c.glow(0, 0, 10, hexcol("7fe3ff"))
    c.place()


def station_set():
    bg = starfield(SW, SH, 31)
    planet(bg, 400, 1150, 760, hexcol("2a6a9a"), 32, atmo=hexcol("8ad0ff"))
    mg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    c = Canvas(SW, SH, ss=2)
    station_parts(c, 420, 170, 1.0)
    mg.alpha_composite(c.result(outline=(10, 12, 18, 255), outline_px=1))
    fg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    c = Canvas(SW, SH, ss=2)
    frame = hexcol("3a4250")
    c.poly([(0, 0), (120, 0), (40, 120), (40, 360), (120, 480), (0, 480)], frame)
    c.poly([(800, 0), (680, 0), (760, 120), (760, 360), (680, 480), (800, 480)], frame)
    c.rect((0, 0, 800, 24), scale(frame, 0.8))
    c.rect((0, 456, 800, 480), scale(frame, 0.8))
    for y in (140, 240, 340):
        c.glow(22, y, 5, hexcol("7fe3ff"))
        c.glow(778, y, 5, hexcol("7fe3ff"))
    fg.alpha_composite(c.result(outline=(8, 10, 14, 255), outline_px=1))
    return bg, mg, fg


def hangar_bg(w=SW, h=SH, floor_y=330):
    img = vgradient(w, h, hexcol("1a2230"), hexcol("2c3646"))
    c = Canvas(w, h, ss=2)
    wall = hexcol("3a4456")
    for x in range(0, w, 100):
        c.rect((x + 4, 30, x + 96, floor_y - 20), wall, light=1.2, dark=0.7)
        c.rect((x + 14, 50, x + 86, 90), scale(wall, 0.6), seam=False)
        c.glow(x + 50, 40, 5, hexcol("ffd27a"), 0.8)
    c.rect((0, 0, w, 30), hexcol("20262e"))
    for x in range(20, w, 160):
        c.glow(x + 60, 14, 24, hexcol("e8f4ff"), 0.5)
    c.rect((0, floor_y, w, h), hexcol("3e4652"), angle=90, light=1.2, dark=0.5)
    for i in range(-8, 9):
        c.line([(w / 2 + i * 40, floor_y), (w / 2 + i * 140, h)], hexcol("2a3038"), 1)
    c.line([(0, floor_y), (w, floor_y)], hexcol("d8b030"), 3)
    img.alpha_composite(c.result())
    return img


def hangar_set():
    bg = hangar_bg()
    mg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    c = Canvas(SW, SH, ss=2)
    for i, (vid, x) in enumerate(((3, 60), (1, 240), (0, 420), (2, 600))):
        units.draw_profile(vid, c, k=1.6, ox=x, oy=140)
    mg.alpha_composite(c.result(outline=(10, 10, 14, 255), outline_px=1.5))
    # gantries beside the mechs
    c = Canvas(SW, SH, ss=2)
    for x in (80, 270, 450, 630):
        c.rect((x, 120, x + 10, 340), hexcol("6a6a50"))
        c.line([(x + 2, 130), (x + 8, 330)], hexcol("d8b030"), 1)
    mg.alpha_composite(c.result())
    fg = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    c = Canvas(SW, SH, ss=2)
    # a cable across the ceiling; the bottom stays free for dialogue
    c.line([(0, 20), (200, 60), (400, 40), (600, 70), (800, 30)], hexcol("202020"), 3)
    fg.alpha_composite(c.result(outline=(10, 10, 10, 255), outline_px=1))
    return bg, mg, fg


def band_mask(w=SW, h=SH):
    """L mask: 0 above the dialogue band, rising to 255 at TEXT_TOP."""
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for y in range(TEXT_TOP - TEXT_FADE, h):
        d.line((0, y, w, y), fill=min(255, 255 * (y - TEXT_TOP + TEXT_FADE) // TEXT_FADE))
    return m


def calm_band(img, darken=0.3):
    """An opaque picture with its dialogue band blurred and darkened: the
    colours stay, the detail and the brightness go."""
    rgba = img.convert("RGBA")
    soft = rgba.filter(ImageFilter.GaussianBlur(16))
    dark = Image.blend(Image.new("RGBA", rgba.size, (4, 6, 12, 255)), soft, darken)
    return Image.composite(dark, rgba, band_mask(*rgba.size))


def clear_band(layer):
    """A transparent layer faded out over the dialogue band."""
    alpha = ImageChops.multiply(layer.getchannel("A"), ImageChops.invert(band_mask(*layer.size)))
    out = layer.copy()
    out.putalpha(alpha)
    return out


def with_text_band(make):
    def made():
        bg, mg, fg = make()
        return calm_band(bg), clear_band(mg), clear_band(fg)
    return made


SETS = {name: with_text_band(make) for name, make in
        (("nebula", nebula_set), ("planet", planet_set), ("station", station_set), ("hangar", hangar_set))}


def flatten(layers):
    out = Image.new("RGBA", (SW, SH), (0, 0, 0, 255))
    for l in layers:
        out.alpha_composite(l)
    return out


def dim_band(img, y0=150, y1=330, strength=90):
    """Darken the middle band a little so the close-up machines stand out."""
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rectangle((0, y0, img.width, y1), fill=strength)
    m = m.filter(ImageFilter.GaussianBlur(40))
    return Image.composite(Image.new("RGBA", img.size, (0, 0, 0, 255)), img, m)


def backdrop(layout, sets):
    """The combat close-up backdrop for a layout (800 x 480, opaque)."""
    if layout in ("space", "asteroids"):
        bg, mg, fg = sets["nebula"]
        img = flatten([bg, mg])
        if layout == "asteroids":
            c = Canvas(SW, SH, ss=2)
            for i, (x, y, r) in enumerate(((90, 100, 40), (300, 420, 55), (520, 430, 35), (720, 380, 50),
                                           (400, 60, 22))):
                rock_shape(c, x, y, r, hexcol("5a5048"), 40 + i, 10)
            img.alpha_composite(c.result(outline=(5, 5, 8, 255), outline_px=1))
    elif layout == "station":
        img = hangar_bg(floor_y=300)
    else:
        bg, mg, fg = sets["planet"]
        img = flatten([bg, mg])
        col = hexcol("8a5a3e") if layout == "canyon" else hexcol("a8845a")
        ground = vgradient(SW, SH - 290, scale(col, 1.1), scale(col, 0.5))
        img.paste(apply_noise(ground, 44, 12, 0.8), (0, 290))
        if layout == "canyon":
            c = Canvas(SW, SH, ss=2)
            c.poly([(0, 40), (90, 60), (120, 300), (0, 320)], hexcol("7a4a30"))
            c.poly([(800, 30), (700, 80), (680, 300), (800, 320)], hexcol("7a4a30"))
            img.alpha_composite(c.result(outline=(30, 15, 10, 255), outline_px=1))
    return calm_band(dim_band(img)).convert("RGB")
