// The drawing device's savings (see graphics.h): before the kept batches
// are drawn, quads that later opaque quads hide, or that lie outside the
// clip, are left out, and pictures on whole pixels that are mostly covered
// are cut down to the pieces that show. None of this changes a pixel;
// GRAVENHULL_DRAW_AS_ISSUED=1 turns it off, and the savings test compares
// the two frames to the bit.
#include "host/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool whole(Float v) { return std::isfinite(v) && v == std::floor(v); }

/// A pixel box, top-left origin, right and bottom edges outside.
struct Box {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    Box Clip(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

constexpr int kMaxPieces = 64;

// What the union of [covers] leaves of [box]: cuts away one cover after
// another and puts the rest, in at most kMaxPieces boxes, in [pieces] and
// its number in [count]. Gives up (false) when the rest falls into too many
// pieces to be worth following.
bool uncovered(const Box& box, const std::vector<Box>& covers, Box* pieces, int* count) {
    Box next[kMaxPieces];
    *count = 1;
    pieces[0] = box;
    for (auto c = covers.rbegin(); c != covers.rend() && *count > 0; ++c) {
        int n = 0;
        for (int i = 0; i < *count; ++i) {
            const Box& p = pieces[i];
            Box in = p.Clip(*c);
            if (in.Empty()) {
                if (n == kMaxPieces) return false;
                next[n++] = p;
                continue;
            }
            // Up to four pieces of p around the part the cover takes.
            Box around[4] = {{p.x0, p.y0, p.x1, in.y0},
                             {p.x0, in.y1, p.x1, p.y1},
                             {p.x0, in.y0, in.x0, in.y1},
                             {in.x1, in.y0, p.x1, in.y1}};
            for (const Box& a : around) {
                if (a.Empty()) continue;
                if (n == kMaxPieces) return false;
                next[n++] = a;
            }
        }
        std::copy(next, next + n, pieces);
        *count = n;
    }
    return true;
}

int area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

/// The pixels a quad can touch: every pixel whose centre lies in its bounding box.
bool quad_box(const vivaVertex* v, Box* box) {
    Float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    // Far outside any window, or not a number: no claim is made.
    constexpr Float kFar = 1 << 24;
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar)) return false;
    *box = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
            static_cast<int>(std::ceil(y1))};
    return true;
}

/// Whether the quad fills exactly the pixels of its box: an axis-aligned
/// rectangle with whole-pixel corners, drawn as the triangles 0-1-2 and 0-2-3.
bool fills_box(const vivaVertex* v, const Box& box) {
    for (int i = 0; i < 4; ++i) {
        if (!whole(v[i].x) || !whole(v[i].y)) return false;
        bool xEdge = v[i].x == box.x0 || v[i].x == box.x1, yEdge = v[i].y == box.y0 || v[i].y == box.y1;
        if (!xEdge || !yEdge) return false;
    }
    // Corners 0 and 2 opposite, 1 and 3 the other two.
    return v[0].x != v[2].x && v[0].y != v[2].y && v[1].x != v[3].x && v[1].y != v[3].y &&
           (v[1].x != v[0].x || v[1].y != v[0].y) && (v[1].x != v[2].x || v[1].y != v[2].y);
}

/// The texture coordinates a quad that fills its box would have at any x
/// and y if they followed the axes alone, from its opposite corners 0 and 2
/// (fills_box), which span both axes.
struct AxisTexture {
    Float x0, u0, du, y0, v0, dv;
    Float U(Float x) const { return u0 + (x - x0) * du; }
    Float V(Float y) const { return v0 + (y - y0) * dv; }
};

AxisTexture axis_texture(const vivaVertex* v) {
    return {v[0].x, v[0].u, (v[2].u - v[0].u) / (v[2].x - v[0].x),
            v[0].y, v[0].v, (v[2].v - v[0].v) / (v[2].y - v[0].y)};
}

