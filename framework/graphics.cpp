// Module graphics (see graphics.h): images, the drawing state and the drawing
// functions, on top of the host's drawing device.
#include "framework/graphics.h"

#include <cmath>

#include "framework/data_warning.h"
#include "framework/datapath.h"

// Equals graphicsDevice only between BeginRender and EndRender. The state setters test it to
// decide whether to forward a change to the device at once.
Global<vivaGraphics*> graphicsDevice;
Global<vivaGraphics*> renderDevice;
Global<GraphicsContext*> context;

namespace {

// ctx() below also creates a context when none exists yet, so an early caller still finds one.
GlobalInit create_context([] { context = new GraphicsContext(); });

GraphicsContext* ctx() {
    if (!context.get()) context = new GraphicsContext();
    return context;
}

// The device of the frame being rendered. Drawing outside a frame is a
// program fault: stop with a clear report instead of touching a null device.
vivaGraphics* render_device() {
    vivaGraphics* d = renderDevice;
    if (!d) Error(String("Drawing is only possible while a frame renders (inside OnRender)"));
    return d;
}

// Hands a changed matrix to the device just before something is drawn.
vivaGraphics* validated_device() {
    vivaGraphics* d = render_device();
    GraphicsContext* c = ctx();
    // SetMatrix only marks the matrix dirty. A run of Translate, Rotate and Scale calls therefore
    // costs one device call, sent by the first draw after them.
    if (c->matrixDirty) {
        d->SetMatrix(c->ix, c->iy, c->jx, c->jy, c->tx, c->ty);
        c->matrixDirty = 0;
    }
    return d;
}

// The six values of the current matrix, saved around a transformed draw.
struct SavedMatrix {
    Float ix, iy, jx, jy, tx, ty;
    // Restore goes through SetMatrix, so the transformed flag is recomputed and the restored
    // matrix is marked for the next draw.
    explicit SavedMatrix(const GraphicsContext* c) : ix(c->ix), iy(c->iy), jx(c->jx), jy(c->jy), tx(c->tx), ty(c->ty) {}
    void Restore() const { SetMatrix(ix, iy, jx, jy, tx, ty); }
};

// Draws [srcw] x [srch] pixels of [image]'s surface at (srcx, srcy) with the top-left at (x, y).
void draw_part(Image* image, Float x, Float y, Int srcx, Int srcy, Int srcw, Int srch) {
    validated_device()->DrawSurfaceRect(image->surface, x, y, srcx, srcy, srcw, srch);
}

// A full-surface image needs no source rectangle.
void draw_frame(Image* image, Frame* f, Float x, Float y) {
    // FullFrame is set only when a single frame at (0,0) covers the whole surface. Any other image
    // is drawn from its frame's offset at the image's width and height.
    if (image->flags & Image::FullFrame) validated_device()->DrawSurface(image->surface, x, y);
    else draw_part(image, x, y, f->x, f->y, image->width, image->height);
}

Frame* frame_of(Image* image, Int frame) {
    // A null image, a negative frame or one past the last gives null, and the drawing callers then
    // return 0 without drawing.
    if (!image || frame < 0 || frame >= image->frames.Length()) return nullptr;
    return image->frames[frame];
}

}  // namespace

// ---- Image ---------------------------------------------------------------------

void Image::Mark() {
    // Marking source keeps a grabbed image's parent alive, since both use the same surface.
    Object::Mark();
    gc_mark(surface);
    gc_mark(frames);
    gc_mark(source);
}

Int Image::SetHandle(Float htx, Float hty) {
    tx = htx;
    ty = hty;
    // The MidHandle bit is cleared even when ApplyFlags calls this for MidHandle, so after
    // ApplyFlags the flags no longer hold it.
    flags &= ~MidHandle;
    return 0;
}

Int Image::ApplyFlags(Int newFlags) {
    flags = newFlags;
    // Padding drops one pixel column on each side of every frame. For example, a 768-pixel image
    // with 96 frames has 8-pixel cells; padding moves frame i to 8i+1 and makes it 6 wide. This
    // runs before the MidHandle and FullFrame steps, so the handle centres the trimmed size and a
    // padded image never counts as full.
    if (flags & XPadding) {
        for (Frame* f : frames) f->x += 1;
        width -= 2;
    }
    if (flags & YPadding) {
        for (Frame* f : frames) f->y += 1;
        height -= 2;
    }
    if (flags & MidHandle) SetHandle(static_cast<Float>(width) * 0.5f, static_cast<Float>(height) * 0.5f);
    vivaSurface* s = surface;
    if (frames.Length() == 1 && frames[0]->x == 0 && frames[0]->y == 0 && s && width == s->Width() &&
        height == s->Height()) {
        flags |= FullFrame;
    }
    return 0;
}

