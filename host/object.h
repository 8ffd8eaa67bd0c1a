// vivaObject: the base of the host's native classes (devices, surfaces,
// samples). A managed object like any other; destructors free the native
// resource it wraps.
#pragma once

#include "runtime/runtime.h"

class vivaObject : public Object {};
