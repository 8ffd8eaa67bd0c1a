// vivaInput: the host's input device. Window callbacks record key, character
// and mouse-button events here; the mouse and the first joystick are polled
// before every update. Key states hold a down flag and a hit count per code,
// so an update sees every press since the previous one even if the key was
// already released.
#pragma once

#include "host/object.h"

class vivaInput : public vivaObject {
public:
    /// Down flag of a key state.
    static constexpr Int kDown = 256;

    Int keyStates[512];
    Int charQueue[32];
    Int charPut = 0;
    Int charGet = 0;
    Float mouseX = 0;
    Float mouseY = 0;
    Float joyPos[6];

    vivaInput();

    /// Kept for the framework's sake; the keyboard is always on.
    virtual Int SetKeyboardEnabled(Int enabled);
    /// 1 while [key] is down; 0 outside 1-511. Code 384 (touch 0) reads code 1.
    virtual Int KeyDown(Int key);
    /// Times [key] went down since the last update (0-255); same code rules.
    virtual Int KeyHit(Int key);
    /// The next typed character of this update, 0 when none is left.
    virtual Int GetChar();
    /// Mouse position in client pixels, as polled before the update.
    virtual Float MouseX();
    virtual Float MouseY();
    /// Stick [index] (0 or 1) of the first joystick; other indices read 0.
    virtual Float JoyX(Int index);
    /// Stick 1's y is negated so that both sticks read up the same way.
    virtual Float JoyY(Int index);
    virtual Float JoyZ(Int index);
    /// Touch reads the mouse, whatever the index.
    virtual Float TouchX(Int index);
    virtual Float TouchY(Int index);
    /// No accelerometer on the desktop.
    virtual Float AccelX();
    virtual Float AccelY();
    virtual Float AccelZ();

    /// Polls the mouse and the first joystick; before every update.
    void BeginUpdate();
    /// Clears the hit counts (down flags stay) and the character queue.
    void EndUpdate();
    /// Records [key] going down: one hit, and the logical Shift/Control too.
    void OnKeyDown(Int key);
    /// Records [key] going up; logical Shift/Control follow both sides.
    void OnKeyUp(Int key);
    /// Queues a typed character; dropped once 32 are waiting.
    void PutChar(Int chr);

    /// Window callback: [code] is a host key code (host/keycodes.h), 0 for
    /// none; [down] is true for presses and auto-repeats.
    void OnKey(int code, bool down);
    /// Window callback: a typed character.
    void OnChar(unsigned codepoint);
    /// Window callback: library buttons 0, 1, 2 are codes 1, 2, 3.
    void OnMouseButton(int button, bool down);

private:
    Int StateOf(Int key) const;
};
