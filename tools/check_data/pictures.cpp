// Picture reading and the measures of the content rules (see pictures.h).
#include "tools/check_data/pictures.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

bool LoadPicture(const std::string& path, Picture* picture, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes every picture come out as RGBA whatever the file holds; the
    // decoder's buffer is copied and freed, so the Picture owns its bytes, and on failure it is
    // left untouched.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        *error = reason ? reason : "unknown reason";
        return false;
    }
    picture->width = w;
    picture->height = h;
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool PictureSize(const std::string& path, int* width, int* height) {
    int channels = 0;
    // Only the header is read, so this is cheaper than LoadPicture.
    return stbi_info(path.c_str(), width, height, &channels) != 0;
}

Picture Crop(const Picture& picture, int x, int y, int width, int height) {
    Picture part;
    part.width = width;
    part.height = height;
    part.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows are copied whole, width*4 bytes each, through At with no bounds check, so the caller
    // must keep the box inside.
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = picture.At(x, y + row);
        std::size_t bytes = static_cast<std::size_t>(width) * 4;
        std::copy(from, from + bytes, &part.rgba[static_cast<std::size_t>(row) * bytes]);
    }
    return part;
}

namespace {

/// The share of source pixel [s] that output pixel [d] covers, when
/// [from] pixels are shrunk to [to].
double Cover(int d, int s, int from, int to) {
    // Source pixel s spans [s, s+1) and output pixel d spans [d*scale, (d+1)*scale); the result is
    // their overlap. Shrinking 3 to 2 gives scale 1.5: d=0 takes all of s=0 and half of s=1, and
    // d=1 takes half of s=1 and all of s=2.
    double scale = static_cast<double>(from) / to;
    double lo = std::max(d * scale, static_cast<double>(s)), hi = std::min((d + 1) * scale, s + 1.0);
    return hi > lo ? hi - lo : 0.0;
}

}  // namespace

Picture Shrink(const Picture& picture, int width, int height) {
    // Rows first, then columns: each output pixel weighs the source pixels
    // by how much of them its area covers.
    std::vector<double> rows(static_cast<std::size_t>(picture.width) * height * 4, 0.0);
    double scaleY = static_cast<double>(picture.height) / height;
    for (int y = 0; y < height; ++y) {
        // The ceil can include a source pixel with no overlap, which the weight check skips.
        // Dividing by scaleY makes the weights sum to 1: the 3-to-2 case gives 2/3 and 1/3.
        int first = static_cast<int>(std::floor(y * scaleY));
        int last = std::min(picture.height - 1, static_cast<int>(std::ceil((y + 1) * scaleY)));
        for (int sy = first; sy <= last; ++sy) {
            double weight = Cover(y, sy, picture.height, height) / scaleY;
            if (weight <= 0) continue;
            for (int x = 0; x < picture.width; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    rows[(static_cast<std::size_t>(y) * picture.width + x) * 4 + ch] += weight * picture.At(x, sy)[ch];
        }
    }
    Picture out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    double scaleX = static_cast<double>(picture.width) / width;
    // The same weighting runs over the row-shrunk buffer; sums are clamped to 0-255 and rounded to
    // bytes.
    for (int x = 0; x < width; ++x) {
        int first = static_cast<int>(std::floor(x * scaleX));
        int last = std::min(picture.width - 1, static_cast<int>(std::ceil((x + 1) * scaleX)));
        for (int y = 0; y < height; ++y) {
            double sum[4] = {0, 0, 0, 0};
            for (int sx = first; sx <= last; ++sx) {
                double weight = Cover(x, sx, picture.width, width) / scaleX;
                const double* from = &rows[(static_cast<std::size_t>(y) * picture.width + sx) * 4];
                for (int ch = 0; ch < 4; ++ch) sum[ch] += weight * from[ch];
            }
            for (int ch = 0; ch < 4; ++ch)
                out.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + ch] =
                    static_cast<unsigned char>(std::lround(std::clamp(sum[ch], 0.0, 255.0)));
        }
    }
    return out;
}

