// The drawing device and its textures (see graphics.h). Leans on OpenGL 1.2
// fixed function with client-side arrays, stb_image for decoding and the
// host's "zolvan://" path rules (files.h) for opening image files.
#include "host/graphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/files.h"
#include "host/window.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

GLenum format_for_depth(Int depth) {
    switch (depth) {
        case 1: return GL_LUMINANCE;
        case 2: return GL_LUMINANCE_ALPHA;
        case 3: return GL_RGB;
        default: return GL_RGBA;
    }
}

// Premultiplies the colour bytes of each pixel by its alpha byte, in place.
void premultiply(unsigned char* p, Int width, Int height, Int depth) {
    if (depth != 2 && depth != 4) return;
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i, p += depth) {
        unsigned a = p[depth - 1];
        for (Int c = 0; c < depth - 1; ++c) p[c] = static_cast<unsigned char>(p[c] * a / 255);
    }
}

// True when every pixel has full alpha (always for formats without alpha).
bool all_opaque(const unsigned char* p, Int width, Int height, Int depth) {
    if (depth != 2 && depth != 4) return true;
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    unsigned char all = 255;
    for (std::size_t i = 0; i < n; ++i, p += depth) all &= p[depth - 1];
    return all == 255;
}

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

Int next_power_of_two(Int n) {
    Int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

void clear_gl_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Allocates level 0 of the bound texture; false when OpenGL refuses.
bool allocate_level(GLenum format, Int width, Int height) {
    clear_gl_errors();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    return glGetError() == GL_NO_ERROR;
}

std::uint8_t colour_byte(Float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(v);
}

// True when [w] rows of [h] elements at [offset] with [pitch] lie inside [length].
bool block_fits(Int length, Int w, Int h, Int offset, Int pitch) {
    if (w <= 0 || h <= 0) return true;
    if (offset < 0 || pitch < w) return false;
    std::int64_t last = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(h - 1) * pitch + w;
    return last <= length;
}

}  // namespace

// ---- vivaSurface -------------------------------------------------------------

vivaSurface::~vivaSurface() { Discard(); }

Int vivaSurface::Discard() {
    // Batches kept for later still name this texture: they draw first.
    if (keptDraws > 0 && vivaGraphics::current) vivaGraphics::current->Flush();
    if (texture) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
        texture = 0;
    }
    if (data) {
        stbi_image_free(data);
        data = nullptr;
    }
    return 0;
}

Bool vivaSurface::UploadTexture() {
    GLenum format = format_for_depth(depth);
    if (data) premultiply(data, width, height, depth);
    opaque = data && all_opaque(data, width, height, depth);
    nearest = false;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    Int texWidth = width, texHeight = height;
    bool ok = !emulateNoNpot && allocate_level(format, texWidth, texHeight);
    if (!ok) {
        texWidth = next_power_of_two(width);
        texHeight = next_power_of_two(height);
        ok = allocate_level(format, texWidth, texHeight);
    }
    if (!ok) {
        glDeleteTextures(1, &name);
        if (data) stbi_image_free(data);
        data = nullptr;
        return false;
    }
    texture = name;
    // Padding around the image holds undefined texels that filtering can reach.
    if (texWidth != width || texHeight != height) opaque = false;
    if (data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
        stbi_image_free(data);
        data = nullptr;
    }
    uscale = 1.0f / static_cast<Float>(texWidth);
    vscale = 1.0f / static_cast<Float>(texHeight);
    return true;
}

// ---- vivaGraphics: set-up and state -------------------------------------------

vivaGraphics::vivaGraphics() {
    std::memset(static_cast<void*>(vertices), 0, sizeof vertices);
    for (Int i = 0; i < kMaxQuads; ++i) {
        std::uint16_t* q = quadIndices + i * 6;
        std::uint16_t base = static_cast<std::uint16_t>(i * 4);
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base;
        q[4] = base + 2;
        q[5] = base + 3;
    }
}

vivaGraphics::~vivaGraphics() {
    if (current == this) current = nullptr;
}

