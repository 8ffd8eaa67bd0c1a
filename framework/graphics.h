// Module graphics: images with frames and handles and the drawing state.
// (Placeholder: the application framework relies on the globals and the
// three module functions declared here.)
#pragma once

#include "host/graphics.h"
#include "runtime/runtime.h"

/// The host's drawing device, set by the AppDevice constructor.
extern Global<vivaGraphics*> graphicsDevice;
/// The same device while a frame renders, null otherwise.
extern Global<vivaGraphics*> renderDevice;

/// Start-up: loads the default font.
Int InitGraphics();
/// Render set-up: makes the device current and resets the drawing state.
Int BeginRender();
/// Tear-down: no drawing is possible after it.
Int EndRender();
