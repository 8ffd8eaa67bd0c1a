// The content rules that look at the pictures and at text as it is drawn:
// each open cell of the level grid shows the battlefield its mission starts
// on, every side-panel line fits the panel, and the band where dialogue
// pages are written stays dark and calm behind every scenery the game can
// show there.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "framework/angelfont.h"
#include "game/field.h"
#include "game/menus.h"
#include "game/pilot.h"
#include "game/vehicle.h"
#include "game/vehicledata.h"
#include "host/frame_fit.h"
#include "tools/check_data/checker.h"
#include "tools/check_data/fonts.h"
#include "tools/check_data/missions.h"
#include "tools/check_data/pictures.h"

namespace {

/// An open cell of the level grid shows its mission's battlefield in its
/// inner part, this far in from each side.
constexpr int kLevelCellInset = 6;
/// Mean difference per channel (0-255) above which a cell shows none of the
/// layout pictures at all.
constexpr double kLevelCellUnlike = 60;

/// The side panel's lines end at the inner right edge of the frame.
constexpr Int kPanelTextRight = kFrameWidth - 6;

/// Where dialogue pages are written on the frame: the speaker's name above
/// the two lines of text, across the whole width but the margins.
constexpr Box kDialogueBand = {32, 380, kFrameWidth, 472};
/// The same band over the side bar, in the side bar's own pixels.
constexpr Box kSidebarBand = {0, 412, kFrameWidth - kSidebarX, 472};
/// White text needs this contrast ratio against the bright end of the band...
constexpr double kBandMinContrast = 7.0;
constexpr double kBandPercentile = 0.95;
/// ...and calm ground: the mean spread of the luma in small blocks at most this.
constexpr double kBandMaxBusy = 2.5;
constexpr int kBandBlock = 4;

bool Read(const std::string& path, Picture* p) {
    std::string error;
    return IsFile(path) && LoadPicture(path, p, &error);
}

std::string BoxText(Box b) { return Format("(%d, %d, %d, %d)", b.x0, b.y0, b.x1, b.y1); }

void BandProblem(Checker& c, const std::string& path, const std::string& what, const Picture& p, Box box) {
    BandMeasures m = MeasureBand(p, box, kBandPercentile, kBandBlock);
    if (m.contrast < kBandMinContrast)
        c.Problem(path, 1, Format("%s: white text has a contrast of %.1f:1 against the band %s (needs %.1f)",
                                  what.c_str(), m.contrast, BoxText(box).c_str(), kBandMinContrast));
    if (m.busy > kBandMaxBusy)
        c.Problem(path, 1,
                  Format("%s: the band %s is busy (detail %.1f, at most %.1f): text drawn there is hard to read",
                         what.c_str(), BoxText(box).c_str(), m.busy, kBandMaxBusy));
}

}  // namespace

void CheckLevelGrid(Checker& c) {
    Picture grid;
    if (!Read(c.Data("images/levels.png"), &grid)) return;  // the image check names it
    int innerW = kLevelCellWidth - 2 * kLevelCellInset, innerH = kLevelCellHeight - 2 * kLevelCellInset;
    std::map<std::string, Picture> thumbs;
    for (const std::string& name : c.layoutNames) {
        Picture p;
        if (Read(c.Data("layouts/" + name + ".png"), &p)) thumbs[name] = Shrink(p, innerW, innerH);
    }
    for (Int n = 1; n < kFirstLockedLevel; ++n) {
        auto start = FirstLayout(c, n);
        if (!start || !thumbs.count(start->first)) continue;  // the mission check names it
        int x = static_cast<int>((n - 1) % kLevelColumns) * kLevelCellWidth + kLevelCellInset;
        int y = static_cast<int>((n - 1) / kLevelColumns) * kLevelRowStep + kLevelCellInset;
        if (x + innerW > grid.width || y + innerH > grid.height) continue;  // the size check names it
        Picture cell = Crop(grid, x, y, innerW, innerH);
        std::string best;
        double bestDistance = 0;
        for (const auto& [name, thumb] : thumbs) {
            double d = MeanDifference(cell, thumb);
            if (best.empty() || d < bestDistance) {
                best = name;
                bestDistance = d;
            }
        }
        std::string script = Format("missions/%d.txt:%d", n, start->second);
        if (bestDistance > kLevelCellUnlike)
            c.Problem(c.Data("images/levels.png"), 1,
                      Format("cell %d shows none of the layouts, but %s starts the mission on '%s'", n, script.c_str(),
                             start->first.c_str()));
        else if (best != start->first)
            c.Problem(c.Data("images/levels.png"), 1,
                      Format("cell %d shows the layout '%s', but %s starts the mission on '%s'", n, best.c_str(),
                             script.c_str(), start->first.c_str()));
    }
}