Image* Image::Init(vivaSurface* newSurface, Int frameCount, Int newFlags) {
    // No frames at all would divide by zero; an image always has at least one.
    if (frameCount < 1) frameCount = 1;
    surface = newSurface;
    // Integer division: a 100-pixel surface with 3 frames gives 33-pixel frames at 0, 33 and 66,
    // leaving the last column unused.
    width = newSurface->Width() / frameCount;
    height = newSurface->Height();
    frames = Array<Frame*>(frameCount);
    for (Int i = 0; i < frameCount; ++i) frames[i] = new Frame(width * i, 0);
    ApplyFlags(newFlags);
    return this;
}

Image* Image::Grab(Int x, Int y, Int w, Int h, Int frameCount, Int newFlags, Image* from) {
    if (frameCount < 1) frameCount = 1;
    source = from;
    surface = from->surface;
    width = w;
    height = h;
    frames = Array<Frame*>(frameCount);
    Frame* origin = from->frames[0];
    Int cx = x, cy = y;
    // Cells run left to right from (x, y), wrapping to column 0 one row of h lower when the next
    // cell would pass from's width. For example, from 64 wide, w 32, x 32 and 3 frames give cells
    // at (32,0), (0,h) and (32,h).
    for (Int i = 0; i < frameCount; ++i) {
        if (cx + w > from->width) {
            cx = 0;
            cy += h;
        }
        if (cx + w > from->width || cy + h > from->height) Error(String("Image frame outside surface"));
        // Offsets are added to the source's frame 0, so x and y are measured inside that frame,
        // not the whole surface.
        frames[i] = new Frame(origin->x + cx, origin->y + cy);
        cx += w;
    }
    ApplyFlags(newFlags);
    return this;
}

Image* Image::GrabImage(Int x, Int y, Int w, Int h, Int frameCount, Int newFlags) {
    // Grab takes its origin from frames[0], so only single-frame images can be grabbed from; any
    // other count gives null.
    if (frames.Length() != 1) return nullptr;
    return (new Image())->Grab(x, y, w, h, frameCount, newFlags, this);
}

void GraphicsContext::Mark() {
    Object::Mark();
    gc_mark(defaultFont);
    gc_mark(font);
    gc_mark(matrixStack);
}

// ---- start-up and frames ---------------------------------------------------------

Int InitGraphics() {
    GraphicsContext* c = ctx();
    if (!c->defaultFont) {
        // With 96 frames and firstChar 32, the font covers character codes 32 to 127.
        c->defaultFont = LoadImage(String("vell_font.png"), 96, Image::XPadding);
        Image* font = c->defaultFont;
        // The padded cell width falls below 1 when the surface is narrower than 288 pixels. For
        // example, a 192-pixel image gives 2-pixel cells and a width of 0.
        if (font && font->Width() < 1)
            DataWarning(String("vell_font.png"), 0, "cells",
                        String("is ") + String(font->surface->Width()) + String(" pixels wide: 96 glyph cells of ") +
                            String(font->Width() + 2) +
                            String(" pixels, too narrow for a glyph between its two padding columns; "
                                   "the built-in text is not drawn"));
    }
    // When the load failed, font becomes null and DrawText draws nothing. firstChar is reset to 32
    // here as well.
    c->font = c->defaultFont;
    c->firstChar = 32;
    return 0;
}

Int SetFont(Image* font, Int firstChar) {
    // A null font restores the built-in font and firstChar 32; the firstChar argument is ignored.
    if (!font) return InitGraphics();
    GraphicsContext* c = ctx();
    c->font = font;
    c->firstChar = firstChar;
    return 0;
}

Image* GetFont() { return ctx()->font; }

Int BeginRender() {
    vivaGraphics* d = graphicsDevice;
    // Without a device, or with Mode() 0, renderDevice keeps its value, which is null after the
    // last EndRender, so drawing in that frame reports an error.
    if (!d || d->Mode() == 0) return 0;
    renderDevice = d;
    // renderDevice is set first so that the resets below reach the device. Clearing the stack
    // pointer drops pushes left unpopped by the previous frame.
    ctx()->matrixSp = 0;
    SetMatrix(1, 0, 0, 1, 0, 0);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(0);
    SetScissor(0, 0, static_cast<Float>(DeviceWidth()), static_cast<Float>(DeviceHeight()));
    return 0;
}