/// Whether the quad's texture coordinates do follow x and y alone, as on
/// whole pixels at scale 1 (a quad whose texture turns with it, u following
/// y, does not), with one colour at every corner: then any piece of its box
/// can be drawn on its own with the texels it had.
bool texture_follows_axes(const vivaVertex* v) {
    AxisTexture t = axis_texture(v);
    // The other corners agree with corners 0 and 2 to rounding.
    constexpr Float kSlack = 1e-5f;
    for (int i = 0; i < 4; ++i)
        if (v[i].colour != v[0].colour || !(std::fabs(v[i].u - t.U(v[i].x)) <= kSlack) ||
            !(std::fabs(v[i].v - t.V(v[i].y)) <= kSlack))
            return false;
    return true;
}

/// The quad cut down to [piece] of its box, with the texture coordinates its
/// own pixels there have; the corners run round the piece as Put lays out a
/// rectangle. Only for a quad that fills its box and passes
/// texture_follows_axes.
void cut_quad(const vivaVertex* v, const Box& piece, vivaVertex* out) {
    AxisTexture t = axis_texture(v);
    const Float xs[4] = {Float(piece.x0), Float(piece.x1), Float(piece.x1), Float(piece.x0)};
    const Float ys[4] = {Float(piece.y0), Float(piece.y0), Float(piece.y1), Float(piece.y1)};
    for (int i = 0; i < 4; ++i) out[i] = {xs[i], ys[i], t.U(xs[i]), t.V(ys[i]), v[0].colour};
}

/// What becomes of a kept quad: drawn whole, left out, or drawn as the
/// pieces of it that later opaque quads leave visible.
enum QuadFate : std::uint8_t { kWhole, kHidden, kCut };

/// The pieces of a cut quad.
struct Cut {
    int count;
    Box pieces[4];
};

/// Opaque quads followed at most, the latest first.
constexpr std::size_t kMaxCovers = 64;

/// The fate of quad [v] ([opaque] and on [wholePixel]s at scale 1 as its
/// flags say) under the opaque quads drawn after it ([covers]), inside
/// [clip]; a cut quad's pieces go to [cut] when no more than [room] extra
/// quads fit its batch. A quad that shows and hides what lies under it joins
/// [covers] for the quads drawn before it, unless blending is [additive].
QuadFate quad_fate(const vivaVertex* v, bool opaque, bool wholePixel, bool additive, const Box& clip, Int room,
                   std::vector<Box>& covers, Cut* cut) {
    Box box;
    if (!quad_box(v, &box)) return kWhole;
    Box visible = box.Clip(clip);
    Box pieces[kMaxPieces];
    int count = 0;
    bool cuttable = !visible.Empty() && uncovered(visible, covers, pieces, &count);
    if (visible.Empty() || (cuttable && count == 0)) return kHidden;
    QuadFate fate = kWhole;
    // A picture on whole pixels at scale 1 that later opaque quads hide in
    // good part is drawn only where it shows: the pixels of the pieces get
    // the very texels they had, and the rasteriser fills a quarter or more
    // fewer of them.
    bool fills = fills_box(v, box);
    if (cuttable && count <= 4 && count - 1 <= room && wholePixel && fills) {
        int left = 0;
        for (int i = 0; i < count; ++i) left += area(pieces[i]);
        if (left * 4 <= area(visible) * 3 && texture_follows_axes(v)) {
            cut->count = count;
            std::copy(pieces, pieces + count, cut->pieces);
            fate = kCut;
        }
    }
    // Under additive blending even an opaque quad adds to what is there.
    if (!additive && opaque && covers.size() < kMaxCovers && fills) covers.push_back(visible);
    return fate;
}

}  // namespace

