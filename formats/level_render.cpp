// The drawing of a level: every layer's cells as frames of the tileset. The
// level's data, loading and saving live in level.cpp.
#include "formats/level.h"
#include "framework/graphics.h"

Int TileEditorLevel::Draw(Float x, Float y) {
    Image* image = tilesetImage;
    if (!image) return 0;
    for (auto* node : *layers) {
        TileEditorLayer* layer = node->Value();
        for (Int cx = 0; cx < layer->width; ++cx) {
            Array<Int> column = layer->data[cx];
            for (Int cy = 0; cy < layer->height; ++cy) {
                Int v = column[cy];
                if (v < 1 || v > tileCount) continue;
                DrawImage(image, x + static_cast<Float>(cx * tileWidth), y + static_cast<Float>(cy * tileHeight), v - 1);
            }
        }
    }
    return 0;
}