Int EndRender() {
    renderDevice = nullptr;
    return 0;
}

Int DeviceWidth() {
    vivaGraphics* d = graphicsDevice;
    return d ? d->Width() : 0;
}

Int DeviceHeight() {
    vivaGraphics* d = graphicsDevice;
    return d ? d->Height() : 0;
}

// ---- images ------------------------------------------------------------------------

Image* LoadImage(const String& path, Int frameCount, Int flags) {
    vivaGraphics* d = graphicsDevice;
    if (!d) return nullptr;
    vivaSurface* surface = d->LoadSurface(FixDataPath(path));
    if (!surface) return nullptr;
    return (new Image())->Init(surface, frameCount, flags);
}

namespace {

/// The shared pictures of one device; a new device (a new context) starts
/// an empty cache, as the old textures mean nothing to it.
class SharedImages : public Object {
public:
    Ref<vivaGraphics> device;
    Ref<StringMap<Image*>> images = new StringMap<Image*>();
    void Mark() override {
        Object::Mark();
        gc_mark(device);
        gc_mark(images);
    }
};

Global<SharedImages*> sharedImages;

}  // namespace

Image* LoadSharedImage(const String& path, Int frameCount, Int flags) {
    vivaGraphics* d = graphicsDevice;
    if (!d) return nullptr;
    // The cache is replaced whenever the device pointer differs from the one it was built for.
    if (!sharedImages.get() || sharedImages->device.get() != d) {
        sharedImages = new SharedImages();
        sharedImages->device = d;
    }
    // Frame count and flags are part of the key because the same file loaded with different values
    // gives a different Image, for example "1:0:ship.png" versus "4:0:ship.png".
    String key = String(frameCount) + String(":") + String(flags) + String(":") + path;
    // Callers share one Image object, so a SetHandle by one caller moves the handle for all of
    // them.
    if (Image* image = sharedImages->images->Get(key)) return image;
    // A failed load is not remembered: the file may appear, and each caller
    // reports the miss as it did before.
    Image* image = LoadImage(path, frameCount, flags);
    if (image) sharedImages->images->Set(key, image);
    return image;
}

Image* CreateImage(Int width, Int height, Int frameCount, Int flags) {
    vivaGraphics* d = graphicsDevice;
    if (!d) return nullptr;
    if (frameCount < 1) frameCount = 1;
    // The surface is frameCount cells wide, so Init splits it back into frames of width pixels.
    vivaSurface* surface = d->CreateSurface(width * frameCount, height);
    if (!surface) return nullptr;
    return (new Image())->Init(surface, frameCount, flags);
}

// ---- state ------------------------------------------------------------------------
// State calls outside a frame only update the context: BeginRender hands the
// whole state to the device anyway.

Int SetColor(Float r, Float g, Float b) {
    GraphicsContext* c = ctx();
    c->colorR = r;
    c->colorG = g;
    c->colorB = b;
    if (vivaGraphics* d = renderDevice) d->SetColor(r, g, b);
    return 0;
}

Int SetAlpha(Float alpha) {
    ctx()->alpha = alpha;
    if (vivaGraphics* d = renderDevice) d->SetAlpha(alpha);
    return 0;
}

Int SetBlend(Int blend) {
    ctx()->blend = blend;
    if (vivaGraphics* d = renderDevice) d->SetBlend(blend);
    return 0;
}

Int SetScissor(Float x, Float y, Float width, Float height) {
    GraphicsContext* c = ctx();
    c->scissorX = x;
    c->scissorY = y;
    c->scissorWidth = width;
    c->scissorHeight = height;
    if (vivaGraphics* d = renderDevice)
        d->SetScissor(static_cast<Int>(x), static_cast<Int>(y), static_cast<Int>(width), static_cast<Int>(height));
    return 0;
}

Int Cls(Float r, Float g, Float b) {
    // Clearing needs a rendering frame but not the matrix, so render_device is enough here.
    render_device()->Cls(r, g, b);
    return 0;
}

// ---- matrix ---------------------------------------------------------------------------

Int SetMatrix(Float ix, Float iy, Float jx, Float jy, Float tx, Float ty) {
    GraphicsContext* c = ctx();
    c->ix = ix;
    c->iy = iy;
    c->jx = jx;
    c->jy = jy;
    c->tx = tx;
    c->ty = ty;
    // Only an exact identity counts as untransformed. That lets the image draws skip saving and
    // restoring the matrix.
    c->transformed = (ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0) ? 0 : 1;
    c->matrixDirty = 1;
    return 0;
}

