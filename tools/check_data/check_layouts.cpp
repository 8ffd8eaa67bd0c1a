// The layout files, read by the game's own level reader, then held against
// the battle: a field of the battle's size in cells of its size, a tileset
// that exists and has the tiles the cells name, the arcade squad's cells
// free, edges where enemies can arrive, and pictures large enough.
#include "formats/jsondata.h"
#include "formats/level.h"
#include "framework/data_warning.h"
#include "game/arcade.h"
#include "game/editor.h"
#include "game/field.h"
#include "game/game.h"
#include "tools/check_data/checker.h"
#include "tools/check_data/pictures.h"

namespace {

/// Edge cells that must stay free for arriving enemies, as a share of all.
constexpr double kEdgeFreeShare = 0.75;

/// The layers of a level file as written: the game fills short layers with
/// empty cells and drops what is too many, without a word.
void CheckLayerText(Checker& c, const std::string& path, const String& text, Int cellCount) {
    JSONDataItem* root = nullptr;
    c.GameSays([&] { root = ReadJSON(text); }, false);
    if (!root || root->dataType != JSON_OBJECT) return;
    JSONDataItem* layers = static_cast<JSONObject*>(root)->GetItem(String("layers"));
    if (!layers || layers->dataType != JSON_OBJECT) return;
    JSONObject* object = static_cast<JSONObject*>(layers);
    if (!object->values->Contains(String("0"))) c.Problem(path, 1, "no layer \"0\" in \"layers\"");
    for (auto* member : *object->values) {
        std::string key = Narrow(member->key);
        JSONDataItem* item = member->Value();
        if (!item || item->dataType != JSON_STRING) {
            c.Problem(path, 1, "layer " + key + " is not a string of cells");
            continue;
        }
        Array<String> cells = object->GetItem(member->key, "").Split(String(","));
        Int count = cells.Length();
        if (count > 0 && cells[count - 1].Length() == 0) --count;
        if (count != cellCount)
            c.Problem(path, 1, Format("layer %s has %d cells, expected %d", key.c_str(), count, cellCount));
        for (Int i = 0; i < count; ++i)
            if (!IsWholeNumber(cells[i])) {
                c.Problem(path, 1, "layer " + key + ": cell " + Narrow(Quoted(cells[i])) + " is not a whole number");
                break;
            }
    }
}

void CheckCells(Checker& c, const std::string& path, const std::string& name, TileEditorLevel* level) {
    // The game cuts its tileset into tiles of the level's size; cells that
    // none of them stands for it names, and draws empty.
    int width = 0, height = 0;
    if (PictureSize(c.Data("tilesets/" + Narrow(level->tileset)), &width, &height)) {
        Int tiles = (width / level->tileWidth) * (height / level->tileHeight);
        c.GameSays([&] { level->NameCellsBeyond(String("Level file '") + String(path.c_str()) + String("'"), tiles); });
    }
    Array<Array<Bool>> blocked = level->GetCollisionMap();
    auto isBlocked = [&](Int x, Int y) { return static_cast<bool>(blocked[x][y]); };
    std::set<std::pair<int, int>>& cells = c.blockedCells[name];
    for (Int x = 0; x < kFieldColumns; ++x)
        for (Int y = 0; y < kFieldRows; ++y)
            if (isBlocked(x, y)) cells.insert({x, y});
    if (name == kArcadeLayout)
        for (const ArcadeSquadMember& m : kArcadeSquad)
            if (isBlocked(m.x, m.y))
                c.Problem(path, 1,
                          Format("cell (%d, %d), where the squad's %s starts, is blocked", m.x, m.y, m.vehicle));
    // Arcade enemies and reinforcements arrive on the edges of the field.
    int edge = 0, free = 0;
    bool sideFree[4] = {false, false, false, false};  // top, bottom, left, right
    for (Int x = 0; x < kFieldColumns; ++x)
        for (Int y = 0; y < kFieldRows; ++y) {
            bool onSide[4] = {y == 0, y == kFieldRows - 1, x == 0, x == kFieldColumns - 1};
            if (!(onSide[0] || onSide[1] || onSide[2] || onSide[3])) continue;
            ++edge;
            if (isBlocked(x, y)) continue;
            ++free;
            for (int s = 0; s < 4; ++s) sideFree[s] = sideFree[s] || onSide[s];
        }
    if (free < kEdgeFreeShare * edge)
        c.Problem(path, 1, Format("only %d of %d edge cells are free; enemies arrive along the edges", free, edge));
    const char* sides[4] = {"top", "bottom", "left", "right"};
    for (int s = 0; s < 4; ++s)
        if (!sideFree[s]) c.Problem(path, 1, Format("the whole %s edge is blocked", sides[s]));
}

void CheckPictures(Checker& c, const std::string& name) {
    struct Wanted {
        const char* suffix;
        int width, height;
    };
    for (Wanted w : {Wanted{".png", kFieldColumns * kCellSize, kFieldRows * kCellSize}, Wanted{"bg.png", 800, 480}}) {
        std::string pic = c.Data("layouts/" + name + w.suffix);
        if (!IsFile(pic)) continue;
        Picture p;
        std::string error;
        if (!LoadPicture(pic, &p, &error)) {
            c.Problem(pic, 1, "not a readable image (" + error + ")");
            continue;
        }
        ++c.images;
        if (p.width < w.width || p.height < w.height)
            c.Problem(pic, 1, Format("is %d x %d, smaller than %d x %d", p.width, p.height, w.width, w.height));
    }
}

void CheckLayout(Checker& c, const std::string& path, const std::string& name) {
    std::optional<String> text = c.ReadText(path);
    if (!text) return;
    if (text->Trim().Length() == 0) {
        // The battle would fight on a blank level.
        c.Problem(path, 1, "empty: the game uses a blank level");
        return;
    }
    TileEditorLevel* level = new TileEditorLevel();
    bool fromFile = false;
    c.GameSays([&] { fromFile = level->ReadLayout(*text, String(path.c_str())); });
    if (!fromFile) return;
    c.GameSays([&] { NameBattlefieldMisfits(level, String(path.c_str())); });
    if (level->width != kFieldColumns || level->height != kFieldRows) {
        // A larger map the battle cuts to the field without a word.
        if (level->width >= kFieldColumns && level->height >= kFieldRows)
            c.Problem(path, 1, Format("field is %d x %d, the battle plays only its first %d x %d cells",
                                      level->width, level->height, kFieldColumns, kFieldRows));
        return;
    }
    if (!IsFile(c.Data("tilesets/" + Narrow(level->tileset))))
        c.Problem(path, 1, "tileset '" + Narrow(level->tileset) + "' not found in " + c.Data("tilesets"));
    CheckLayerText(c, path, *text, level->width * level->height);
    CheckCells(c, path, name, level);
    CheckPictures(c, name);
}

}  // namespace

void CheckLayouts(Checker& c) {
    for (const std::string& path : FilesEndingIn(c.LayoutsDir(), ".json")) {
        std::string file = path.substr(path.rfind('/') + 1);
        std::string name = file.substr(0, file.size() - 5);
        c.layoutNames.insert(name);
        ++c.layouts;
        CheckLayout(c, path, name);
    }
    for (const char* need : {kArcadeLayout, kEditorLayout})
        if (!c.layoutNames.count(need))
            c.Problem(c.LayoutsDir() + "/" + need + ".json", 1,
                      std::string("missing: the ") + (need == kArcadeLayout ? "arcade battle" : "editor") +
                          " opens this layout");
}