void vivaGraphics::Mark() {
    vivaObject::Mark();
    gc_mark(primitiveSurface);
    // Kept batches hold plain pointers: queue their surfaces by hand.
    for (const KeptBatch& batch : kept_) gc_mark_queued(batch.surface);
}

Bool vivaGraphics::Validate() {
    width = 0;
    height = 0;
    WindowSystem* ws = CurrentWindowSystem();
    if (ws && ws->IsOpen()) {
        int w = 0, h = 0;
        ws->GetWindowSize(&w, &h);
        bool scaled = presenter_.Resize(w, h);
        width = scaled ? kFrameWidth : w;
        height = scaled ? kFrameHeight : h;
    }
    return width > 0 && height > 0;
}

Int vivaGraphics::BeginRender() {
    current = this;
    presenter_.BindTarget(width, height);
    // Batches kept from before the frame were issued there: they draw first.
    DrawKept();
    SetDrawingState();
    blend_ = 0;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    primitiveCount = 0;
    return 0;
}

void vivaGraphics::SetDrawingState() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(vivaVertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(vivaVertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(vivaVertex), &vertices[0].colour);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBlendOn_ = true;
    glTextureOn_ = false;
}

Int vivaGraphics::EndRender() {
    Flush();
    if (presenter_.Presenting()) {
        presenter_.Present();
        // The window's buffer stays current, for the swap and for whoever
        // reads the shown picture back; the next BeginRender binds the frame.
        SetDrawingState();
    }
    return 0;
}

std::uint8_t vivaGraphics::QuadFlags(const vivaVertex* v, vivaSurface* surface) const {
    std::uint8_t flags = 0;
    if ((colour >> 24) == 255 && (!surface || surface->opaque)) flags |= kOpaqueQuad;
    // Texels map one to one onto pixels: no scaling, turning or mirroring,
    // and the corner on a pixel corner.
    bool unscaled = !transformed || (ix == 1 && iy == 0 && jx == 0 && jy == 1);
    if (surface && unscaled && whole(v->x) && whole(v->y)) flags |= kWholePixelQuad;
    return flags;
}

void vivaGraphics::Keep() {
    if (primitiveCount == 0) return;
    Int perPrimitive = primitiveKind == kQuads ? 4 : primitiveKind == kLines ? 2 : 1;
    Int n = primitiveCount * perPrimitive;
    // Quads start on a multiple of four vertices, so that one flag byte per
    // four vertices finds each quad's flags.
    if (primitiveKind == kQuads) keptVertices_.resize((keptVertices_.size() + 3) / 4 * 4);
    Int first = static_cast<Int>(keptVertices_.size());
    keptVertices_.insert(keptVertices_.end(), vertices, vertices + n);
    keptQuadFlags_.resize(keptVertices_.size() / 4 + 1, 0);
    if (primitiveKind == kQuads)
        std::copy(pendingQuadFlags_, pendingQuadFlags_ + primitiveCount, keptQuadFlags_.begin() + first / 4);
    current = this;
    vivaSurface* surface = primitiveSurface;
    if (surface) ++surface->keptDraws;
    kept_.push_back({primitiveKind, surface, first, primitiveCount, pendingOval_});
    pendingOval_ = false;
    ++drawCalls;
    primitiveCount = 0;
}

void vivaGraphics::DropKept() {
    for (const KeptBatch& batch : kept_)
        if (batch.surface) --batch.surface->keptDraws;
    kept_.clear();
    keptVertices_.clear();
    keptQuadFlags_.clear();
}

