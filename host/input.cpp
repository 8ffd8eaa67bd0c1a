// vivaInput: key states, the character queue and the polled mouse and
// joystick. Keys arrive as host key codes; the window system translated them.
#include "host/input.h"

#include "host/frame_fit.h"
#include "host/keycodes.h"
#include "host/window.h"

namespace {

// The character an editing key types: text fields see Backspace, Tab, Enter
// and Escape as control characters, navigation keys above the Unicode range.
Int EditingChar(Int code) {
    switch (code) {
        case 8: case 9: case 13: case 27: return code;
        case 46: return 127;
        default:
            if ((code >= 33 && code <= 40) || code == 45) return code + 65536;
            return 0;
    }
}

}  // namespace

vivaInput::vivaInput() {
    for (Int& s : keyStates) s = 0;
    for (Int& c : charQueue) c = 0;
    for (Float& j : joyPos) j = 0;
}

Int vivaInput::StateOf(Int key) const {
    if (key == 384) key = 1;
    if (key < 1 || key > 511) return 0;
    return keyStates[key];
}

Int vivaInput::SetKeyboardEnabled(Int) { return 0; }
Int vivaInput::KeyDown(Int key) { return (StateOf(key) & kDown) ? 1 : 0; }
Int vivaInput::KeyHit(Int key) { return StateOf(key) & 0xFF; }

Int vivaInput::GetChar() {
    if (charGet >= charPut) return 0;
    return charQueue[charGet++];
}

Float vivaInput::MouseX() { return mouseX; }
Float vivaInput::MouseY() { return mouseY; }

Float vivaInput::JoyX(Int index) {
    if (index == 0) return joyPos[0];
    if (index == 1) return joyPos[3];
    return 0;
}

Float vivaInput::JoyY(Int index) {
    if (index == 0) return joyPos[1];
    if (index == 1) return -joyPos[4];
    return 0;
}

Float vivaInput::JoyZ(Int index) {
    if (index == 0) return joyPos[2];
    if (index == 1) return joyPos[5];
    return 0;
}

Float vivaInput::TouchX(Int) { return mouseX; }
Float vivaInput::TouchY(Int) { return mouseY; }
Float vivaInput::AccelX() { return 0; }
Float vivaInput::AccelY() { return 0; }
Float vivaInput::AccelZ() { return 0; }

void vivaInput::BeginUpdate() {
    WindowSystem* ws = CurrentWindowSystem();
    int x = 0, y = 0;
    if (ws->IsOpen()) {
        ws->GetMousePos(&x, &y);
        // The same fit the frame is presented with: game pixels, wherever
        // the frame sits and however large it is drawn.
        int width = 0, height = 0;
        ws->GetWindowSize(&width, &height);
        WindowToGame(FitFrame(width, height), x, y, &x, &y);
    }
    mouseX = static_cast<Float>(x);
    mouseY = static_cast<Float>(y);

    for (Float& j : joyPos) j = 0;
    int axes = ws->JoystickAxes(joyPos, 6);
    if (axes == 4) {
        // Two-stick pads report stick 1 as axes 2 and 3.
        joyPos[4] = joyPos[2];
        joyPos[2] = 0;
    } else if (axes == 5) {
        Float t = joyPos[3];
        joyPos[3] = joyPos[4];
        joyPos[4] = t;
    }

    unsigned char buttons[256] = {};  // codes 256-511
    int count = ws->JoystickButtons(buttons, static_cast<int>(sizeof buttons));
    for (int i = 0; i < count; ++i) {
        if (buttons[i]) OnKeyDown(256 + i);
        else OnKeyUp(256 + i);
    }
}

void vivaInput::EndUpdate() {
    for (Int& s : keyStates) s &= kDown;
    charPut = charGet = 0;
}

void vivaInput::OnKeyDown(Int key) {
    if (key < 0 || key > 511 || (keyStates[key] & kDown)) return;
    keyStates[key] |= kDown;
    // The hit count saturates instead of spilling into the down flag.
    if ((keyStates[key] & 0xFF) < 0xFF) ++keyStates[key];
    if ((key == KEY_LSHIFT || key == KEY_RSHIFT) && !(keyStates[KEY_SHIFT] & kDown)) OnKeyDown(KEY_SHIFT);
    if ((key == KEY_LCONTROL || key == KEY_RCONTROL) && !(keyStates[KEY_CONTROL] & kDown)) OnKeyDown(KEY_CONTROL);
}

void vivaInput::OnKeyUp(Int key) {
    if (key < 0 || key > 511 || !(keyStates[key] & kDown)) return;
    keyStates[key] &= ~kDown;
    if ((key == KEY_LSHIFT || key == KEY_RSHIFT) &&
        !(keyStates[KEY_LSHIFT] & kDown) && !(keyStates[KEY_RSHIFT] & kDown))
        OnKeyUp(KEY_SHIFT);
    if ((key == KEY_LCONTROL || key == KEY_RCONTROL) &&
        !(keyStates[KEY_LCONTROL] & kDown) && !(keyStates[KEY_RCONTROL] & kDown))
        OnKeyUp(KEY_CONTROL);
}

void vivaInput::PutChar(Int chr) {
    if (charPut < 32) charQueue[charPut++] = chr;
}

void vivaInput::OnKey(int code, bool down) {
    if (code <= 0) return;
    if (!down) {
        OnKeyUp(code);
        return;
    }
    OnKeyDown(code);
    if (Int chr = EditingChar(code)) PutChar(chr);
}

void vivaInput::OnChar(unsigned codepoint) { PutChar(static_cast<Int>(codepoint)); }

void vivaInput::OnMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (down) OnKeyDown(button + 1);
    else OnKeyUp(button + 1);
}
