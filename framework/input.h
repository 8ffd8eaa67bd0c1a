// Module input: the game's keyboard, mouse and joystick queries over the
// host's input device. The key codes they take are the host's
// (host/keycodes.h).
#pragma once

#include "host/input.h"
#include "host/keycodes.h"
#include "runtime/runtime.h"

/// The host's input device, set by the AppDevice constructor.
extern Global<vivaInput*> inputDevice;

/// 1 while [key] is down.
Int KeyDown(Int key);
/// Times [key] went down since the last update.
Int KeyHit(Int key);
/// The next character typed since the last update; 0 when none is left.
/// Navigation keys arrive as their key code plus 65536, Delete as 127.
Int GetChar();
/// Mouse position in window pixels, polled before each update.
Float MouseX();
Float MouseY();
/// Stick [index] (0 or 1) of the first joystick, -1 to 1.
Float JoyX(Int index = 0);
Float JoyY(Int index = 0);
Float JoyZ(Int index = 0);
/// Touch [index] reads the mouse on the desktop.
Float TouchX(Int index = 0);
Float TouchY(Int index = 0);
/// Always 0 on the desktop.
Float AccelX();
Float AccelY();
Float AccelZ();
/// Kept for portability; the keyboard is always on.
Int EnableKeyboard();
Int DisableKeyboard();