Int Transform(Float ix, Float iy, Float jx, Float jy, Float tx, Float ty) {
    const GraphicsContext* c = ctx();
    // The new matrix is the old one applied after m. For example, Translate(10,0) then Scale(2,2)
    // gives ix = jy = 2 and tx = 10, and the point (1,0) maps to (12,0).
    return SetMatrix(ix * c->ix + iy * c->jx, ix * c->iy + iy * c->jy, jx * c->ix + jy * c->jx,
                     jx * c->iy + jy * c->jy, tx * c->ix + ty * c->jx + c->tx, tx * c->iy + ty * c->jy + c->ty);
}

Int Translate(Float x, Float y) { return Transform(1, 0, 0, 1, x, y); }

Int Scale(Float x, Float y) { return Transform(x, 0, 0, y, 0, 0); }

Int Rotate(Float angle) {
    // Converts the degrees into the radians that std::cos and std::sin take.
    Float a = angle * 0.01745329238474369f;
    Float cs = std::cos(a), sn = std::sin(a);
    return Transform(cs, -sn, sn, cs, 0, 0);
}

Int PushMatrix() {
    GraphicsContext* c = ctx();
    // Past the last level the stores would land beyond the stack's block.
    if (c->matrixSp + 6 > c->matrixStack.Length())
        Error(String("PushMatrix: matrix stack overflow (more than 32 levels)"));
    Array<Float>& s = c->matrixStack;
    Int sp = c->matrixSp;
    s[sp] = c->ix;
    s[sp + 1] = c->iy;
    s[sp + 2] = c->jx;
    s[sp + 3] = c->jy;
    s[sp + 4] = c->tx;
    s[sp + 5] = c->ty;
    c->matrixSp = sp + 6;
    return 0;
}

Int PopMatrix() {
    GraphicsContext* c = ctx();
    // A matrixSp below 6 means no level has been saved.
    if (c->matrixSp < 6) Error(String("PopMatrix: matrix stack underflow (pop without push)"));
    c->matrixSp -= 6;
    const Array<Float>& s = c->matrixStack;
    Int sp = c->matrixSp;
    return SetMatrix(s[sp], s[sp + 1], s[sp + 2], s[sp + 3], s[sp + 4], s[sp + 5]);
}

Array<Float> InvTransform(const Array<Float>& coords) {
    const GraphicsContext* c = ctx();
    Array<Float> out(coords.Length());
    // Inverts the 2x2 part through its determinant after removing the translation. With ix = jy =
    // 2 and tx = 10, the point (12,0) gives ((24 - 20) / 4, 0) = (1,0).
    Float d = 1.0f / (c->ix * c->jy - c->jx * c->iy);
    // An odd trailing value has no partner, so its slot in out is not written.
    for (Int i = 0; i + 1 < coords.Length(); i += 2) {
        Float x = coords[i], y = coords[i + 1];
        out[i] = (c->jy * x - c->jx * y + c->jx * c->ty - c->jy * c->tx) * d;
        out[i + 1] = (-c->iy * x + c->ix * y + c->iy * c->tx - c->ix * c->ty) * d;
    }
    return out;
}

// ---- shapes ----------------------------------------------------------------------------

Int DrawPoint(Float x, Float y) { return validated_device()->DrawPoint(x, y); }

Int DrawLine(Float x1, Float y1, Float x2, Float y2) { return validated_device()->DrawLine(x1, y1, x2, y2); }

Int DrawRect(Float x, Float y, Float w, Float h) { return validated_device()->DrawRect(x, y, w, h); }

Int DrawOval(Float x, Float y, Float w, Float h) { return validated_device()->DrawOval(x, y, w, h); }

Int DrawCircle(Float x, Float y, Float r) { return validated_device()->DrawOval(x - r, y - r, r * 2, r * 2); }

Int DrawEllipse(Float x, Float y, Float xr, Float yr) {
    return validated_device()->DrawOval(x - xr, y - yr, xr * 2, yr * 2);
}

Int DrawPoly(const Array<Float>& vertices) { return validated_device()->DrawPoly(vertices); }

// ---- images and text ------------------------------------------------------------------------

