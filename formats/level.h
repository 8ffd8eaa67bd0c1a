// The battlefield map written by the tile editor: numbered layers of cells,
// each cell a tileset frame number, loaded from and saved to JSON level
// files (jsondata), drawn with the graphics module, and asked which cells
// block movement.
#pragma once

#include "formats/jsondata.h"
#include "framework/image.h"
#include "runtime/runtime.h"

/// Where layouts are read from, relative to the working directory.
extern const char* const kLevelLayoutFolder;
/// Where the editor saves levels, relative to the working directory.
extern const char* const kLevelSaveFolder;
/// Largest width or height in cells a level file may ask for. With the
/// layer limit this bounds what a short hand-edited file can make the loader
/// allocate (16 layers of 512 x 512 cells).
constexpr Int kMaxLevelSide = 512;
/// Most layers a level keeps; a file with more is cut short.
constexpr Int kMaxLevelLayers = 16;

/// One layer's grid of cells, indexed column first: data[x][y].
class TileEditorLayer : public Object {
public:
    /// Size in cells, always the level's.
    Int width = 0, height = 0;
    /// width columns of height cells.
    Array<Array<Int>> data;

    /// A layer of the given size filled from a layer string: every cell as a
    /// number followed by a comma, column by column. Missing cells stay 0.
    TileEditorLayer(Int width, Int height, const String& text);

    /// Replaces the grid by zeros of the given size.
    virtual Int Init(Int width, Int height);
    /// The layer string of the grid.
    virtual String ToString();

    void Mark() override {
        Object::Mark();
        gc_mark(data);
    }
};

/// The battlefield: its size, layers, tileset and optional pictures.
class TileEditorLevel : public Object {
public:
    /// Cells across and down.
    Int width = 20, height = 15;
    /// The layers by number, enumerated in ascending order.
    Ref<IntMap<TileEditorLayer*>> layers;
    /// File name of the tileset image in the data folder's "tilesets/".
    String tileset = String("tiles.png");
    /// Pixel size of one cell and one tileset frame.
    Int tileWidth = 32, tileHeight = 32;
    /// Frames in the tileset image.
    Int tileCount = 0;
    /// The tileset cut into tileCount frames; null when it could not be loaded.
    Ref<Image> tilesetImage;
    /// The level's name as stored in its file.
    String name;
    /// Optional picture of the whole map.
    Ref<Image> layoutImage;
    /// Optional backdrop for the combat close-up.
    Ref<Image> backgroundImage;

    TileEditorLevel();

    /// Fills the level from the layout file [layoutName] and loads its
    /// pictures. A missing or unreadable file gives a blank level.
    Int Load(const String& layoutName);
    /// The data side of Load: fills sizes, names and layers from the text of
    /// a level file; [source] names the file in messages. Returns true when
    /// the text held a level, false when a blank level was made instead.
    Bool ReadLayout(const String& text, const String& source);

    /// Loads the tileset image and cuts it into frames of the cell size.
    virtual Int LoadTileset();
    /// The cell's value; 0 for an unknown layer or a cell outside the map.
    virtual Int GetTile(Int layer, Int x, Int y);
    /// width columns of height flags: true where layer 0 holds 10 to 19.
    virtual Array<Array<Bool>> GetCollisionMap();
    /// Writes the level file [fileName] into the save folder; the result of
    /// SaveString (0 saved, -1 not created, -2 write failed).
    virtual Int Save(const String& fileName);
    /// The cell (column, row) under a pixel position.
    virtual Array<Int> PixelToTile(Float x, Float y);
    /// Stores a cell's value where GetTile would read one; never adds a layer.
    virtual Int SetTile(Int layer, Int x, Int y, Int value);
    /// Draws every layer with the map's top-left corner at (x, y).
    virtual Int Draw(Float x, Float y);

    /// The level as the text of a level file.
    String ToJSONText();

    /// Names, against [file], the cells that no tile of a tileset of
    /// [tiles] tiles stands for: the drawing leaves them empty.
    Int NameCellsBeyond(const String& file, Int tiles);

    void Mark() override {
        Object::Mark();
        gc_mark(layers);
        gc_mark(tilesetImage);
        gc_mark(layoutImage);
        gc_mark(backgroundImage);
    }

private:
    TileEditorLayer* FindLayer(Int layer);
    /// Names, against [file], a tileset too small for one tile and the
    /// cells no tile of it stands for: the drawing leaves them empty.
    Int CheckCells(const String& file);
    Int MakeBlank();
};
