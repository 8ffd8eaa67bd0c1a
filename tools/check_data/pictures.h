// Pictures as the content rules look at them: RGBA pixels read with the
// image decoder the game uses, cut, shrunk, laid over one another, and the
// measures the rules take of them (likeness, contrast, busy-ness).
#pragma once

#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    /// Four bytes per pixel, row by row from the top left.
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Reads the picture at [path]; false with the decoder's reason in [error].
bool LoadPicture(const std::string& path, Picture* picture, std::string* error);
/// The size of the picture at [path] without decoding it; false when it is none.
bool PictureSize(const std::string& path, int* width, int* height);
/// The [width] x [height] part of [picture] from ([x], [y]); it must lie inside.
Picture Crop(const Picture& picture, int x, int y, int width, int height);
/// [picture] shrunk to [width] x [height], each pixel the mean of the area it covers.
Picture Shrink(const Picture& picture, int width, int height);
/// Lays [over] on [under] by its alpha; both of one size.
void LayOver(Picture& under, const Picture& over);
/// Mean absolute difference per colour channel (0-255) of two pictures of one size.
double MeanDifference(const Picture& a, const Picture& b);

/// A box of a picture: left, top, right and bottom (exclusive).
struct Box {
    int x0, y0, x1, y1;
};
/// How white text reads on a box of a picture.
struct BandMeasures {
    /// Contrast ratio of white against the bright end of the box.
    double contrast;
    /// Mean spread of the luma in small blocks: how much detail there is.
    double busy;
};
/// The measures of [box] of [picture]; [percentile] picks the bright end
/// and [block] is the side of the blocks the detail is measured in.
BandMeasures MeasureBand(const Picture& picture, Box box, double percentile, int block);
