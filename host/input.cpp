// vivaInput: key states, the character queue, the polled mouse and joystick,
// and the translation from GLFW 3 key values to the game's key codes.
#include "host/input.h"

#include <GLFW/glfw3.h>

#include "host/window.h"

namespace {

constexpr Int kShift = 16, kControl = 17;
constexpr Int kLeftShift = 160, kRightShift = 161, kLeftControl = 162, kRightControl = 163;

// Printable keys arrive as their (unshifted) character; punctuation takes
// the codes of the key it sits on. The shifted characters are mapped too so
// the table reads the same whichever form a layout reports.
Int TranslateCharacterKey(int c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ') return c;
    switch (c) {
        case '"': case '\'': return 222;
        case ',': return 188;
        case '-': return 189;
        case '.': return 190;
        case '/': return 191;
        case ';': return 186;
        case '=': return 187;
        case '[': return 219;
        case '\\': return 220;
        case ']': return 221;
        case '`': case '~': return 192;
        default: return 0;
    }
}

Int TranslateSpecialKey(int key) {
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    switch (key) {
        case GLFW_KEY_ESCAPE: return 27;
        case GLFW_KEY_UP: return 38;
        case GLFW_KEY_DOWN: return 40;
        case GLFW_KEY_LEFT: return 37;
        case GLFW_KEY_RIGHT: return 39;
        case GLFW_KEY_LEFT_SHIFT: return kLeftShift;
        case GLFW_KEY_RIGHT_SHIFT: return kRightShift;
        case GLFW_KEY_LEFT_CONTROL: return kLeftControl;
        case GLFW_KEY_RIGHT_CONTROL: return kRightControl;
        case GLFW_KEY_TAB: return 9;
        case GLFW_KEY_ENTER: return 13;
        case GLFW_KEY_BACKSPACE: return 8;
        case GLFW_KEY_INSERT: return 45;
        case GLFW_KEY_DELETE: return 46;
        case GLFW_KEY_PAGE_UP: return 33;
        case GLFW_KEY_PAGE_DOWN: return 34;
        case GLFW_KEY_HOME: return 36;
        case GLFW_KEY_END: return 35;
        default: return 0;
    }
}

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

Int vivaInput::TranslateKey(int libraryKey) {
    // GLFW's named keys start at 256; everything below is a character.
    if (libraryKey < 0) return 0;
    if (libraryKey < 256) return TranslateCharacterKey(libraryKey);
    return TranslateSpecialKey(libraryKey);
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
    if (ws->IsOpen()) ws->GetMousePos(&x, &y);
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
    if ((key == kLeftShift || key == kRightShift) && !(keyStates[kShift] & kDown)) OnKeyDown(kShift);
    if ((key == kLeftControl || key == kRightControl) && !(keyStates[kControl] & kDown)) OnKeyDown(kControl);
}

void vivaInput::OnKeyUp(Int key) {
    if (key < 0 || key > 511 || !(keyStates[key] & kDown)) return;
    keyStates[key] &= ~kDown;
    if ((key == kLeftShift || key == kRightShift) &&
        !(keyStates[kLeftShift] & kDown) && !(keyStates[kRightShift] & kDown))
        OnKeyUp(kShift);
    if ((key == kLeftControl || key == kRightControl) &&
        !(keyStates[kLeftControl] & kDown) && !(keyStates[kRightControl] & kDown))
        OnKeyUp(kControl);
}

void vivaInput::PutChar(Int chr) {
    if (charPut < 32) charQueue[charPut++] = chr;
}

void vivaInput::OnKey(int libraryKey, bool down) {
    Int code = TranslateKey(libraryKey);
    if (code == 0) return;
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
