"""Screen pictures: menu backdrop, level grid, side bar, grid overlay,
button face and the control icons."""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

from gfx import Canvas, apply_noise, font, hexcol, scale
import scenery
import units

STEEL = hexcol("46546a")
GOLD = hexcol("ffd700")
CYAN = hexcol("7fe3ff")


def title(img, text, cx, cy, size):
    """Metallic lettering with a dark outline and a blue glow."""
    f = font("DejaVuSans-Bold.ttf", size)
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text((cx, cy), text, font=f, fill=255, anchor="mm")
    glow = Image.new("RGBA", (w, h), (60, 140, 255, 255))
    glow.putalpha(m.filter(ImageFilter.MaxFilter(9)).filter(ImageFilter.GaussianBlur(8)))
    img.alpha_composite(glow)
    out = Image.new("RGBA", (w, h), (10, 14, 24, 255))
    out.putalpha(m.filter(ImageFilter.MaxFilter(5)))
    img.alpha_composite(out)
    bbox = m.getbbox()
    grad = scenery.vgradient(w, bbox[3] - bbox[1], hexcol("f4f8ff"), hexcol("6a88b0"))
    face = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    face.paste(grad, (0, bbox[1]))
    mid = bbox[1] + (bbox[3] - bbox[1]) // 2
    ImageDraw.Draw(face).rectangle((0, mid, w, mid + 1), fill=(40, 60, 90, 255))
    face.putalpha(m)
    img.alpha_composite(face)


def menu():
    img = scenery.starfield(800, 480, 71)
    img.alpha_composite(scenery.clouds(800, 480, 72, [hexcol("1c5a9c"), hexcol("5a2c8c")], n=20, alpha=110))
    scenery.planet(img, 640, 560, 300, hexcol("2a6a9a"), 73, atmo=hexcol("8ad0ff"))
    c = Canvas(800, 480, ss=2)
    # a squad mech in the left column, below the two menu buttons
    units.draw_profile(0, c, k=2.0, ox=-60, oy=228)
    img.alpha_composite(c.result(outline=(6, 8, 14, 255), outline_px=1.5))
    band = Image.new("RGBA", (800, 96), (8, 12, 22, 170))
    img.alpha_composite(band, (0, 0))
    d = ImageDraw.Draw(img)
    d.line((0, 95, 800, 95), fill=(90, 150, 220, 255), width=2)
    title(img, "GRAVENHULL", 400, 44, 56)
    f = font("DejaVuSans-Bold.ttf", 12)
    d.text((400, 84), "TACTICAL MECH COMMAND", font=f, fill=(150, 200, 255, 255), anchor="mm")
    return img.convert("RGB")


def panel(c, box, col=STEEL, inset=False):
    x0, y0, x1, y1 = box
    if inset:
        c.rect(box, scale(col, 0.35), angle=270, light=1.3, dark=0.7)
    else:
        c.rect(box, col, angle=90, light=1.3, dark=0.6)
    c.line([(x0, y1 - 0.5), (x0, y0 + 0.5), (x1, y0 + 0.5)], scale(col, 0.4 if inset else 1.8)[:3] + (255,), 1)
    c.line([(x0 + 0.5, y1 - 0.5), (x1 - 0.5, y1 - 0.5), (x1 - 0.5, y0)], scale(col, 1.6 if inset else 0.35), 1)


def mission_cells(missions_dir, count=4):
    """(layout, title) of the missions the level select's open cells start,
    read from their scripts as the game reads them: the first layout
    command sets the battlefield, the comment "' Mission N: Title." names it."""
    cells = []
    for n in range(1, count + 1):
        layout, title = None, "Mission %d" % n
        with open(os.path.join(missions_dir, "%d.txt" % n), encoding="utf-8") as f:
            for raw in f.read().split("\n"):
                line = raw.strip(" \t\r")
                words = line.split(" ")
                if line.startswith("'"):
                    head, sep, rest = line[1:].strip().partition(":")
                    if sep and head.strip().lower() == "mission %d" % n and rest.strip():
                        title = rest.strip().rstrip(".")
                elif layout is None and words[0].lower() == "layout" and len(words) > 1 and words[1]:
                    layout = words[1]
        cells.append((layout, title))
    return cells


