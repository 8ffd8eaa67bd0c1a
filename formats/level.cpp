// Level files are edited by hand as well as by the editor, so everything read
// from one is checked before it sizes an allocation or indexes a grid: bad
// parts are reported with the file's path and replaced by defaults.
#include "formats/level.h"

#include <cstdio>

#include "framework/data_warning.h"
#include "host/files.h"

const char* const kLevelLayoutFolder = "../../../../gravenhull.data/layouts/";
// Save writes here, but Load reads from kLevelLayoutFolder. A saved level is read back only once
// it sits among the layouts.
const char* const kLevelSaveFolder = "../../../../gravenhull.data/levels/";

namespace {

/// [value] limited to [low, high], with a line naming the file when it was not.
Int CheckedSize(Int value, Int low, Int high, Int fallback, const String& source, const char* what) {
    // The range is inclusive at both ends. For example, width 600 against high 512 prints a line
    // and gives the fallback 32, and 512 itself is kept.
    if (value >= low && value <= high) return value;
    Print(String("Level file '") + source + String("': ") + String(what) + String(" ") + String(value) +
          String(" is out of range, using ") + String(fallback));
    return fallback;
}


}  // namespace

// ---- layer -------------------------------------------------------------

TileEditorLayer::TileEditorLayer(Int width, Int height, const String& text) : width(width), height(height) {
    // Cells are read from a comma-separated list. Each cell is written followed by a comma, so a
    // full list splits into more pieces than there are cells, and the loop below never reaches the
    // extra piece.
    Array<String> numbers = text.Split(String(","));
    // Init allocates the zeroed grid first. Cells that the text does not reach stay 0.
    Init(width, height);
    Int count = numbers.Length();
    Int i = 0;
    // Cells fill column first. For example, width 2, height 2 and "1,2,3,4," give data[0] = 1,2
    // and data[1] = 3,4. Extra numbers beyond width × height are ignored.
    for (Int x = 0; x < width && i < count; ++x) {
        Array<Int> column = data[x];
        for (Int y = 0; y < height && i < count; ++y) column[y] = numbers[i++].ToInt();
    }
}

Int TileEditorLayer::Init(Int width, Int height) {
    this->width = width;
    this->height = height;
    Array<Array<Int>> grid(width);
    // Each column holds height cells, matching the data[x][y] indexing used everywhere.
    for (Int x = 0; x < width; ++x) grid[x] = Array<Int>(height);
    data = grid;
    return 0;
}

String TileEditorLayer::ToString() {
    StringBuilder out;
    char digits[16];
    // Cells are written column by column, each followed by a comma, which is exactly the order and
    // form the constructor reads.
    for (Int x = 0; x < width; ++x) {
        Array<Int> column = data[x];
        for (Int y = 0; y < height; ++y) {
            int n = std::snprintf(digits, sizeof digits, "%i,", column[y]);
            for (int k = 0; k < n; ++k) out.AppendChar(digits[k]);
        }
    }
    return out.ToString();
}

// ---- level -------------------------------------------------------------

TileEditorLevel::TileEditorLevel() : layers(new IntMap<TileEditorLayer*>()) {}

Int TileEditorLevel::MakeBlank() {
    // A new map drops any layers from an earlier load. The single layer 0 takes the current width
    // and height.
    layers = new IntMap<TileEditorLayer*>();
    layers->Set(0, new TileEditorLayer(width, height, String()));
    return 0;
}

Int TileEditorLevel::Load(const String& layoutName) {
    String path = String(kLevelLayoutFolder) + layoutName + String(".json");
    String text = files::LoadString(path);
    // A missing file has been named by the reader; an empty one would pass
    // for a blank level without a word.
    if (text.Length() == 0) {
        if (files::Exists(path)) Print(String("Level file '") + path + String("' is empty; using a blank level"));
    }
    // ReadLayout must run before LoadTileset, because the tileset name and tile sizes come from
    // the file.
    Bool fromFile = ReadLayout(text, path);
    LoadTileset();
    // For a blank level the cell check and the picture loading are skipped.
    if (!fromFile) return 0;
    CheckCells(String("Level file '") + path + String("'"));
    layoutImage = LoadSharedImage(String("layouts/") + layoutName + String(".png"), 1, 0);
    backgroundImage = LoadSharedImage(String("layouts/") + layoutName + String("bg.png"), 1, 0);
    return 0;
}