Int DrawImage(Image* image, Float x, Float y, Int frame) {
    // A failed load already named the file; drawing it, or a frame it does
    // not have, draws nothing rather than reading past the frame list.
    Frame* f = frame_of(image, frame);
    if (!f) return 0;
    GraphicsContext* c = ctx();
    // With the identity matrix, the handle is subtracted directly and the matrix is left
    // untouched.
    if (!c->transformed) {
        draw_frame(image, f, x - image->tx, y - image->ty);
        return 0;
    }
    // Translating through the matrix lets the handle offset be rotated and scaled with everything
    // else. Restore then marks the old matrix to be sent again at the next draw.
    SavedMatrix saved(c);
    Translate(x - image->tx, y - image->ty);
    draw_frame(image, f, 0, 0);
    saved.Restore();
    return 0;
}

Int DrawImage(Image* image, Float x, Float y, Float rotation, Float scaleX, Float scaleY, Int frame) {
    Frame* f = frame_of(image, frame);
    if (!f) return 0;
    SavedMatrix saved(ctx());
    // The last transform applied acts on points first. The handle moves to the origin, is scaled,
    // then rotated, then moved to (x, y), so the image turns and scales about its handle.
    Translate(x, y);
    Rotate(rotation);
    Scale(scaleX, scaleY);
    Translate(-image->tx, -image->ty);
    draw_frame(image, f, 0, 0);
    saved.Restore();
    return 0;
}

Int DrawImageRect(Image* image, Float x, Float y, Int srcX, Int srcY, Int srcWidth, Int srcHeight) {
    Frame* f = frame_of(image, 0);
    if (!f) return 0;
    GraphicsContext* c = ctx();
    if (!c->transformed) {
        // Source coordinates are relative to frame 0, which matters for grabbed and padded images.
        draw_part(image, x - image->tx, y - image->ty, f->x + srcX, f->y + srcY, srcWidth, srcHeight);
        return 0;
    }
    SavedMatrix saved(c);
    Translate(x - image->tx, y - image->ty);
    draw_part(image, 0, 0, f->x + srcX, f->y + srcY, srcWidth, srcHeight);
    saved.Restore();
    return 0;
}

Int DrawImageRect(Image* image, Float x, Float y, Int srcX, Int srcY, Int srcWidth, Int srcHeight,
                  Float rotation, Float scaleX, Float scaleY) {
    Frame* f = frame_of(image, 0);
    if (!f) return 0;
    SavedMatrix saved(ctx());
    Translate(x, y);
    Rotate(rotation);
    Scale(scaleX, scaleY);
    Translate(-image->tx, -image->ty);
    draw_part(image, 0, 0, f->x + srcX, f->y + srcY, srcWidth, srcHeight);
    saved.Restore();
    return 0;
}

Int DrawText(const String& text, Float x, Float y, Float xalign, Float yalign) {
    GraphicsContext* c = ctx();
    Image* font = c->font;
    if (!font) return 0;
    Int w = font->Width(), h = font->Height();
    // Cells without a pixel between their padding (named at start-up).
    if (w < 1) return 0;
    // The shift covers the whole string. For example, 6-pixel cells, "Hello" and xalign 0.5 move x
    // left by 15.
    x -= std::floor(static_cast<Float>(w) * static_cast<Float>(text.Length()) * xalign);
    y -= std::floor(static_cast<Float>(h) * yalign);
    Int frames = font->Frames();
    for (Int i = 0; i < text.Length(); ++i) {
        // Characters outside the font's frames are skipped but still take their cell, since the
        // pen is i * w. With firstChar 32, 'A' (65) is frame 33.
        Int ch = text[i] - c->firstChar;
        if (ch >= 0 && ch < frames) DrawImage(font, x + static_cast<Float>(i * w), y, ch);
    }
    return 0;
}

// ---- pixels ------------------------------------------------------------------------------

Int ReadPixels(const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset, Int pitch) {
    // A pitch of 0 means rows of exactly w elements.
    if (pitch == 0) pitch = w;
    return render_device()->ReadPixels(pixels, x, y, w, h, offset, pitch);
}

Int WritePixels(Image* image, const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset, Int pitch,
                Int frame) {
    Frame* f = frame_of(image, frame);
    if (!f) return 0;
    if (pitch == 0) pitch = w;
    // Uses graphicsDevice, not renderDevice, so writing into an image also works outside a frame.
    vivaGraphics* d = graphicsDevice;
    if (!d) return 0;
    return d->WritePixels(image->surface, pixels, f->x + x, f->y + y, w, h, offset, pitch);
}