void CheckPanelText(Checker& c) {
    AngelFont* font = checkedNormalFont;
    if (!font) return;  // the font check names it
    Int room = kPanelTextRight - kPanelTextX;
    std::set<std::string> said;
    auto fit = [&](const std::string& path, Int line, const String& text) {
        Int width = InkWidth(font, text);
        std::string problem = Format("side panel line '%s' is %d pixels wide in images/normalfont, the panel has %d",
                                     Narrow(text).c_str(), width, room);
        if (width > room && said.insert(path + problem).second) c.Problem(path, line, problem);
    };
    // The lines the battle writes about a unit of each row, and about each pilot.
    std::string vpath = c.Data("vehicles.csv"), ppath = c.Data("pilots.csv");
    std::vector<VehicleData*> rows;
    for (auto* node : *vehiclesByName) rows.push_back(node->Value());
    std::sort(rows.begin(), rows.end(), [](VehicleData* a, VehicleData* b) { return a->line < b->line; });
    for (VehicleData* v : rows)
        ForEachVehiclePanelLine(v, StartingHitPoints(v), [&](const String& text, Int) { fit(vpath, v->line, text); });
    for (auto* node : *pilotsById) {
        PilotData* p = node->Value();
        // A named pilot goes by its own name whatever it flies; an anonymous
        // one by its vehicle, and it may fly any: that name is the row's.
        bool anonymous = p->id <= kLastFactionPilotId;
        for (VehicleData* v : rows) {
            String name = UnitName(v, p);
            ForEachPilotPanelLine(p, name, [&](const String& text, Int) {
                if (anonymous && text == name) fit(vpath, v->line, text);
                else fit(ppath, p->line, text);
            });
            if (!anonymous) break;
        }
    }
}

void CheckTextBands(Checker& c) {
    for (const std::string& bg : FilesEndingIn(c.Data("backgrounds"), "_bg.png")) {
        Picture scenery;
        if (!Read(bg, &scenery) || scenery.width != kFrameWidth || scenery.height != kFrameHeight) continue;
        BandProblem(c, bg, "background", scenery, kDialogueBand);
        std::string stem = bg.substr(0, bg.size() - 7), name = bg.substr(bg.rfind('/') + 1);
        for (const char* layer : {"_mg.png", "_fg.png"}) {
            Picture over;
            if (!Read(stem + layer, &over) || over.width != scenery.width || over.height != scenery.height) break;
            LayOver(scenery, over);
            BandProblem(c, stem + layer, "drawn over " + name, scenery, kDialogueBand);
        }
    }
    for (const std::string& pic : FilesEndingIn(c.Data("layouts"), "bg.png")) {
        Picture backdrop;
        if (Read(pic, &backdrop) && backdrop.width >= kFrameWidth && backdrop.height >= kFrameHeight)
            BandProblem(c, pic, "combat backdrop", backdrop, kDialogueBand);
    }
    Picture side;
    if (Read(c.Data("images/sidebar.png"), &side) && side.width == kFrameWidth - kSidebarX &&
        side.height == kFrameHeight)
        BandProblem(c, c.Data("images/sidebar.png"), "bottom of the side bar", side, kSidebarBand);
}
