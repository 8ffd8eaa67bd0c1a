// vivaGraphics and vivaSurface: the 2-D drawing device on the OpenGL
// fixed-function pipeline, and its textures. The device keeps one batch of
// vertices in client memory and hands it to OpenGL only when the primitive
// kind or texture changes, the batch is full, a state change needs it or the
// frame ends. Colour, alpha and the 2-D matrix are folded into each vertex on
// the CPU, so changing them never breaks a batch. All colour is premultiplied
// by alpha: texels at upload, vertex colours when colour or alpha is set.
//
// A batch that breaks inside a frame is kept, not drawn, until the next state
// change, read-back or the frame's end; then the kept batches go to OpenGL in
// order, leaving out pictures that later opaque ones hide completely, without
// blending where every texel and the colour are opaque, sampling nearest
// texels where pictures sit on whole pixels at scale 1, and covering an
// oval's outline with broad triangles instead of a fan of thin ones. Each of
// these gives the same pixels as drawing everything as it came, for less
// work in the rasteriser.
#pragma once

#include <cstdint>
#include <vector>

#include "host/object.h"
#include "host/present.h"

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
    /// Every texel has full alpha and the texture has no padding around the
    /// image: drawn at full alpha it hides whatever lies under it.
    Bool opaque = false;
    /// The texture samples nearest texels (linear otherwise), as last set.
    Bool nearest = false;
    /// Batches kept by the device that still draw from this surface.
    Int keptDraws = 0;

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
    /// Size of the drawing area, refreshed before each render: the window's,
    /// or the frame's 800 x 480 when the frame is presented scaled.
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
    /// Batches issued since creation (the draw calls of a renderer that
    /// hides nothing); tests and benchmarks read it.
    Int drawCalls = 0;
    /// Quads left out because later opaque ones hid them, since creation.
    Int hiddenQuads = 0;
    /// Quads drawn only in the pieces that later opaque ones leave visible.
    Int cutQuads = 0;

    vivaGraphics();
    ~vivaGraphics() override;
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
    /// Flushes pending primitives and presents the frame; the host swaps
    /// buffers after it.
    Int EndRender();
    /// Where the frame sits in the window, as of the last Validate.
    const FrameFit& Fit() const { return presenter_.Fit(); }
    /// Sends the pending batch, and every batch kept before it, to OpenGL.
    Int Flush();
    /// The device whose kept batches a discarded surface must send first.
    static inline vivaGraphics* current = nullptr;
    /// Test seam: draw every batch as issued (nothing left out, blending and
    /// linear filtering throughout), to compare frames with the savings.
    static inline Bool drawAsIssued = false;

    /// Vertices needed by an oval in the box under the current matrix.
    Int OvalSegments(Float w, Float h) const;

private:
    /// Makes room for one primitive of [kind] on [surface], flushing if needed;
    /// returns the first vertex to fill.
    vivaVertex* Begin(Int kind, vivaSurface* surface);
    void Put(vivaVertex* v, Float x, Float y, Float u, Float vv) const;
    void UpdateColour();
    /// Client arrays, blending and texturing as drawing expects them.
    void SetDrawingState();
    /// Moves the pending batch to the kept ones.
    void Keep();
    /// Draws the kept batches and forgets them.
    void DrawKept();
    /// Drops the kept batches without drawing them.
    void DropKept();
    /// Leaves out quads that later opaque quads hide completely (count 0 for
    /// a batch with nothing left) and quads outside the clip, and cuts
    /// pictures on whole pixels down to the pieces that stay visible.
    void HideCoveredQuads();
    /// Per quad of the pending batch: kOpaqueQuad, kWholePixelQuad.
    static constexpr std::uint8_t kOpaqueQuad = 1, kWholePixelQuad = 2;
    std::uint8_t QuadFlags(const vivaVertex* v, vivaSurface* surface) const;

    /// A kept batch: its kind and surface, and its vertices in keptVertices.
    struct KeptBatch {
        Int kind;
        vivaSurface* surface;
        Int first, count;
        /// A fan of an oval's outline: convex, so any triangulation covers
        /// the same pixels.
        bool oval;
    };
    std::vector<KeptBatch> kept_;
    std::vector<vivaVertex> keptVertices_;
    /// Per kept quad (indexed by its first vertex / 4 within keptVertices_): its flags.
    std::vector<std::uint8_t> keptQuadFlags_;
    std::uint8_t pendingQuadFlags_[kMaxQuads] = {};
    /// HideCoveredQuads' buffers that grow with the kept vertices, kept so
    /// that their room is reused from frame to frame.
    std::vector<std::uint8_t> quadFate_;
    std::vector<vivaVertex> laidOutVertices_;
    std::vector<std::uint8_t> laidOutFlags_;
    bool pendingOval_ = false;
    /// The blend and scissor of the kept batches (they change only at a flush).
    Int blend_ = 0;
    Bool scissorOn_ = false;
    Int scissorX_ = 0, scissorY_ = 0, scissorW_ = 0, scissorH_ = 0;
    /// What OpenGL has now, so that drawing kept batches changes only what differs.
    Bool glBlendOn_ = true, glTextureOn_ = false;
    FramePresenter presenter_;
};

/// A new texture, bound, that clamps at its edges and samples [nearest]
/// texels or blends the four nearest: what every picture and the presented
/// frame start from. Its name is the OpenGL one.
unsigned int NewClampedTexture(bool nearest);
