// The host's key codes: the numbers the window seam reports keys by, the
// input device stores key states under, and the game asks KeyDown and KeyHit
// about. Each window system translates its library's own key values into
// these, so nothing above the window speaks the library's values.
#pragma once

#include "runtime/runtime.h"

// Key codes: mouse buttons, then keys by their virtual-key numbers.
constexpr Int KEY_LMB = 1, KEY_RMB = 2, KEY_MMB = 3;
constexpr Int KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27;
constexpr Int KEY_SHIFT = 16, KEY_CONTROL = 17;
constexpr Int KEY_SPACE = 32;
constexpr Int KEY_PAGEUP = 33, KEY_PAGEDOWN = 34, KEY_END = 35, KEY_HOME = 36;
constexpr Int KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40;
constexpr Int KEY_INSERT = 45, KEY_DELETE = 46;
constexpr Int KEY_0 = 48, KEY_1 = 49, KEY_2 = 50, KEY_3 = 51, KEY_4 = 52;
constexpr Int KEY_5 = 53, KEY_6 = 54, KEY_7 = 55, KEY_8 = 56, KEY_9 = 57;
constexpr Int KEY_A = 65, KEY_B = 66, KEY_C = 67, KEY_D = 68, KEY_E = 69, KEY_F = 70;
constexpr Int KEY_G = 71, KEY_H = 72, KEY_I = 73, KEY_J = 74, KEY_K = 75, KEY_L = 76;
constexpr Int KEY_M = 77, KEY_N = 78, KEY_O = 79, KEY_P = 80, KEY_Q = 81, KEY_R = 82;
constexpr Int KEY_S = 83, KEY_T = 84, KEY_U = 85, KEY_V = 86, KEY_W = 87, KEY_X = 88;
constexpr Int KEY_Y = 89, KEY_Z = 90;
constexpr Int KEY_F1 = 112, KEY_F2 = 113, KEY_F3 = 114, KEY_F4 = 115, KEY_F5 = 116, KEY_F6 = 117;
constexpr Int KEY_F7 = 118, KEY_F8 = 119, KEY_F9 = 120, KEY_F10 = 121, KEY_F11 = 122, KEY_F12 = 123;
constexpr Int KEY_LSHIFT = 160, KEY_RSHIFT = 161, KEY_LCONTROL = 162, KEY_RCONTROL = 163;
constexpr Int KEY_SEMICOLON = 186, KEY_EQUALS = 187, KEY_COMMA = 188, KEY_MINUS = 189;
constexpr Int KEY_PERIOD = 190, KEY_SLASH = 191, KEY_TILDE = 192;
constexpr Int KEY_OPENBRACKET = 219, KEY_BACKSLASH = 220, KEY_CLOSEBRACKET = 221, KEY_QUOTES = 222;
/// Button i of the first joystick is KEY_JOY0 + i.
constexpr Int KEY_JOY0 = 256;
/// Touch 0 reads the left mouse button.
constexpr Int KEY_TOUCH0 = 384;