std::uint8_t vivaGraphics::QuadFlags(const vivaVertex* v, vivaSurface* surface) const {
    std::uint8_t flags = 0;
    if ((colour >> 24) == 255 && (!surface || surface->opaque)) flags |= kOpaqueQuad;
    // Texels map one to one onto pixels: no scaling, turning or mirroring,
    // and the corner on a pixel corner.
    bool unscaled = !transformed || (ix == 1 && iy == 0 && jx == 0 && jy == 1);
    if (surface && unscaled && whole(v->x) && whole(v->y)) flags |= kWholePixelQuad;
    return flags;
}

void vivaGraphics::HideCoveredQuads() {
    Box clip = scissorOn_ ? Box{scissorX_, scissorY_, scissorX_ + scissorW_, scissorY_ + scissorH_}
                          : Box{0, 0, width, height};
    std::vector<Box> covers;
    std::vector<std::uint8_t>& fate = quadFate_;
    fate.assign(keptVertices_.size() / 4, kWhole);
    std::vector<Cut> cuts;
    bool changed = false;
    for (auto batch = kept_.rbegin(); batch != kept_.rend(); ++batch) {
        if (batch->kind != kQuads) continue;
        const vivaVertex* base = keptVertices_.data() + batch->first;
        const std::uint8_t* flags = keptQuadFlags_.data() + batch->first / 4;
        // Pieces add quads; a batch never outgrows what one draw can take.
        Int room = kMaxQuads - batch->count;
        for (Int q = batch->count - 1; q >= 0; --q) {
            Cut cut{0, {}};
            QuadFate f = quad_fate(base + q * 4, (flags[q] & kOpaqueQuad) != 0, (flags[q] & kWholePixelQuad) != 0,
                                   blend_ == 1, clip, room, covers, &cut);
            fate[batch->first / 4 + q] = f;
            if (f == kHidden) {
                ++hiddenQuads;
            } else if (f == kCut) {
                cuts.push_back(cut);
                room -= cut.count - 1;
                ++cutQuads;
            }
            changed = changed || f != kWhole;
        }
    }
    if (!changed) return;

    // Lay the kept vertices out again, batch by batch in drawing order, into
    // buffers that swap with the kept ones and so keep their room from frame
    // to frame.
    std::vector<vivaVertex>& vertices = laidOutVertices_;
    std::vector<std::uint8_t>& flags = laidOutFlags_;
    vertices.clear();
    flags.clear();
    vertices.reserve(keptVertices_.size() + cuts.size() * 12);
    std::size_t nextCut = cuts.size();  // cuts were found last quad first
    for (KeptBatch& batch : kept_) {
        Int perPrimitive = batch.kind == kQuads ? 4 : batch.kind == kLines ? 2 : 1;
        if (batch.kind == kQuads) vertices.resize((vertices.size() + 3) / 4 * 4);
        Int first = static_cast<Int>(vertices.size());
        if (batch.kind != kQuads) {
            vertices.insert(vertices.end(), keptVertices_.begin() + batch.first,
                            keptVertices_.begin() + batch.first + batch.count * perPrimitive);
            batch.first = first;
            continue;
        }
        Int count = 0;
        for (Int q = 0; q < batch.count; ++q) {
            Int at = batch.first + q * 4;
            const vivaVertex* v = keptVertices_.data() + at;
            auto put = [&](const vivaVertex* quad) {
                vertices.insert(vertices.end(), quad, quad + 4);
                // Flags are found by vertex / 4; other kinds of batch leave gaps.
                flags.resize(vertices.size() / 4, 0);
                flags.back() = keptQuadFlags_[at / 4];
                ++count;
            };
            switch (fate[at / 4]) {
                case kHidden: break;
                case kWhole: put(v); break;
                case kCut: {
                    const Cut& c = cuts[--nextCut];
                    for (int i = 0; i < c.count; ++i) {
                        vivaVertex piece[4];
                        cut_quad(v, c.pieces[i], piece);
                        put(piece);
                    }
                    break;
                }
            }
        }
        batch.first = first;
        batch.count = count;
    }
    flags.resize(vertices.size() / 4 + 1, 0);
    keptVertices_.swap(vertices);
    keptQuadFlags_.swap(flags);
}