Bool TileEditorLevel::ReadLayout(const String& text, const String& source) {
    if (text.Length() == 0) {
        MakeBlank();
        return false;
    }
    JSONDataItem* item = ReadJSON(text);
    // ReadJSON never gives null, so reading dataType is always possible. Parse errors and array
    // roots both fall into this branch.
    if (item->dataType != JSON_OBJECT) {
        Print(String("Level file '") + source + String("' does not hold a JSON object; using a blank level"));
        MakeBlank();
        return false;
    }
    JSONObject* root = static_cast<JSONObject*>(item);
    name = root->GetItem("name", "newlevel");
    // A wrong type ends up here too. "width":"wide" makes GetItem give -1, which is out of range,
    // so 32 is used with a message. The upper bound of kMaxLevelSide caps each layer's grid.
    width = CheckedSize(root->GetItem("width", 32), 0, kMaxLevelSide, 32, source, "width");
    height = CheckedSize(root->GetItem("height", 32), 0, kMaxLevelSide, 32, source, "height");
    tileset = root->GetItem("tileset", "tiles.png");
    // Cell sizes divide pixel positions and the tileset's size.
    tileHeight = CheckedSize(root->GetItem("tileheight", 32), 1, 65536, 32, source, "tileheight");
    tileWidth = CheckedSize(root->GetItem("tilewidth", 32), 1, 65536, 32, source, "tilewidth");

    JSONDataItem* layersItem = root->GetItem("layers");
    // A file without layers still counts as a level. Load therefore checks cells and loads the
    // pictures for it.
    if (!layersItem || layersItem->dataType != JSON_OBJECT) {
        Print(String("Level file '") + source + String("' has no \"layers\" object; using a blank layer 0"));
        MakeBlank();
        return true;
    }
    JSONObject* layersObject = static_cast<JSONObject*>(layersItem);
    layers = new IntMap<TileEditorLayer*>();
    Int kept = 0;
    Bool reported = false;
    for (auto* member : *layersObject->values) {
        // Layer keys become numbers through ToInt, so two different keys that convert to the same
        // number name one layer.
        Int number = member->key.ToInt();
        // Only new layer numbers count toward kMaxLevelLayers. A repeated number replaces the
        // earlier layer without using up the limit.
        if (!layers->Contains(number)) {
            // Once 16 numbers are kept, later new numbers are skipped. The message appears once
            // and names the first skipped key.
            if (kept == kMaxLevelLayers) {
                if (!reported)
                    Print(String("Level file '") + source + String("' has more than ") + String(kMaxLevelLayers) +
                          String(" layers; ignoring the rest from layer ") + member->key);
                reported = true;
                continue;
            }
            ++kept;
        }
        // The member's text form is used, so a layer given as the number 7 reads as the one-cell
        // text "7".
        String cells = layersObject->GetItem(member->key, "");
        // Every layer takes the level's checked width and height, whatever length the text has.
        layers->Set(number, new TileEditorLayer(width, height, cells));
    }
    return true;
}

Int TileEditorLevel::LoadTileset() {
    // Both are reset first, so a failed load leaves no frames from an earlier tileset.
    tileCount = 0;
    tilesetImage = nullptr;
    Image* probe = LoadSharedImage(String("tilesets/") + tileset, 1, 0);
    if (!probe) return 0;
    // Whole tiles per row times whole rows. For example, a 256 × 96 image with 32 × 32 tiles gives
    // 8 × 3 = 24. An image narrower or shorter than one tile gives 0, and tilesetImage stays null.
    tileCount = (probe->Width() / tileWidth) * (probe->Height() / tileHeight);
    // Frames are cut row by row from the top left; they all fit by construction.
    if (tileCount > 0) tilesetImage = probe->GrabImage(0, 0, tileWidth, tileHeight, tileCount, 0);
    return 0;
}

Int TileEditorLevel::CheckCells(const String& file) {
    String sheet = String("tilesets/") + tileset;
    // A null tilesetImage means the sheet either failed to load or holds no whole tile. Loading
    // the probe again tells these two cases apart.
    if (!tilesetImage) {
        // A missing picture has been named by the image loader.
        if (Image* probe = LoadSharedImage(sheet, 1, 0))
            DataWarning(file, 0, "tileset",
                        String("the tileset ") + sheet + String(" is ") + String(probe->Width()) + String(" x ") +
                            String(probe->Height()) + String(", smaller than one tile of ") + String(tileWidth) +
                            String(" x ") + String(tileHeight) + String("; no cell is drawn"));
        return 0;
    }
    // tileCount is passed as the highest valid tile number.
    return NameCellsBeyond(file, tileCount);
}