def fitted_font(text, name, size, width):
    """The face at the largest size up to [size] whose text fits [width]."""
    while size > 7 and font(name, size).getlength(text) > width:
        size -= 1
    return font(name, size)


# Row 3 of the grid starts at y = 364 on a 480-pixel screen, so only the top
# LEVEL_VISIBLE pixels of a cell are ever seen there: a locked cell keeps
# its number and lock inside them.
LEVEL_VISIBLE = 116


def levels(pictures, missions):
    """4 x 3 cells of 160 x 132.  Levels 1 to 4 are open and show the
    battlefield their mission starts on, [pictures] by layout name, with
    the mission's title; 5 to 12 are locked."""
    img = Image.new("RGBA", (640, 396), (0, 0, 0, 0))
    big = font("DejaVuSans-Bold.ttf", 40)
    small = font("DejaVuSans-Bold.ttf", 11)
    for n in range(1, 13):
        col, row = (n - 1) % 4, (n - 1) // 4
        x, y = col * 160, row * 132
        cell = Image.new("RGBA", (160, 132), (0, 0, 0, 255))
        d = ImageDraw.Draw(cell)
        if n <= len(missions):
            layout, name = missions[n - 1]
            th = pictures[layout].resize((148, 120), Image.Resampling.LANCZOS).convert("RGBA")
            cell.paste(th, (6, 6))
            cell.alpha_composite(scenery.vgradient(148, 48, (0, 0, 0, 60), (0, 0, 0, 200)), (6, 78))
            d.text((80, 46), str(n), font=big, fill=(255, 255, 255, 255), anchor="mm", stroke_width=2,
                   stroke_fill=(8, 10, 16, 255))
            d.text((80, 93), "MISSION %d" % n, font=small, fill=(150, 210, 255, 255), anchor="mm")
            d.text((80, 111), name.upper(), font=fitted_font(name.upper(), "DejaVuSans-Bold.ttf", 13, 140),
                   fill=(255, 255, 255, 255), anchor="mm")
        else:
            plate = scenery.vgradient(148, 120, hexcol("1c2230"), hexcol("10141c"))
            pd = ImageDraw.Draw(plate)
            for k in range(-120, 148, 12):
                pd.line((k, 120, k + 120, 0), fill=(255, 255, 255, 10), width=4)
            cell.alpha_composite(plate, (6, 6))
            mid = (6 + LEVEL_VISIBLE) // 2 - 8
            # padlock left of the number
            lx = 44 if n < 10 else 34
            d.rounded_rectangle((lx - 12, mid - 6, lx + 12, mid + 14), 3, fill=(90, 96, 110, 255),
                                outline=(20, 22, 28, 255))
            d.arc((lx - 9, mid - 18, lx + 9, mid + 4), 180, 360, fill=(140, 146, 160, 255), width=3)
            d.ellipse((lx - 3, mid, lx + 3, mid + 6), fill=(20, 22, 28, 255))
            d.text((lx + 20, mid + 2), str(n), font=big, fill=(120, 130, 150, 255), anchor="lm", stroke_width=2,
                   stroke_fill=(8, 10, 16, 255))
            d.text((80, mid + 38), "LOCKED", font=small, fill=(120, 124, 136, 255), anchor="mm")
        d.rectangle((0, 0, 159, 131), outline=(20, 26, 36, 255), width=6)
        img.paste(cell, (x, y))
    return img


def level_button():
    """Frame laid over every level cell; clear inside so that the
    highlight behind it shows through."""
    c = Canvas(160, 132, ss=2)
    frame = hexcol("5a6a84")
    m_out = c.mask("rrect", (0, 0, 160, 132), r=6)
    m_in = c.mask("rrect", (6, 6, 154, 126), r=3)
    from PIL import ImageChops
    c.paint(ImageChops.subtract(m_out, m_in), frame, angle=90, light=1.5, dark=0.5)
    for x, y, dx, dy in ((4, 4, 1, 1), (156, 4, -1, 1), (4, 128, 1, -1), (156, 128, -1, -1)):
        c.poly([(x, y), (x + 22 * dx, y), (x + 22 * dx, y + 4 * dy), (x + 4 * dx, y + 4 * dy),
                (x + 4 * dx, y + 22 * dy), (x, y + 22 * dy)], CYAN, light=1.2, dark=0.7, seam=False)
    img = c.result()
    inner = Image.new("RGBA", (148, 120), (0, 0, 0, 0))
    grad = scenery.vgradient(148, 120, (0, 0, 0, 0), (0, 0, 0, 70))
    inner.alpha_composite(grad)
    img.alpha_composite(inner, (6, 6))
    return img


