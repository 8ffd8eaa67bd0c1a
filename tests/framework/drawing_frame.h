// Starts a frame of the graphics module on a device in the shared test
// window, the way AppDevice does around OnRender, and cleared to black.
#pragma once

#include "framework/graphics.h"
#include "tests/host/test_graphics_window.h"

namespace gfxtest {

/// Makes [device] the module's device and begins a frame on it; false when
/// the window has no size to draw into.
inline bool BeginModuleFrame(vivaGraphics* device) {
    if (!device->Validate()) return false;
    device->BeginRender();
    graphicsDevice = device;
    BeginRender();
    Cls(0, 0, 0);
    return true;
}

}  // namespace gfxtest
