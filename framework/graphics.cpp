// Placeholder for the graphics module (see graphics.h).
#include "framework/graphics.h"

Global<vivaGraphics*> graphicsDevice;
Global<vivaGraphics*> renderDevice;

Int InitGraphics() { return 0; }
Int BeginRender() {
    renderDevice = graphicsDevice.get();
    return 0;
}
Int EndRender() {
    renderDevice = nullptr;
    return 0;
}