// Straight-alpha "over": the result's alpha is a + b(1-a), and each colour is weighted by its
// share. Half-transparent white over opaque black gives (255*0.5)/1 = 127.5, which lround makes
// 128. Where both are clear, the colour becomes 0; only the pixels both buffers hold are touched.
void LayOver(Picture& under, const Picture& over) {
    for (std::size_t i = 0; i + 3 < under.rgba.size() && i + 3 < over.rgba.size(); i += 4) {
        double a = over.rgba[i + 3] / 255.0, b = under.rgba[i + 3] / 255.0;
        double out = a + b * (1 - a);
        for (int ch = 0; ch < 3; ++ch) {
            double mixed = out > 0 ? (over.rgba[i + ch] * a + under.rgba[i + ch] * b * (1 - a)) / out : 0.0;
            under.rgba[i + ch] = static_cast<unsigned char>(std::lround(mixed));
        }
        under.rgba[i + 3] = static_cast<unsigned char>(std::lround(out * 255));
    }
}

// Alpha is ignored; n/4*3 is the number of colour channels compared, and an empty picture gives 0.
double MeanDifference(const Picture& a, const Picture& b) {
    double total = 0;
    std::size_t n = std::min(a.rgba.size(), b.rgba.size());
    for (std::size_t i = 0; i < n; i += 4)
        for (int ch = 0; ch < 3; ++ch) total += std::abs(static_cast<int>(a.rgba[i + ch]) - b.rgba[i + ch]);
    return n ? total / (n / 4 * 3.0) : 0.0;
}

namespace {

/// Relative luminance of an sRGB colour, as contrast ratios are defined on it.
double Luminance(int r, int g, int b) {
    auto lin = [](int c) {
        double v = c / 255.0;
        // Turns an sRGB byte into linear light before the channels are weighted.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

}  // namespace

BandMeasures MeasureBand(const Picture& picture, Box box, double percentile, int block) {
    int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // The bright end per channel: the level that the given share of the
    // box's pixels does not exceed.
    long histogram[3][256] = {};
    std::vector<int> luma(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = picture.At(box.x0 + x, box.y0 + y);
            for (int ch = 0; ch < 3; ++ch) ++histogram[ch][p[ch]];
            // The fixed-point weights sum to 65536 and 0x8000 rounds the shift, so white stays
            // 255.
            luma[static_cast<std::size_t>(y) * w + x] = (p[0] * 19595 + p[1] * 38470 + p[2] * 7471 + 0x8000) >> 16;
        }
    int level[3] = {255, 255, 255};
    for (int ch = 0; ch < 3; ++ch) {
        long seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += histogram[ch][v];
            // The first level at or below which the share of pixels lies: with 100 pixels and 0.9,
            // the first v with at least 90 pixels at or below it. If the share is never reached,
            // the level stays 255.
            if (seen >= percentile * w * h) {
                level[ch] = v;
                break;
            }
        }
    }
    // (1.0+0.05)/(L+0.05) is white's contrast against that level: 1 for white, 21 for black.
    BandMeasures m{1.05 / (Luminance(level[0], level[1], level[2]) + 0.05), 0.0};
    double spreads = 0;
    int blocks = 0;
    // Only whole blocks are measured, so leftover edge pixels are ignored. busy is the mean of the
    // blocks' standard deviations, or 0 when no block fits.
    for (int by = 0; by + block <= h; by += block)
        for (int bx = 0; bx + block <= w; bx += block) {
            double sum = 0, squares = 0;
            for (int j = 0; j < block; ++j)
                for (int i = 0; i < block; ++i) sum += luma[static_cast<std::size_t>(by + j) * w + bx + i];
            double mean = sum / (block * block);
            for (int j = 0; j < block; ++j)
                for (int i = 0; i < block; ++i) {
                    double d = luma[static_cast<std::size_t>(by + j) * w + bx + i] - mean;
                    squares += d * d;
                }
            spreads += std::sqrt(squares / (block * block));
            ++blocks;
        }
    m.busy = blocks ? spreads / blocks : 0.0;
    return m;
}
