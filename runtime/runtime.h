// Everything the game's code is written against: objects and the collector,
// strings, arrays, output and errors, and the containers.
#pragma once

#include "runtime/array.h"
#include "runtime/boxes.h"
#include "runtime/errors.h"
#include "runtime/gc.h"
#include "runtime/list.h"
#include "runtime/map.h"
#include "runtime/numbers.h"
#include "runtime/report.h"
#include "runtime/stack.h"
#include "runtime/text.h"
