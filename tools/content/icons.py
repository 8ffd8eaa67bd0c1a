"""Application icons for the desktop menu and the installed browser game,
drawn from the game's own unit art.

Reads the vehicle sheets that make_data.py has just written into data/ and
writes packaging/icons/hicolor/<size>x<size>/apps/gravenhull.png: the first
squad mech's side profile on a steel badge, drawn at 256 pixels and reduced
for the smaller sizes.  The art is raster, so there is no scalable icon.
The browser's icons (web/icons/) are the same badge drawn at 512 pixels, and
a maskable one: the badge's gradient to every edge with the mech inside the
circle that any mask shape leaves visible.
"""
import math
import os

from gfx import Image, ImageDraw, save_png

# Frame of the vehicle sheets shown (row 0 of data/vehicles.csv, the squad's
# rifle mech), and the badge behind it.
FRAME = 0
PROFILE = 128
ART = 224
BADGE_TOP = (58, 74, 104, 255)
BADGE_BOTTOM = (20, 26, 40, 255)
BADGE_EDGE = (228, 232, 240, 255)

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def frame(sheet_path, size):
    sheet = Image.open(sheet_path).convert("RGBA")
    return sheet.crop((FRAME * size, 0, FRAME * size + size, size))


def gradient(size):
    """The badge's face: a square from its top colour down to its bottom one."""
    img = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(img)
    for y in range(size):
        t = y / (size - 1)
        draw.line([(0, y), (size, y)],
                  fill=tuple(round(a + (b - a) * t) for a, b in zip(BADGE_TOP, BADGE_BOTTOM)))
    return img


def badge(size):
    """A rounded square with a vertical gradient and a light rim, at 256 px."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    fill = gradient(size)
    mask = Image.new("L", (size, size), 0)
    radius = size // 6
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=radius, fill=255)
    img.paste(fill, (0, 0), mask)
    rim = max(2, size // 64)
    ImageDraw.Draw(img).rounded_rectangle([rim // 2, rim // 2, size - 1 - rim // 2, size - 1 - rim // 2],
                                          radius=radius, outline=BADGE_EDGE, width=rim)
    return img


def master_icon(profile, size=256):
    """The profile enlarged onto a [size] px badge, clear of its rounded rim."""
    icon = badge(size)
    side = size * ART // 256
    art = profile.resize((side, side), Image.LANCZOS)
    icon.alpha_composite(art, ((size - side) // 2, (size - side) // 2))
    return icon


def maskable_icon(profile, size):
    """The badge's gradient without corners or rim, the mech's drawn pixels
    centred with their diagonal inside the middle 80 % circle, which every
    launcher's mask keeps."""
    icon = gradient(size)
    art = profile.crop(profile.getbbox())
    k = 0.76 * size / math.hypot(*art.size)
    art = art.resize((round(art.width * k), round(art.height * k)), Image.LANCZOS)
    icon.alpha_composite(art, ((size - art.width) // 2, (size - art.height) // 2))
    return icon


def write_all(data_dir, out_dir):
    """Writes every hicolor size; returns the paths written."""
    master = master_icon(frame(os.path.join(data_dir, "images", "vehicleprofiles.png"), PROFILE))
    written = []
    for size in SIZES:
        img = master if size == 256 else master.resize((size, size), Image.LANCZOS)
        path = os.path.join(out_dir, "icons", "hicolor", "%dx%d" % (size, size), "apps", "gravenhull.png")
        save_png(img, path)
        written.append(path)
    return written


WEB_SIZES = (192, 512)


def write_web(data_dir, out_dir):
    """Writes the browser's icon-<size>.png and maskable-512.png into
    [out_dir]; returns the paths written."""
    profile = frame(os.path.join(data_dir, "images", "vehicleprofiles.png"), PROFILE)
    master = master_icon(profile, max(WEB_SIZES))
    written = []
    for size in WEB_SIZES:
        img = master if size == master.width else master.resize((size, size), Image.LANCZOS)
        written.append((img, os.path.join(out_dir, "icon-%d.png" % size)))
    written.append((maskable_icon(profile, 512), os.path.join(out_dir, "maskable-512.png")))
    for img, path in written:
        save_png(img, path)
    return [path for _, path in written]
