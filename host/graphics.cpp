// The drawing device's batch (see graphics.h): the frame's set-up and the
// drawing state (colour, blend, scissor, matrix), the primitives as they are
// issued into one vertex batch, the batches kept until something needs them
// out, and their drawing in order with the blending, texture and filter each
// needs. Pictures and their upload are in graphics_pictures.cpp, the work
// that changes no pixel is left out in graphics_savings.cpp, and the frame
// reaches the window through present.cpp.
#include "host/graphics.h"

#include <GL/gl.h>
#include <GL/glext.h>  // the 1.2 names, which Windows' gl.h lacks

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/window.h"

namespace {

std::uint8_t colour_byte(Float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(v);
}

}  // namespace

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

// ---- vivaGraphics: kept batches and their drawing -----------------------------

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
