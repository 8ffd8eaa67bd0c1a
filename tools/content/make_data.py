#!/usr/bin/python3
"""Regenerates every picture, font and layout of the game's content.

    /usr/bin/python3 tools/content/make_data.py [--preview DIR]

Writes into data/, gravenhull.data/layouts/, packaging/icons/ and
web/icons/ beside this tool's repository root.  The tables data/vehicles.csv and
data/pilots.csv and the mission scripts data/missions/*.txt are edited by
hand and only read here (the level grid shows the battlefield and title of
each mission).  The output is the same, byte for
byte, on every run: all randomness is seeded and PNG files carry no
time stamps.  --preview also writes enlarged contact sheets of the
sprite sheets into DIR for looking at them.
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gfx import contact_sheet, save_png  # noqa: E402
import fonts  # noqa: E402
import icons as desktop_icons  # noqa: E402
import portraits  # noqa: E402
import scenery  # noqa: E402
import tiles  # noqa: E402
import ui  # noqa: E402
import units  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data")
LAYOUTS = os.path.join(ROOT, "gravenhull.data", "layouts")
PACKAGING = os.path.join(ROOT, "packaging")
FONT_COPYRIGHT = "/usr/share/doc/fonts-dejavu-core/copyright"


def out(*parts):
    return os.path.join(DATA, *parts)


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    preview = None
    if len(sys.argv) > 2 and sys.argv[1] == "--preview":
        preview = sys.argv[2]
        os.makedirs(preview, exist_ok=True)

    # fonts
    save_png(fonts.bake_fixed(), out("vell_font.png"))
    for name, fill in (("normalfont", (255, 255, 255, 255)), ("normalfonthighlighted", (255, 214, 64, 255))):
        img, desc = fonts.bake_proportional(fill, (16, 18, 28, 255))
        save_png(img, out("images", name + ".png"))
        write_text(out("images", name + ".txt"), desc)
    shutil.copyfile(FONT_COPYRIGHT, out("images", "fonts-LICENSE.txt"))

    # units and pilots
    icons, profiles = units.make_sheets(None)
    save_png(icons, out("images", "vehicleicons.png"))
    save_png(profiles, out("images", "vehicleprofiles.png"))
    pilots = portraits.make_sheet()
    save_png(pilots, out("images", "pilots.png"))

    # battlefield
    tileset = tiles.make_tileset()
    save_png(tileset, out("tilesets", "tiles.png"))
    sets = {name: make() for name, make in scenery.SETS.items()}
    pictures = {}
    for name in tiles.LAYOUTS:
        write_text(os.path.join(LAYOUTS, name + ".json"), tiles.layout_json(name))
        pic = tiles.layout_picture(name, tileset)
        save_png(pic, out("layouts", name + ".png"))
        save_png(scenery.backdrop(name, sets), out("layouts", name + "bg.png"))
        pictures[name] = pic

    # mission scenery
    for name, (bg, mg, fg) in sets.items():
        save_png(bg.convert("RGB"), out("backgrounds", name + "_bg.png"))
        save_png(mg, out("backgrounds", name + "_mg.png"))
        save_png(fg, out("backgrounds", name + "_fg.png"))

    # screens
    save_png(ui.menu(), out("images", "menu.png"))
    save_png(ui.levels(pictures, ui.mission_cells(out("missions"))), out("images", "levels.png"))
    save_png(ui.level_button(), out("images", "levelbutton.png"))
    save_png(ui.sidebar(), out("images", "sidebar.png"))
    save_png(ui.grid(), out("images", "grid.png"))
    save_png(ui.button(), out("images", "button.png"))
    save_png(ui.control_icons(), out("images", "controlicons.png"))

    # desktop and browser icons, from the unit sheets written above
    desktop_icons.write_all(DATA, PACKAGING)
    desktop_icons.write_web(DATA, os.path.join(ROOT, "web", "icons"))

    if preview:
        contact_sheet(icons, 32, 32, 32, zoom=3).save(os.path.join(preview, "vehicleicons.png"))
        contact_sheet(profiles, 128, 128, 32, zoom=2).save(os.path.join(preview, "vehicleprofiles.png"))
        contact_sheet(pilots, 128, 128, 24, zoom=2).save(os.path.join(preview, "pilots.png"))
        contact_sheet(tileset.convert("RGBA"), 32, 32, len(tiles.NAMES), zoom=3).save(
            os.path.join(preview, "tiles.png"))
        from gfx import Image
        ci = Image.open(out("images", "controlicons.png"))
        contact_sheet(ci, 32, 32, 16, zoom=4).save(os.path.join(preview, "controlicons.png"))


if __name__ == "__main__":
    main()