void vivaGraphics::HideCoveredQuads() {
    Box clip = scissorOn_ ? Box{scissorX_, scissorY_, scissorX_ + scissorW_, scissorY_ + scissorH_}
                          : Box{0, 0, width, height};
    std::vector<Box> covers;
    constexpr std::size_t kMaxCovers = 64;
    // What becomes of each kept quad: drawn whole, left out, or drawn as the
    // pieces of it that later opaque quads leave visible.
    enum : std::uint8_t { kWhole, kHidden, kCut };
    struct Cut {
        int count;
        Box pieces[4];
    };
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
            const vivaVertex* v = base + q * 4;
            Int index = batch->first / 4 + q;
            Box box;
            if (!quad_box(v, &box)) continue;
            Box visible = box.Clip(clip);
            Box pieces[kMaxPieces];
            int count = 0;
            bool cut = !visible.Empty() && uncovered(visible, covers, pieces, &count);
            if (visible.Empty() || (cut && count == 0)) {
                fate[index] = kHidden;
                changed = true;
                ++hiddenQuads;
                continue;
            }
            // A picture on whole pixels at scale 1 that later opaque quads
            // hide in good part is drawn only where it shows: the pixels of
            // the pieces get the very texels they had, and the rasteriser
            // fills a quarter or more fewer of them.
            bool fills = fills_box(v, box);
            if (cut && count <= 4 && count - 1 <= room && (flags[q] & kWholePixelQuad) && fills) {
                int left = 0;
                for (int i = 0; i < count; ++i) left += area(pieces[i]);
                if (left * 4 <= area(visible) * 3 && texture_follows_axes(v)) {
                    Cut c{count, {}};
                    std::copy(pieces, pieces + count, c.pieces);
                    cuts.push_back(c);
                    fate[index] = kCut;
                    room -= count - 1;
                    changed = true;
                    ++cutQuads;
                }
            }
            // Under additive blending even an opaque quad adds to what is there.
            if (blend_ != 1 && (flags[q] & kOpaqueQuad) && covers.size() < kMaxCovers && fills)
                covers.push_back(visible);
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

void vivaGraphics::DrawKept() {
    if (kept_.empty()) return;
    if (!drawAsIssued) HideCoveredQuads();
    for (const KeptBatch& batch : kept_) {
        if (batch.count == 0) continue;
        vivaSurface* surface = batch.surface;
        const vivaVertex* base = keptVertices_.data() + batch.first;
        std::uint8_t all = batch.kind == kQuads && !drawAsIssued ? 0xff : 0;
        if (batch.kind == kQuads)
            for (Int q = 0; q < batch.count; ++q) all &= keptQuadFlags_[batch.first / 4 + q];

        // Over opaque texels at full alpha, blending gives the source itself.
        bool blend = blend_ == 1 || !(all & kOpaqueQuad);
        if (blend != glBlendOn_) {
            if (blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            glBlendOn_ = blend;
        }
        if (surface) {
            if (!glTextureOn_) glEnable(GL_TEXTURE_2D);
            glTextureOn_ = true;
            glBindTexture(GL_TEXTURE_2D, surface->texture);
            // At texel centres a linear filter returns the texel itself.
            bool nearest = (all & kWholePixelQuad) != 0;
            if (nearest != surface->nearest) {
                GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                surface->nearest = nearest;
            }
        } else if (glTextureOn_) {
            glDisable(GL_TEXTURE_2D);
            glTextureOn_ = false;
        }
        // The client arrays stay on the batch: moving them per draw would
        // make the driver check the vertex layout again each time.
        Int perPrimitive = batch.kind == kQuads ? 4 : batch.kind == kLines ? 2 : 1;
        if (batch.oval && !drawAsIssued) {
            // A fan's triangles all run from one point of the outline across
            // the oval, long and thin, and a tiling rasteriser visits many
            // tiles for each. Zig-zagging between the two sides from that
            // point gives broad triangles over the same convex outline, so
            // the same pixels, in far fewer tile visits.
            Int n = batch.count, front = 1, back = n - 1;
            vertices[0] = base[0];
            for (Int i = 1; i < n; ++i) vertices[i] = base[i % 2 ? front++ : back--];
            glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
            continue;
        }
        std::copy(base, base + batch.count * perPrimitive, vertices);
        switch (batch.kind) {
            case kPoints: glDrawArrays(GL_POINTS, 0, batch.count); break;
            case kLines: glDrawArrays(GL_LINES, 0, batch.count * 2); break;
            case kQuads: glDrawElements(GL_TRIANGLES, batch.count * 6, GL_UNSIGNED_SHORT, quadIndices); break;
            case kPolygon: glDrawArrays(GL_TRIANGLE_FAN, 0, batch.count); break;
            default: break;
        }
    }
    // Between flushes OpenGL is as the frame set it up: blending on,
    // texturing off.
    if (!glBlendOn_) glEnable(GL_BLEND);
    if (glTextureOn_) glDisable(GL_TEXTURE_2D);
    glBlendOn_ = true;
    glTextureOn_ = false;
    DropKept();
}

Int vivaGraphics::Flush() {
    Keep();
    DrawKept();
    return 0;
}

Int vivaGraphics::Cls(Float red, Float green, Float blue) {
    primitiveCount = 0;
    // A clear of the whole area hides every kept batch; a scissored one
    // only part of the area, so they draw first.
    if (scissorOn_) DrawKept();
    else DropKept();
    glClearColor(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

void vivaGraphics::UpdateColour() {
    // Out-of-range components saturate instead of wrapping round a byte.
    std::uint8_t bytes[4] = {colour_byte(r * alpha), colour_byte(g * alpha), colour_byte(b * alpha),
                             colour_byte(alpha * 255.0f)};
    std::memcpy(&colour, bytes, sizeof colour);
}

Int vivaGraphics::SetAlpha(Float a) {
    alpha = a;
    UpdateColour();
    return 0;
}

Int vivaGraphics::SetColor(Float red, Float green, Float blue) {
    r = red;
    g = green;
    b = blue;
    UpdateColour();
    return 0;
}

Int vivaGraphics::SetBlend(Int blend) {
    Flush();
    blend_ = blend == 1 ? 1 : 0;
    if (blend == 1) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return 0;
}

Int vivaGraphics::SetScissor(Int x, Int y, Int w, Int h) {
    Flush();
    if (x == 0 && y == 0 && w == width && h == height) {
        scissorOn_ = false;
        glDisable(GL_SCISSOR_TEST);
        return 0;
    }
    // A negative size is an empty box; OpenGL would reject it and keep the old one.
    w = std::max(w, 0);
    h = std::max(h, 0);
    scissorOn_ = true;
    scissorX_ = x;
    scissorY_ = y;
    scissorW_ = w;
    scissorH_ = h;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, height - y - h, w, h);
    return 0;
}

Int vivaGraphics::SetMatrix(Float nix, Float niy, Float njx, Float njy, Float ntx, Float nty) {
    ix = nix;
    iy = niy;
    jx = njx;
    jy = njy;
    tx = ntx;
    ty = nty;
    transformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

// ---- vivaGraphics: batched primitives -------------------------------------------

vivaVertex* vivaGraphics::Begin(Int kind, vivaSurface* surface) {
    Int perPrimitive = kind == kQuads ? 4 : kind == kLines ? 2 : 1;
    bool full = (primitiveCount + 1) * perPrimitive > kMaxVertices;
    if (kind != primitiveKind || full || surface != primitiveSurface.get()) {
        Keep();
        primitiveKind = kind;
        primitiveSurface = surface;
    }
    vivaVertex* v = vertices + primitiveCount * perPrimitive;
    ++primitiveCount;
    return v;
}

inline void vivaGraphics::Put(vivaVertex* v, Float x, Float y, Float u, Float vv) const {
    if (transformed) {
        v->x = ix * x + jx * y + tx;
        v->y = iy * x + jy * y + ty;
    } else {
        v->x = x;
        v->y = y;
    }
    v->u = u;
    v->v = vv;
    v->colour = colour;
}

Int vivaGraphics::DrawPoint(Float x, Float y) {
    vivaVertex* v = Begin(kPoints, nullptr);
    Put(v, x, y, v->u, v->v);
    return 0;
}

Int vivaGraphics::DrawLine(Float x1, Float y1, Float x2, Float y2) {
    vivaVertex* v = Begin(kLines, nullptr);
    Put(v, x1, y1, v[0].u, v[0].v);
    Put(v + 1, x2, y2, v[1].u, v[1].v);
    return 0;
}

Int vivaGraphics::DrawRect(Float x, Float y, Float w, Float h) {
    vivaVertex* v = Begin(kQuads, nullptr);
    Put(v, x, y, v[0].u, v[0].v);
    Put(v + 1, x + w, y, v[1].u, v[1].v);
    Put(v + 2, x + w, y + h, v[2].u, v[2].v);
    Put(v + 3, x, y + h, v[3].u, v[3].v);
    pendingQuadFlags_[primitiveCount - 1] = QuadFlags(v, nullptr);
    return 0;
}

Int vivaGraphics::DrawSurface(vivaSurface* surface, Float x, Float y) {
    if (!surface) return 0;
    Float w = static_cast<Float>(surface->width), h = static_cast<Float>(surface->height);
    Float ur = w * surface->uscale, vb = h * surface->vscale;
    vivaVertex* v = Begin(kQuads, surface);
    Put(v, x, y, 0, 0);
    Put(v + 1, x + w, y, ur, 0);
    Put(v + 2, x + w, y + h, ur, vb);
    Put(v + 3, x, y + h, 0, vb);
    pendingQuadFlags_[primitiveCount - 1] = QuadFlags(v, surface);
    return 0;
}

Int vivaGraphics::DrawSurfaceRect(vivaSurface* surface, Float x, Float y, Int srcx, Int srcy, Int srcw,
                                  Int srch) {
    if (!surface) return 0;
    Float w = static_cast<Float>(srcw), h = static_cast<Float>(srch);
    Float ul = static_cast<Float>(srcx) * surface->uscale;
    Float ur = static_cast<Float>(srcx + srcw) * surface->uscale;
    Float vt = static_cast<Float>(srcy) * surface->vscale;
    Float vb = static_cast<Float>(srcy + srch) * surface->vscale;
    vivaVertex* v = Begin(kQuads, surface);
    Put(v, x, y, ul, vt);
    Put(v + 1, x + w, y, ur, vt);
    Put(v + 2, x + w, y + h, ur, vb);
    Put(v + 3, x, y + h, ul, vb);
    pendingQuadFlags_[primitiveCount - 1] = QuadFlags(v, surface);
    return 0;
}

// ---- vivaGraphics: shapes drawn at once -------------------------------------------

Int vivaGraphics::OvalSegments(Float w, Float h) const {
    Float xr = w * 0.5f, yr = h * 0.5f;
    Float estimate;
    if (transformed) {
        estimate = std::hypot(ix * xr, iy * xr) + std::hypot(jx * yr, jy * yr);
    } else {
        estimate = std::fabs(xr) + std::fabs(yr);
    }
    // Compare as a float first: a huge or non-finite estimate must not overflow Int.
    if (!(estimate < static_cast<Float>(kMaxVertices))) return estimate >= kMaxVertices ? kMaxVertices : 12;
    Int n = static_cast<Int>(estimate);
    if (n < 12) return 12;
    return n & ~3;
}

Int vivaGraphics::DrawOval(Float x, Float y, Float w, Float h) {
    Flush();
    Float xr = w * 0.5f, yr = h * 0.5f;
    Int n = OvalSegments(w, h);
    Float x0 = x + xr, y0 = y + yr;
    for (Int i = 0; i < n; ++i) {
        Float theta = static_cast<Float>(i) * 6.2831854820251465f / static_cast<Float>(n);
        Put(vertices + i, x0 + std::cos(theta) * xr, y0 - std::sin(theta) * yr, vertices[i].u, vertices[i].v);
    }
    primitiveKind = kPolygon;
    primitiveSurface = nullptr;
    primitiveCount = n;
    pendingOval_ = true;
    Flush();
    return 0;
}

Int vivaGraphics::DrawPoly(const Array<Float>& points) {
    Int n = points.Length() / 2;
    if (n < 3 || n > kMaxVertices) return 0;
    Flush();
    for (Int i = 0; i < n; ++i) {
        Put(vertices + i, points[i * 2], points[i * 2 + 1], vertices[i].u, vertices[i].v);
    }
    primitiveKind = kPolygon;
    primitiveSurface = nullptr;
    primitiveCount = n;
    Flush();
    return 0;
}

// ---- vivaGraphics: pixels ----------------------------------------------------------

Int vivaGraphics::ReadPixels(const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset, Int pitch) {
    Flush();
    if (w <= 0 || h <= 0) return 0;
    // The array is the caller's: a block that does not fit would be written
    // past its end, so it stops the program instead.
    if (!block_fits(pixels.Length(), w, h, offset, pitch)) Error(String("ReadPixels: the pixel array is too small for the block"));
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height - y - h, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // OpenGL returns the bottom row first.
    for (Int row = 0; row < h; ++row) {
        const std::uint32_t* src = rows.data() + static_cast<std::size_t>(h - 1 - row) * w;
        Int* dst = &pixels[offset + row * pitch];
        std::memcpy(dst, src, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    }
    return 0;
}

Int vivaGraphics::WritePixels(vivaSurface* surface, const Array<Int>& pixels, Int x, Int y, Int w, Int h,
                              Int offset, Int pitch) {
    Flush();
    if (!surface || !surface->texture || w <= 0 || h <= 0) return 0;
    if (!block_fits(pixels.Length(), w, h, offset, pitch)) Error(String("WritePixels: the pixel array is too small for the block"));
    std::vector<std::uint32_t> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (Int row = 0; row < h; ++row) {
        for (Int col = 0; col < w; ++col) {
            std::uint32_t p = static_cast<std::uint32_t>(pixels[offset + row * pitch + col]);
            std::uint32_t a = p >> 24;
            std::uint32_t red = ((p >> 16) & 0xff) * a / 255;
            std::uint32_t green = ((p >> 8) & 0xff) * a / 255;
            std::uint32_t blue = (p & 0xff) * a / 255;
            block[static_cast<std::size_t>(row) * w + col] = (a << 24) | (red << 16) | (green << 8) | blue;
        }
    }
    // Written texels may be transparent.
    surface->opaque = false;
    glBindTexture(GL_TEXTURE_2D, surface->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, block.data());
    return 0;
}

// ---- vivaGraphics: surfaces ----------------------------------------------------------

vivaSurface* vivaGraphics::LoadSurfaceData(vivaSurface* surface, const String& path) {
    std::FILE* file = OpenFile(path, String("rb"));
    if (!file) {
        std::printf("Cannot open image '%s'\n", path.ToNarrow().c_str());
        std::fflush(stdout);
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
    std::fclose(file);
    if (!pixels) {
        std::printf("Cannot decode image '%s': %s\n", path.ToNarrow().c_str(), stbi_failure_reason());
        std::fflush(stdout);
        return nullptr;
    }
    if (surface->data) stbi_image_free(surface->data);
    surface->data = pixels;
    surface->width = w;
    surface->height = h;
    surface->depth = channels;
    return surface;
}

vivaSurface* vivaGraphics::LoadSurface(const String& path) {
    vivaSurface* surface = new vivaSurface();
    if (!LoadSurfaceData(surface, path)) return nullptr;
    if (!surface->UploadTexture()) {
        std::printf("Cannot create a texture for image '%s'\n", path.ToNarrow().c_str());
        std::fflush(stdout);
        return nullptr;
    }
    return surface;
}

vivaSurface* vivaGraphics::CreateSurface(Int w, Int h) {
    if (w <= 0 || h <= 0) return nullptr;
    vivaSurface* surface = new vivaSurface();
    surface->width = w;
    surface->height = h;
    surface->depth = 4;
    if (!surface->UploadTexture()) return nullptr;
    return surface;
}
