// Where the game's fixed 800 x 480 frame sits in a window or canvas of any
// size: one whole-number scale and the frame's top-left corner, and the way
// back from a pointer position to game pixels. Drawing and input both take
// their numbers from FitFrame, so what the player sees and where a click
// lands can never disagree.
#pragma once

/// The size of the frame the game draws, in game pixels.
constexpr int kFrameWidth = 800, kFrameHeight = 480;

/// The frame drawn with every game pixel as a [scale] x [scale] block, its
/// top-left corner at window pixel ([left], [top]).
struct FrameFit {
    int scale = 1;
    int left = 0, top = 0;

    bool operator==(const FrameFit&) const = default;
    /// The frame fills the window pixel for pixel, as an 800 x 480 window.
    bool Identity() const { return scale == 1 && left == 0 && top == 0; }
    int Width() const { return kFrameWidth * scale; }
    int Height() const { return kFrameHeight * scale; }
};

/// The largest whole scale at which the frame fits a [width] x [height]
/// window, centred on whole pixels. A window narrower or lower than the
/// frame gets scale 1 at the top-left corner: it shows what it can of the
/// frame, drawn as in a window of the frame's own size.
FrameFit FitFrame(int width, int height);

/// The largest whole scale (at least 1) at which a window of the frame
/// fits a [width] x [height] area.
int LargestScale(int width, int height);

/// The game pixel under window position ([x], [y]); positions on the border
/// around the frame give coordinates outside 0..799 x 0..479 (never pulled
/// onto the frame's edge, so a click on the border hits nothing).
void WindowToGame(const FrameFit& fit, double x, double y, int* gameX, int* gameY);

/// The window pixel of the top-left corner of game pixel ([x], [y]).
void GameToWindow(const FrameFit& fit, int x, int y, int* windowX, int* windowY);