Int TileEditorLevel::NameCellsBeyond(const String& file, Int tiles) {
    String sheet = String("tilesets/") + tileset;
    Int outside = 0, firstLayer = 0, firstX = 0, firstY = 0, firstValue = 0;
    for (auto* node : *layers) {
        TileEditorLayer* layer = node->Value();
        for (Int x = 0; x < layer->width; ++x) {
            Array<Int> column = layer->data[x];
            for (Int y = 0; y < layer->height; ++y) {
                Int v = column[y];
                // Valid values run from 0 to tiles inclusive, with 0 meaning empty. Negative
                // values count as outside too.
                if (v >= 0 && v <= tiles) continue;
                // Every outside cell is counted, but only the first is located. "First" follows
                // ascending layer number, then column, then row.
                if (outside++ == 0) {
                    firstLayer = node->key;
                    firstX = x;
                    firstY = y;
                    firstValue = v;
                }
            }
        }
    }
    // One warning covers all such cells. For example, with 24 tiles and one cell holding 30, it
    // names that cell and says it is drawn empty.
    if (outside > 0)
        DataWarning(file, 0, "cells",
                    String("layer ") + String(firstLayer) + String(" cell (") + String(firstX) + String(", ") +
                        String(firstY) + String(") holds ") + String(firstValue) + String(", but ") + sheet +
                        String(" has tiles 1 to ") + String(tiles) + String(" (0 is empty); ") +
                        (outside == 1 ? String("that cell is")
                                      : String("the ") + String(outside) + String(" such cells are")) +
                        String(" drawn empty"));
    return 0;
}

TileEditorLayer* TileEditorLevel::FindLayer(Int layer) {
    return layers->Get(layer);
}

Int TileEditorLevel::GetTile(Int layer, Int x, Int y) {
    TileEditorLayer* l = FindLayer(layer);
    // Both the level's size and the layer's own size are checked. An unknown layer or an outside
    // cell reads as 0, the same as an empty cell.
    if (!l || x < 0 || y < 0 || x > width - 1 || y > height - 1) return 0;
    if (x >= l->width || y >= l->height) return 0;
    return l->data[x][y];
}

Int TileEditorLevel::SetTile(Int layer, Int x, Int y, Int value) {
    TileEditorLayer* l = FindLayer(layer);
    // Writes to an unknown layer or outside the map are dropped silently, and the result is 0
    // either way.
    if (!l || x < 0 || y < 0 || x > width - 1 || y > height - 1) return 0;
    if (x >= l->width || y >= l->height) return 0;
    l->data[x][y] = value;
    return 0;
}

Array<Array<Bool>> TileEditorLevel::GetCollisionMap() {
    Array<Array<Bool>> map(width);
    for (Int x = 0; x < width; ++x) {
        Array<Bool> column(height);
        for (Int y = 0; y < height; ++y) {
            // GetTile is used, so a level without layer 0 has no blocking cells.
            Int v = GetTile(0, x, y);
            // Tile values 10 to 19 inclusive block movement.
            column[y] = v >= 10 && v <= 19;
        }
        map[x] = column;
    }
    return map;
}

Array<Int> TileEditorLevel::PixelToTile(Float x, Float y) {
    Array<Int> cell(2);
    // For example, x = 70 with tileWidth 32 gives 2.1875 before FloatToInt.
    cell[0] = FloatToInt(x / static_cast<Float>(tileWidth));
    cell[1] = FloatToInt(y / static_cast<Float>(tileHeight));
    return cell;
}

String TileEditorLevel::ToJSONText() {
    JSONObject* root = new JSONObject();
    root->AddPrim("name", name);
    root->AddPrim("width", width);
    root->AddPrim("height", height);
    root->AddPrim("tileset", tileset);
    root->AddPrim("tileheight", tileHeight);
    root->AddPrim("tilewidth", tileWidth);
    JSONObject* layersObject = new JSONObject();
    root->AddItem("layers", layersObject);
    // Layer numbers become decimal keys, and grids become layer strings. This is the shape
    // ReadLayout reads back, keeping the same sizes and tileset.
    for (auto* node : *layers) layersObject->AddPrim(String(node->key), node->Value()->ToString());
    return root->ToJSONString();
}

Int TileEditorLevel::Save(const String& fileName) {
    // The result is SaveString's code, passed back unchanged.
    return files::SaveString(ToJSONText(), String(kLevelSaveFolder) + fileName + String(".json"));
}
