// Module input: thin forwards to the host's input device.
#include "framework/input.h"

// Each query forwards its arguments unchanged to the host device held in inputDevice and returns
// its answer as is. Every call dereferences that pointer, so it has to be set before the first
// query.
Global<vivaInput*> inputDevice;

Int KeyDown(Int key) { return inputDevice->KeyDown(key); }
Int KeyHit(Int key) { return inputDevice->KeyHit(key); }
Int GetChar() { return inputDevice->GetChar(); }
Float MouseX() { return inputDevice->MouseX(); }
Float MouseY() { return inputDevice->MouseY(); }
Float JoyX(Int index) { return inputDevice->JoyX(index); }
Float JoyY(Int index) { return inputDevice->JoyY(index); }
Float JoyZ(Int index) { return inputDevice->JoyZ(index); }
Float TouchX(Int index) { return inputDevice->TouchX(index); }
Float TouchY(Int index) { return inputDevice->TouchY(index); }
Float AccelX() { return inputDevice->AccelX(); }
Float AccelY() { return inputDevice->AccelY(); }
Float AccelZ() { return inputDevice->AccelZ(); }
// Both switches go through the single host setter, with 1 for on and 0 for off, and return
// whatever it returns.
Int EnableKeyboard() { return inputDevice->SetKeyboardEnabled(1); }
Int DisableKeyboard() { return inputDevice->SetKeyboardEnabled(0); }
