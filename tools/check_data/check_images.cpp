// The pictures the game loads at start-up and cuts into frames: each must
// decode, and hold the frames or have the size the screens draw it at.
#include "game/field.h"
#include "game/gravenhull.h"
#include "game/menus.h"
#include "game/pilot.h"
#include "game/vehicledata.h"
#include "tools/check_data/checker.h"
#include "tools/check_data/pictures.h"

namespace {

/// A picture cut into [frames] frames of [width] x [height], row by row from the top left.
struct Sheet {
    const char* path;
    int width, height, frames;
};
const Sheet kSheets[] = {
    {"images/vehicleicons.png", kVehicleIconSize, kVehicleIconSize, kVehicleFrames},
    {"images/vehicleprofiles.png", kVehicleProfileSize, kVehicleProfileSize, kVehicleFrames},
    {"images/pilots.png", kPilotPortraitSize, kPilotPortraitSize, kPilotFrames},
    {"images/controlicons.png", kControlIconSize, kControlIconSize, kControlIconFrames},
};

/// A picture drawn whole; a size of 0 takes any size.
struct Screen {
    const char* path;
    int width, height;
};
const Screen kScreens[] = {
    {"images/menu.png", kFrameWidth, kFrameHeight},
    {"images/levels.png", kLevelColumns * kLevelCellWidth, kLevelRows * kLevelRowStep},
    {"images/levelbutton.png", kLevelCellWidth, kLevelCellHeight},
    {"images/sidebar.png", kFrameWidth - kSidebarX, kFrameHeight},
    {"images/grid.png", kFrameWidth, kFrameHeight},
    {"images/button.png", 0, 0},
};

/// The picture [rel] of the data folder, counted; false after naming why it cannot be read.
bool Open(Checker& c, const std::string& rel, const std::string& what, Picture* picture) {
    std::string path = c.Data(rel);
    if (!IsFile(path)) {
        c.Problem(path, 1, "missing: " + what);
        return false;
    }
    std::string error;
    if (!LoadPicture(path, picture, &error)) {
        c.Problem(path, 1, "not a readable image (" + error + ")");
        return false;
    }
    ++c.images;
    return true;
}

}  // namespace

void CheckImages(Checker& c) {
    for (const Sheet& s : kSheets) {
        Picture p;
        if (!Open(c, s.path, Format("sprite sheet of %d frames of %d x %d", s.frames, s.width, s.height), &p))
            continue;
        int held = (p.width / s.width) * (p.height / s.height);
        if (held < s.frames)
            c.Problem(c.Data(s.path), 1,
                      Format("holds %d frames of %d x %d, the game cuts %d from it", held, s.width, s.height,
                             s.frames));
    }
    for (const Screen& s : kScreens) {
        Picture p;
        if (Open(c, s.path, "screen picture", &p) && s.width && (p.width != s.width || p.height != s.height))
            c.Problem(c.Data(s.path), 1,
                      Format("is %d x %d, expected %d x %d", p.width, p.height, s.width, s.height));
    }
    Picture p;
    if (Open(c, "vell_font.png", "built-in font, 96 glyph cells from character 32", &p) &&
        (p.width % 96 || p.width / 96 < 3))
        c.Problem(c.Data("vell_font.png"), 1,
                  Format("width %d is not 96 cells of at least 3 pixels (a glyph and its padding)", p.width));
    Picture tiles;
    if (Open(c, "tilesets/tiles.png", "tileset", &tiles)) {
        std::string path = c.Data("tilesets/tiles.png");
        if (tiles.width % kCellSize || tiles.height % kCellSize)
            c.Problem(path, 1, Format("size %d x %d is not a whole number of %d x %d tiles", tiles.width,
                                      tiles.height, kCellSize, kCellSize));
        int count = (tiles.width / kCellSize) * (tiles.height / kCellSize);
        // Layer 0 cells of 10 to 19 block movement and are drawn as those tiles.
        if (count < 19)
            c.Problem(path, 1, Format("has %d tiles; the blocked cell values 10 to 19 need at least 19", count));
    }
}
