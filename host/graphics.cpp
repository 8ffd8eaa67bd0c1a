// Placeholder drawing device (see graphics.h).
#include "host/graphics.h"

#include "host/window.h"

Bool vivaGraphics::Validate() {
    int w = 0, h = 0;
    if (WindowSystem* ws = CurrentWindowSystem()) ws->GetWindowSize(&w, &h);
    width = w;
    height = h;
    return width > 0 && height > 0;
}
Int vivaGraphics::BeginRender() { return 0; }
Int vivaGraphics::EndRender() { return 0; }
