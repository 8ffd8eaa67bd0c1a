// Module graphics: the drawing interface of the game. Images with frames and
// handles, the drawing state (colour, alpha, blend, scissor, a 2-D matrix
// with a stack of 32 levels) and the drawing functions for shapes, images and
// text in the built-in fixed-width font. The state lives in one
// GraphicsContext; drawing goes to the host's device, and only while a frame
// renders (between BeginRender and EndRender).
#pragma once

// The game's rules are built with GRAVENHULL_NO_DRAWING so that drawing cannot
// creep back into them: they may hold and load images (framework/image.h),
// never draw them.
#ifdef GRAVENHULL_NO_DRAWING
#error "a file built without drawing includes the graphics module"
#endif

#include "framework/image.h"
#include "host/graphics.h"
#include "runtime/runtime.h"

/// The drawing state of the module.
class GraphicsContext : public Object {
public:
    /// Levels of the matrix stack.
    static constexpr Int kMatrixLevels = 32;

    Ref<Image> defaultFont;
    Ref<Image> font;
    Int firstChar = 0;
    Int matrixSp = 0;
    Float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    Int transformed = 0;
    /// Set when the matrix changed since the device last received it.
    Int matrixDirty = 0;
    Float colorR = 0, colorG = 0, colorB = 0;
    Float alpha = 0;
    Int blend = 0;
    Float scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    Array<Float> matrixStack = Array<Float>(kMatrixLevels * 6);

    void Mark() override;
};

/// The host's drawing device, set by the AppDevice constructor.
extern Global<vivaGraphics*> graphicsDevice;
/// The same device while a frame renders, null otherwise.
extern Global<vivaGraphics*> renderDevice;
/// The one drawing state.
extern Global<GraphicsContext*> context;

/// Start-up: loads the built-in font "vell_font.png" once and selects it.
Int InitGraphics();
/// Render set-up: makes the device current and resets the drawing state.
Int BeginRender();
/// Tear-down: no drawing is possible after it.
Int EndRender();

/// Selects the font for DrawText; null selects the built-in one.
Int SetFont(Image* font, Int firstChar = 32);
/// The font DrawText uses.
Image* GetFont();

/// Width and height of the drawing area.
Int DeviceWidth();
Int DeviceHeight();

Int SetColor(Float r, Float g, Float b);
Int SetAlpha(Float alpha);
/// 0 alpha blending, 1 additive.
Int SetBlend(Int blend);
/// Drawing is clipped to the box; the whole drawing area switches clipping off.
Int SetScissor(Float x, Float y, Float width, Float height);
/// Clears the drawing area to the colour and drops what is waiting to be drawn.
Int Cls(Float r = 0, Float g = 0, Float b = 0);

/// Replaces the matrix; the device gets it at the next drawing call.
Int SetMatrix(Float ix, Float iy, Float jx, Float jy, Float tx, Float ty);
/// Applies [m] before the current matrix: points go through m, then the old matrix.
Int Transform(Float ix, Float iy, Float jx, Float jy, Float tx, Float ty);
Int Translate(Float x, Float y);
/// Degrees; positive turns counter-clockwise on the screen.
Int Rotate(Float angle);
Int Scale(Float x, Float y);
/// Saves the matrix; more than 32 levels stop the program with a runtime error.
Int PushMatrix();
/// Restores the last saved matrix; a pop without a push stops the program.
Int PopMatrix();
/// The x, y pairs of [coords] mapped through the inverse of the matrix.
Array<Float> InvTransform(const Array<Float>& coords);

Int DrawPoint(Float x, Float y);
Int DrawLine(Float x1, Float y1, Float x2, Float y2);
Int DrawRect(Float x, Float y, Float w, Float h);
/// A filled ellipse inside the box.
Int DrawOval(Float x, Float y, Float w, Float h);
Int DrawCircle(Float x, Float y, Float r);
/// A filled ellipse around (x, y) with the two radii.
Int DrawEllipse(Float x, Float y, Float xr, Float yr);
/// A filled convex polygon from x, y pairs (3 to 1024 points).
Int DrawPoly(const Array<Float>& vertices);
/// Draws a frame with its handle at (x, y); a null image or a frame that does not exist draws nothing.
Int DrawImage(Image* image, Float x, Float y, Int frame = 0);
/// The same, turned by [rotation] degrees and scaled about the handle.
Int DrawImage(Image* image, Float x, Float y, Float rotation, Float scaleX, Float scaleY, Int frame = 0);
/// Draws part of frame 0.
Int DrawImageRect(Image* image, Float x, Float y, Int srcX, Int srcY, Int srcWidth, Int srcHeight);
/// The same, turned and scaled about the handle.
Int DrawImageRect(Image* image, Float x, Float y, Int srcX, Int srcY, Int srcWidth, Int srcHeight,
                  Float rotation, Float scaleX, Float scaleY);
/// Text in the current font; the alignments are fractions of its width and height (0.5 centres).
Int DrawText(const String& text, Float x, Float y, Float xalign = 0, Float yalign = 0);

/// Copies a block of the screen into [pixels] as 0xAARRGGBB (premultiplied);
/// pitch 0 means rows of [w] elements.
Int ReadPixels(const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset = 0, Int pitch = 0);
/// Replaces a block of [image]'s frame [frame] with 0xAARRGGBB pixels.
Int WritePixels(Image* image, const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset = 0,
                Int pitch = 0, Int frame = 0);
