// vivaGraphics and vivaSurface: the OpenGL fixed-function drawing device with
// one vertex batch, and its textures. (Placeholder until the device lands:
// the host's main loop relies on the members declared here.)
#pragma once

#include "host/object.h"

class vivaSurface : public vivaObject {
public:
    Int width = 0, height = 0, depth = 0;
};

class vivaGraphics : public vivaObject {
public:
    Int mode = 1;
    Int width = 0, height = 0;

    virtual Int Mode() { return mode; }
    virtual Int Width() { return width; }
    virtual Int Height() { return height; }
    /// Refreshes width and height from the window; true when both are positive.
    virtual Bool Validate();
    virtual Int BeginRender();
    /// Flushes pending primitives.
    virtual Int EndRender();
};