def sidebar():
    c = Canvas(160, 480, ss=2)
    c.rect((0, 0, 160, 480), hexcol("2a3240"), angle=0, light=1.2, dark=0.7, seam=False)
    img = apply_noise(c.result(), 81, 6)
    c = Canvas(160, 480, ss=2)
    c.img = img.resize((320, 960))
    c.rect((0, 0, 4, 480), hexcol("5a6a84"), angle=0, seam=False)
    c.line([(4.5, 0), (4.5, 480)], hexcol("101418"), 1)
    # profile window and information screen
    panel(c, (12, 4, 148, 140), hexcol("3a4a60"), inset=True)
    # The information screen runs to the bottom: battle pages write their
    # lines across the side bar from y = 416, so nothing is drawn there
    # but the screen's dark face.
    panel(c, (8, 142, 156, 476), hexcol("2c3a4a"), inset=True)
    for y in range(150, 404, 4):
        c.line([(10, y), (154, y)], (120, 200, 255, 14), 1)
    # rivets
    for y in (8, 136):
        for x in (8, 152):
            c.circle(x, y, 1.6, hexcol("8a9aae"), seam=False)
    return c.result().convert("RGB")


def grid():
    img = Image.new("RGBA", (800, 480), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for x in range(0, 641, 32):
        d.line((min(x, 639), 0, min(x, 639), 479), fill=(255, 255, 255, 255))
    for y in range(0, 481, 32):
        d.line((0, min(y, 479), 639, min(y, 479)), fill=(255, 255, 255, 255))
    return img


def button():
    c = Canvas(128, 48, ss=4)
    c.rrect((0, 0, 128, 48), 6, hexcol("1a2230"), seam=False)
    c.rrect((2, 2, 126, 46), 5, hexcol("3e5a82"), angle=90, light=1.5, dark=0.55)
    c.rrect((6, 6, 122, 24), 3, (255, 255, 255, 40), seam=False)
    c.line([(12, 42), (116, 42)], CYAN[:3] + (160,), 1.2)
    for x in (8, 120):
        c.circle(x, 24, 1.8, hexcol("9ab0c8"), seam=False)
    return c.result()


def control_icons():
    """16 frames of 32 x 32 in one row.  Frames 0 and 1 are drawn at the
    same spot over a unit (1 first), so their marks sit side by side."""
    frames = []
    for i in range(16):
        c = Canvas(32, 32, ss=8)
        if i == 0:  # attack available: orange crosshair pip, bottom right
            c.circle(24, 22, 5.5, hexcol("ff8a1a"))
            c.circle(24, 22, 3, hexcol("fff0c0"), seam=False)
            c.line([(24, 15), (24, 29)], hexcol("401800"), 1.0)
            c.line([(17, 22), (31, 22)], hexcol("401800"), 1.0)
        elif i == 1:  # move available: green chevron pip, bottom left
            c.circle(8, 22, 5.5, hexcol("3ad06a"))
            c.poly([(4.5, 20), (8, 17.5), (11.5, 20), (11.5, 23), (8, 20.5), (4.5, 23)], hexcol("eaffea"), seam=False)
            c.poly([(4.5, 24), (8, 21.5), (11.5, 24), (11.5, 26), (8, 24), (4.5, 26)], hexcol("eaffea"), seam=False)
        elif i == 2:  # way arrow, pointing down
            c.poly([(13, 5), (19, 5), (19, 16), (25, 16), (16, 27), (7, 16), (13, 16)], hexcol("ffe066"),
                   light=1.3, dark=0.7)
        elif i == 3:  # selection corners
            for x, y, dx, dy in ((2, 2, 1, 1), (30, 2, -1, 1), (2, 30, 1, -1), (30, 30, -1, -1)):
                c.line([(x, y + 8 * dy), (x, y), (x + 8 * dx, y)], hexcol("ffffff"), 2)
        elif i == 4:  # target reticle
            c.circle(16, 16, 11, (0, 0, 0, 0), seam=hexcol("ff4a3a"), seam_w=1.0)
            for a, b in (((16, 1), (16, 9)), ((16, 23), (16, 31)), ((1, 16), (9, 16)), ((23, 16), (31, 16))):
                c.line([a, b], hexcol("ff4a3a"), 1.5)
        elif i == 5:  # blocked
            c.circle(16, 16, 11, hexcol("c03030"))
            c.rect((9, 14, 23, 18), hexcol("ffffff"), seam=False)
        elif i == 6:  # disadvantage: red arrow down
            c.circle(16, 16, 12, hexcol("b02828"))
            c.poly([(13, 7), (19, 7), (19, 15), (24, 15), (16, 25), (8, 15), (13, 15)], hexcol("ffe0e0"), seam=False)
        elif i == 7:  # advantage: green arrow up
            c.circle(16, 16, 12, hexcol("23a04a"))
            c.poly([(13, 25), (19, 25), (19, 17), (24, 17), (16, 7), (8, 17), (13, 17)], hexcol("e6ffe6"), seam=False)
        elif i == 8:  # boss star
            pts = []
            for k in range(10):
                r = 13 if k % 2 == 0 else 5.5
                a = -math.pi / 2 + k * math.pi / 5
                pts.append((16 + r * math.cos(a), 16.5 + r * math.sin(a)))
            c.poly(pts, hexcol("e6b83c"))
        elif i == 9:  # shield
            c.poly([(16, 3), (27, 7), (25, 20), (16, 29), (7, 20), (5, 7)], hexcol("3d74d0"))
            c.poly([(16, 7), (23, 9.5), (21.5, 19), (16, 25)], hexcol("7fb0ff"), seam=False)
        elif i == 10:  # wrench: repaired
            c.line([(8, 24), (20, 12)], hexcol("b8c0cc"), 4)
            c.circle(22, 10, 6, hexcol("b8c0cc"))
            c.circle(24.5, 7.5, 3, (0, 0, 0, 0), seam=False)
            img = c.img
            m = c.mask("ellipse", (21.5, 4.5, 27.5, 10.5))
            img.putalpha(Image.composite(Image.new("L", img.size, 0), img.getchannel("A"), m))
        elif i == 11:  # skull: destroyed
            c.ellipse((7, 4, 25, 22), hexcol("e8e4dc"))
            c.rect((11, 20, 21, 27), hexcol("e8e4dc"))
            c.circle(12.5, 13.5, 3, hexcol("201818"), seam=False)
            c.circle(19.5, 13.5, 3, hexcol("201818"), seam=False)
            c.line([(14, 24), (14, 27)], hexcol("201818"), 1)
            c.line([(18, 24), (18, 27)], hexcol("201818"), 1)
        elif i == 12:  # warning
            c.poly([(16, 3), (30, 28), (2, 28)], hexcol("f0c030"))
            c.rect((14.5, 10, 17.5, 20), hexcol("201810"), seam=False)
            c.rect((14.5, 22, 17.5, 25), hexcol("201810"), seam=False)
        elif i == 13:  # escort flag
            c.rect((8, 4, 10, 29), hexcol("c8ccd4"))
            c.poly([(10, 5), (26, 9), (10, 15)], hexcol("22988c"))
        elif i == 14:  # move boot
            c.poly([(9, 4), (18, 4), (18, 18), (27, 21), (27, 27), (9, 27)], hexcol("3ad06a"))
        elif i == 15:  # information
            c.circle(16, 16, 12, hexcol("3d74d0"))
            c.circle(16, 9.5, 2.2, hexcol("ffffff"), seam=False)
            c.rect((14, 13.5, 18, 24), hexcol("ffffff"), seam=False)
        frames.append(c.result(outline=(12, 12, 16, 255), outline_px=0.6))
    sheet = Image.new("RGBA", (32 * 16, 32), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        sheet.alpha_composite(f, (32 * i, 0))
    return sheet
