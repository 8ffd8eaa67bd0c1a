// Images as the game holds them: a texture surface seen as frames with a
// handle point, and loading them from the data folder. Drawing them is the
// graphics module's business (framework/graphics.h); code that only keeps or
// loads pictures, such as the game's tables and rules, includes this alone.
#pragma once

#include "runtime/runtime.h"

class vivaSurface;

/// Top-left corner of one frame in its image's surface.
class Frame : public Object {
public:
    Int x = 0, y = 0;
    Frame() = default;
    Frame(Int fx, Int fy) : x(fx), y(fy) {}
};

/// A texture seen as a strip or grid of equal frames with a handle point.
class Image : public Object {
public:
    /// Put the handle at the frame's centre.
    static constexpr Int MidHandle = 1;
    /// Each frame has a one-pixel border left and right.
    static constexpr Int XPadding = 2;
    /// Each frame has a one-pixel border top and bottom.
    static constexpr Int YPadding = 4;
    /// Set by the system: one frame covering the whole surface, drawn without a source rectangle.
    static constexpr Int FullFrame = 65536;

    Ref<vivaSurface> surface;
    /// Size of one frame in pixels.
    Int width = 0, height = 0;
    Array<Frame*> frames;
    Int flags = 0;
    /// The handle: the point of the frame placed at the drawing position.
    Float tx = 0, ty = 0;
    /// The image a grabbed image was cut from, null otherwise.
    Ref<Image> source;

    void Mark() override;

    /// Sets the handle and clears MidHandle.
    virtual Int SetHandle(Float tx, Float ty);
    /// Applies padding and MidHandle to the frames and marks a full-surface image.
    virtual Int ApplyFlags(Int flags);
    /// [frameCount] frames side by side across the surface.
    virtual Image* Init(vivaSurface* surface, Int frameCount, Int flags);
    /// Frames of the given size cut row by row from [source], starting at (x, y).
    virtual Image* Grab(Int x, Int y, Int width, Int height, Int frameCount, Int flags, Image* source);
    /// A new image cut from this one; null unless this image has one frame.
    virtual Image* GrabImage(Int x, Int y, Int width, Int height, Int frameCount, Int flags);
    virtual Int Width() { return width; }
    virtual Int Height() { return height; }
    virtual Int Frames() { return frames.Length(); }
};

/// An image from a file in the data folder, or null when it cannot be loaded.
Image* LoadImage(const String& path, Int frameCount = 1, Int flags = 0);
/// LoadImage for pictures many screens show unchanged (level layouts,
/// scenery, tilesets): the first call loads, later calls with the same path,
/// frame count and flags share that image, so a battle does not decode and
/// upload its level again. Nobody may draw into or re-handle a shared image.
Image* LoadSharedImage(const String& path, Int frameCount = 1, Int flags = 0);
/// An empty image for pixel writes, or null when no texture can be made.
Image* CreateImage(Int width, Int height, Int frameCount = 1, Int flags = 0);
