// The presentation of the frame: the game always draws its 800 x 480 frame
// in game pixels; when the window is larger (a chosen scale, a HiDPI
// monitor, full screen, a browser canvas), the frame is drawn offscreen and
// then shown in one pass at the largest whole scale that fits, centred on a
// black border, with nearest sampling so every game pixel stays a sharp
// block. An 800 x 480 window (and any smaller one) is drawn directly, as it
// always was.
#pragma once

#include "host/frame_fit.h"

class FramePresenter {
public:
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;
    ~FramePresenter();

    /// Takes the window's drawing-buffer size; true when the frame must be
    /// drawn offscreen and presented (the fit is not the identity).
    bool Resize(int windowWidth, int windowHeight);
    /// Whether the last Resize asked for offscreen drawing.
    bool Presenting() const { return presenting_; }
    /// Where the frame sits in the window.
    const FrameFit& Fit() const { return fit_; }

    /// Makes the frame's target current: the offscreen picture when
    /// presenting, else the window. Sets viewport and projection for
    /// drawing in frame pixels ([width] x [height] when drawing directly).
    void BindTarget(int width, int height);
    /// Shows the offscreen frame in the window: black border, the frame at
    /// the fit's scale. Leaves the window's framebuffer current and the
    /// client arrays pointing at the presenter's own vertices.
    void Present();
    /// Frees the offscreen picture (the context must be current).
    void Release();

private:
    bool Allocate();
    /// Copies the frame, drawn at the bottom-left of the window's back
    /// buffer, into the picture (for contexts without offscreen targets).
    void CopyFromBackBuffer();

    FrameFit fit_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool presenting_ = false;
    unsigned int texture_ = 0, framebuffer_ = 0;
    /// The picture could not be made at all: draw directly (unscaled).
    bool unavailable_ = false;
};
