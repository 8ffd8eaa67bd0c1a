// The frame's whole-number fit in a window, and the pointer's way back.
#include "host/frame_fit.h"

#include <algorithm>
#include <cmath>

int LargestScale(int width, int height) {
    return std::max(1, std::min(width / kFrameWidth, height / kFrameHeight));
}

FrameFit FitFrame(int width, int height) {
    FrameFit fit;
    if (width < kFrameWidth || height < kFrameHeight) return fit;
    fit.scale = LargestScale(width, height);
    // An odd border puts its extra pixel right and below.
    fit.left = (width - fit.Width()) / 2;
    fit.top = (height - fit.Height()) / 2;
    return fit;
}

void WindowToGame(const FrameFit& fit, double x, double y, int* gameX, int* gameY) {
    // Floor, not truncation: the pixel left of the frame is -1, not 0.
    *gameX = static_cast<int>(std::floor((x - fit.left) / fit.scale));
    *gameY = static_cast<int>(std::floor((y - fit.top) / fit.scale));
}

void GameToWindow(const FrameFit& fit, int x, int y, int* windowX, int* windowY) {
    *windowX = fit.left + x * fit.scale;
    *windowY = fit.top + y * fit.scale;
}
