// vivaGraphics and vivaSurface: the 2-D drawing device on the OpenGL
// fixed-function pipeline, and its textures. The device keeps one batch of
// vertices in client memory and hands it to OpenGL only when the primitive
// kind or texture changes, the batch is full, a state change needs it or the
// frame ends. Colour, alpha and the 2-D matrix are folded into each vertex on
// the CPU, so changing them never breaks a batch. All colour is premultiplied
// by alpha: texels at upload, vertex colours when colour or alpha is set.
#pragma once

#include <cstdint>

#include "host/object.h"

/// A texture: a decoded image waiting for upload, or an empty one for pixel writes.
class vivaSurface : public vivaObject {
public:
    /// Decoded pixels, only between loading and UploadTexture (stb_image memory).
    unsigned char* data = nullptr;
    Int width = 0, height = 0;
    /// Bytes per pixel, 1 to 4; 4 for created surfaces.
    Int depth = 0;
    /// OpenGL texture name, 0 when none.
    unsigned int texture = 0;
    /// 1 / allocated texture width and height: pixel positions to texture coordinates.
    Float uscale = 1, vscale = 1;

    ~vivaSurface() override;

    /// Deletes the texture and frees any pixel data still held.
    virtual Int Discard();
    virtual Int Width() { return width; }
    virtual Int Height() { return height; }
    virtual Bool Loaded() { return true; }
    /// Creates the texture from the pixel data (premultiplied); false when no
    /// texture could be allocated, even at power-of-two size.
    virtual Bool UploadTexture();

    /// Test seam: behave like hardware without non-power-of-two textures.
    static inline Bool emulateNoNpot = false;
};

/// One vertex of the batch: position, texture coordinate, premultiplied RGBA bytes.
struct vivaVertex {
    Float x, y, u, v;
    std::uint32_t colour;
};
static_assert(sizeof(vivaVertex) == 20, "the client arrays use a stride of 20 bytes");

class vivaGraphics : public vivaObject {
public:
    /// Primitive kinds of the batch.
    static constexpr Int kPoints = 1, kLines = 2, kQuads = 4, kPolygon = 5;
    static constexpr Int kMaxVertices = 1024;
    static constexpr Int kMaxQuads = kMaxVertices / 4;

    Int mode = 1;
    /// Size of the window's drawing area, refreshed before each render.
    Int width = 0, height = 0;
    /// Current vertex colour: bytes R, G, B, A in memory order, premultiplied.
    std::uint32_t colour = 0xffffffffu;
    Float r = 255, g = 255, b = 255;
    Float alpha = 1;
    Float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    Bool transformed = false;
    vivaVertex vertices[kMaxVertices];
    std::uint16_t quadIndices[kMaxQuads * 6];
    Int primitiveKind = 0;
    Int primitiveCount = 0;
    Ref<vivaSurface> primitiveSurface;
    /// OpenGL draw calls issued since creation; tests and benchmarks read it.
    Int drawCalls = 0;

    vivaGraphics();
    void Mark() override;

    virtual Int Mode() { return mode; }
    virtual Int Width() { return width; }
    virtual Int Height() { return height; }
    /// A texture from an image file, or null (reported on standard output).
    virtual vivaSurface* LoadSurface(const String& path);
    /// Decodes the file into [surface]; null when it cannot be opened or decoded.
    virtual vivaSurface* LoadSurfaceData(vivaSurface* surface, const String& path);
    /// An empty RGBA texture, or null when it cannot be allocated.
    virtual vivaSurface* CreateSurface(Int width, Int height);
    /// Drops the pending batch and clears to the colour (0-255 components).
    virtual Int Cls(Float r, Float g, Float b);
    virtual Int SetAlpha(Float alpha);
    virtual Int SetColor(Float r, Float g, Float b);
    /// 1 additive, anything else premultiplied alpha.
    virtual Int SetBlend(Int blend);
    /// Top-left origin; the whole drawing area switches the scissor test off.
    virtual Int SetScissor(Int x, Int y, Int w, Int h);
    virtual Int SetMatrix(Float ix, Float iy, Float jx, Float jy, Float tx, Float ty);
    virtual Int DrawPoint(Float x, Float y);
    virtual Int DrawRect(Float x, Float y, Float w, Float h);
    virtual Int DrawLine(Float x1, Float y1, Float x2, Float y2);
    /// A filled ellipse inside the box, drawn at once as a fan.
    virtual Int DrawOval(Float x, Float y, Float w, Float h);
    /// A filled convex polygon from x, y pairs; 3 to 1024 points, else nothing.
    virtual Int DrawPoly(const Array<Float>& vertices);
    virtual Int DrawSurface(vivaSurface* surface, Float x, Float y);
    virtual Int DrawSurfaceRect(vivaSurface* surface, Float x, Float y, Int srcx, Int srcy, Int srcw, Int srch);
    /// Copies a block of the frame buffer into [pixels] as 0xAARRGGBB, top row at [offset].
    virtual Int ReadPixels(const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset, Int pitch);
    /// Replaces a block of the surface's texture with 0xAARRGGBB pixels (premultiplied on the way).
    virtual Int WritePixels(vivaSurface* surface, const Array<Int>& pixels, Int x, Int y, Int w, Int h,
                            Int offset, Int pitch);

    /// Refreshes width and height from the window; true when both are positive.
    Bool Validate();
    /// Sets up projection, client arrays and blending for a frame.
    Int BeginRender();
    /// Flushes pending primitives; the host swaps buffers after it.
    Int EndRender();
    /// Sends the pending batch to OpenGL.
    Int Flush();

    /// Vertices needed by an oval in the box under the current matrix.
    Int OvalSegments(Float w, Float h) const;

private:
    /// Makes room for one primitive of [kind] on [surface], flushing if needed;
    /// returns the first vertex to fill.
    vivaVertex* Begin(Int kind, vivaSurface* surface);
    void Put(vivaVertex* v, Float x, Float y, Float u, Float vv) const;
    void UpdateColour();
    void DrawBatch(Int kind, Int count);
};
