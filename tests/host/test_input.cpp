// The input device: the GLFW window's translation of every GLFW 3 key value,
// key states with hit counts and the logical Shift and Control, the character
// queue, editing characters, and the polled mouse and joystick.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>

#include "host/input.h"
#include "host/keycodes.h"
#include "host/scripted_window.h"
#include "host/window.h"

namespace {

// The game's code for each GLFW 3 key value; every value not listed is 0.
std::map<int, Int> ExpectedKeyCodes() {
    // Holds the pairs the loops below do not fill; any GLFW value missing from the map is expected
    // to translate to 0.
    std::map<int, Int> codes = {
        {GLFW_KEY_SPACE, 32},          {GLFW_KEY_APOSTROPHE, 222},    {GLFW_KEY_COMMA, 188},
        {GLFW_KEY_MINUS, 189},         {GLFW_KEY_PERIOD, 190},        {GLFW_KEY_SLASH, 191},
        {GLFW_KEY_SEMICOLON, 186},     {GLFW_KEY_EQUAL, 187},         {GLFW_KEY_LEFT_BRACKET, 219},
        {GLFW_KEY_BACKSLASH, 220},     {GLFW_KEY_RIGHT_BRACKET, 221}, {GLFW_KEY_GRAVE_ACCENT, 192},
        {GLFW_KEY_ESCAPE, 27},         {GLFW_KEY_ENTER, 13},          {GLFW_KEY_TAB, 9},
        {GLFW_KEY_BACKSPACE, 8},       {GLFW_KEY_INSERT, 45},         {GLFW_KEY_DELETE, 46},
        {GLFW_KEY_RIGHT, 39},          {GLFW_KEY_LEFT, 37},           {GLFW_KEY_DOWN, 40},
        {GLFW_KEY_UP, 38},             {GLFW_KEY_PAGE_UP, 33},        {GLFW_KEY_PAGE_DOWN, 34},
        {GLFW_KEY_HOME, 36},           {GLFW_KEY_END, 35},            {GLFW_KEY_LEFT_SHIFT, 160},
        {GLFW_KEY_RIGHT_SHIFT, 161},   {GLFW_KEY_LEFT_CONTROL, 162},  {GLFW_KEY_RIGHT_CONTROL, 163},
        // Shifted characters no GLFW 3 key produces, kept for layouts that report them.
        {'"', 222},                    {'~', 192},
    };
    // Digits and letters keep their GLFW values, which equal their ASCII codes: GLFW_KEY_A is 65,
    // and so is the game's A.
    for (int k = GLFW_KEY_0; k <= GLFW_KEY_9; ++k) codes[k] = k;
    for (int k = GLFW_KEY_A; k <= GLFW_KEY_Z; ++k) codes[k] = k;
    // F1..F12 become 112..123; F5, at i = 4, gives 116.
    for (int i = 0; i < 12; ++i) codes[GLFW_KEY_F1 + i] = 112 + i;
    return codes;
}

/// A fresh input device over a scripted window (for the polled mouse and joystick).
class InputTest : public ::testing::Test {
protected:
    // The scripted window becomes the current window system for the device. TearDown removes it so
    // no later test sees this fixture's window.
    void SetUp() override { SetWindowSystem(&win); }
    void TearDown() override { SetWindowSystem(nullptr); }
    /// The events between two updates end with the next update's start.
    void Update() {
        // Hits and queued characters before this belong to the previous update. The tests expect
        // them gone after it.
        in->EndUpdate();
        in->BeginUpdate();
    }

    ScriptedWindow win;
    Global<vivaInput*> in{new vivaInput()};
};

}  // namespace

TEST(InputKeyTable, EveryGlfwKeyValueTranslates) {
    std::map<int, Int> expected = ExpectedKeyCodes();
    // Runs from GLFW_KEY_UNKNOWN to ten past GLFW_KEY_LAST, so unknown and out-of-range values
    // must also give 0.
    for (int key = GLFW_KEY_UNKNOWN; key <= GLFW_KEY_LAST + 10; ++key) {
        auto it = expected.find(key);
        EXPECT_EQ(GlfwKeyCode(key), it == expected.end() ? 0 : it->second) << "GLFW key " << key;
    }
}

TEST_F(InputTest, EveryTranslatedKeyIsOneHitAndDownUntilReleased) {
    // Keys reach the state as the GLFW window reports them: translated by its table.
    for (auto [key, code] : ExpectedKeyCodes()) {
        // These two share codes 222 and 192 with apostrophe and grave accent, which the loop
        // already presses.
        if (key == '"' || key == '~') continue;
        in->OnKey(GlfwKeyCode(key), true);
        EXPECT_EQ(in->KeyDown(code), 1) << "GLFW key " << key;
        EXPECT_EQ(in->KeyHit(code), 1) << "GLFW key " << key;
        in->OnKey(GlfwKeyCode(key), false);
        EXPECT_EQ(in->KeyDown(code), 0) << "GLFW key " << key;
        // The update between keys clears the hit count, so each key is checked from zero.
        Update();
    }
    // Ignored keys change nothing.
    for (int key : {GLFW_KEY_LEFT_ALT, GLFW_KEY_F13, GLFW_KEY_KP_5, GLFW_KEY_WORLD_1, GLFW_KEY_UNKNOWN})
        in->OnKey(GlfwKeyCode(key), true);
    // Scans all 512 codes: the ignored keys must set none, and every released key must have left
    // its state at 0.
    for (Int code = 0; code < 512; ++code) EXPECT_EQ(in->keyStates[code], 0) << "code " << code;
}

TEST_F(InputTest, PressAndReleaseBetweenUpdatesIsAHitWithoutDown) {
    // Pressed and released before any update, the key keeps its hit while its down flag is already
    // off, until Update clears the hit.
    in->OnKey(KEY_A, true);
    in->OnKey(KEY_A, false);
    EXPECT_EQ(in->KeyHit(65), 1);
    EXPECT_EQ(in->KeyDown(65), 0);
    Update();
    EXPECT_EQ(in->KeyHit(65), 0);
}

TEST_F(InputTest, HeldKeyHitsOnceButRepeatsQueueEditingCharacters) {
    in->OnKey(KEY_BACKSPACE, true);
    // Presses without a release add no hit, but each one queues a Backspace: three presses give
    // three 8s, then 0 for an empty queue.
    in->OnKey(KEY_BACKSPACE, true);  // auto-repeat
    in->OnKey(KEY_BACKSPACE, true);
    EXPECT_EQ(in->KeyHit(8), 1);
    EXPECT_EQ(in->GetChar(), 8);
    EXPECT_EQ(in->GetChar(), 8);
    EXPECT_EQ(in->GetChar(), 8);
    EXPECT_EQ(in->GetChar(), 0);
    Update();
    in->OnKey(KEY_BACKSPACE, true);
    EXPECT_EQ(in->KeyHit(8), 0) << "a repeat is not a new hit";
    EXPECT_EQ(in->KeyDown(8), 1);
    EXPECT_EQ(in->GetChar(), 8);
}

TEST_F(InputTest, EditingKeysQueueTheirCharactersAndLettersComeFromTheCharCallback) {
    struct Case {
        int key;
        Int chr;
    } cases[] = {
        {KEY_BACKSPACE, 8},          {KEY_TAB, 9},
        {KEY_ENTER, 13},             {KEY_ESCAPE, 27},
        {KEY_PAGEUP, 33 + 65536},   {KEY_PAGEDOWN, 34 + 65536},
        {KEY_END, 35 + 65536},       {KEY_HOME, 36 + 65536},
        {KEY_LEFT, 37 + 65536},      {KEY_UP, 38 + 65536},
        {KEY_RIGHT, 39 + 65536},     {KEY_DOWN, 40 + 65536},
        {KEY_INSERT, 45 + 65536},    {KEY_DELETE, 127},
        {KEY_A, 0},                  {KEY_SPACE, 0},
        {KEY_F1, 0},                 {KEY_LSHIFT, 0},
    };
    // Navigation keys queue their code plus 65536, so Home gives 36 + 65536 = 65572. Delete queues
    // 127, while letters, space, F1 and Shift queue nothing from the key itself.
    for (const Case& c : cases) {
        in->OnKey(c.key, true);
        EXPECT_EQ(in->GetChar(), c.chr) << "key " << c.key;
        in->OnKey(c.key, false);
        EXPECT_EQ(in->GetChar(), 0) << "release of key " << c.key;
        Update();
    }
    // Typing 'a': the key gives code 65 one hit, the character comes separately.
    in->OnKey(KEY_A, true);
    // The character callback supplies lowercase 97, while the key counted under code 65.
    in->OnChar('a');
    EXPECT_EQ(in->KeyHit(65), 1);
    EXPECT_EQ(in->GetChar(), 97);
    EXPECT_EQ(in->GetChar(), 0);
}

TEST_F(InputTest, LogicalShiftAndControlFollowBothPhysicalKeys) {
    struct Side {
        int left, right;
        Int logical;
    } sides[] = {{KEY_LSHIFT, KEY_RSHIFT, 16},
                 {KEY_LCONTROL, KEY_RCONTROL, 17}};
    for (const Side& s : sides) {
        // Pressing the second side while the first is held adds no hit to the logical code.
        // Releasing one side keeps it down until both are up; 16 is logical Shift, 17 logical
        // Control.
        in->OnKey(s.left, true);
        in->OnKey(s.right, true);
        in->OnKey(s.left, false);
        EXPECT_EQ(in->KeyDown(s.logical), 1) << "one side still held";
        EXPECT_EQ(in->KeyHit(s.logical), 1) << "the second side is no new hit";
        in->OnKey(s.right, false);
        EXPECT_EQ(in->KeyDown(s.logical), 0);
        Update();
    }
}

TEST_F(InputTest, CharacterQueueKeepsThirtyTwoPerUpdate) {
    // 40 characters are offered and the first 32 are kept, 'A'..'Z' then 'A'..'F'; the other 8 are
    // lost.
    for (int i = 0; i < 40; ++i) in->OnChar('A' + (i % 26));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(in->GetChar(), 'A' + (i % 26)) << "character " << i;
    EXPECT_EQ(in->GetChar(), 0);
    Update();
    EXPECT_EQ(in->GetChar(), 0) << "dropped characters do not come back";
    // 0x20AC comes back as is, so queued characters are not limited to one byte.
    in->OnChar(0x20AC);
    EXPECT_EQ(in->GetChar(), 0x20AC);
}

TEST_F(InputTest, CodeRangeAndTouchReadTheMouseButton) {
    // Buttons 0 and 2 read as codes 1 and 3, and code 384 also follows button 0 with its own hit.
    // Button 3 would be code 4, which stays 0.
    in->OnMouseButton(0, true);
    in->OnMouseButton(2, true);
    in->OnMouseButton(3, true);  // a fourth button is ignored
    EXPECT_EQ(in->KeyDown(1), 1);
    EXPECT_EQ(in->KeyDown(3), 1);
    EXPECT_EQ(in->KeyDown(384), 1);
    EXPECT_EQ(in->KeyHit(384), 1);
    EXPECT_EQ(in->KeyDown(4), 0);
    // Code 0, negative codes and codes from 512 up read as 0 for both down and hit.
    for (Int code : {0, -1, 512, 1000}) {
        EXPECT_EQ(in->KeyDown(code), 0) << "code " << code;
        EXPECT_EQ(in->KeyHit(code), 0) << "code " << code;
    }
}

TEST_F(InputTest, HitCountSaturatesInsteadOfSettingTheDownFlag) {
    // 300 presses push the hit count past a byte; it stops at 255, and the down flag stays off
    // because every press is released.
    for (int i = 0; i < 300; ++i) {
        in->OnKey(KEY_X, true);
        in->OnKey(KEY_X, false);
    }
    EXPECT_EQ(in->KeyHit(88), 255);
    EXPECT_EQ(in->KeyDown(88), 0);
}

TEST_F(InputTest, BeginUpdatePollsTheMouse) {
    ASSERT_TRUE(win.Init());
    ASSERT_TRUE(win.OpenWindow(800, 480));
    // The position is taken only when BeginUpdate polls, and TouchX and TouchY with any index,
    // here 7, give the mouse position.
    win.MoveMouse(123, 45);
    win.PollEvents();
    in->BeginUpdate();
    EXPECT_EQ(in->MouseX(), 123);
    EXPECT_EQ(in->MouseY(), 45);
    EXPECT_EQ(in->TouchX(7), 123);
    EXPECT_EQ(in->TouchY(7), 45);
    // With the window closed, the next BeginUpdate reads the mouse as 0.
    win.Close();
    win.PollEvents();
    in->BeginUpdate();
    EXPECT_EQ(in->MouseX(), 0) << "no window, no mouse";
    win.Terminate();
}

TEST_F(InputTest, JoystickAxesAreReorderedByCountAndButtonsAreKeys) {
    struct Case {
        std::vector<float> axes;
        float x0, y0, z0, x1, y1, z1;  // JoyX/Y/Z of sticks 0 and 1 as read
    } cases[] = {
        {{}, 0, 0, 0, 0, 0, 0},
        {{0.1f, 0.2f}, 0.1f, 0.2f, 0, 0, 0, 0},
        // Four axes: the third is stick 1's y (JoyY(1) negates it).
        {{0.1f, 0.2f, 0.3f, 0.4f}, 0.1f, 0.2f, 0, 0.4f, -0.3f, 0},
        // Five axes: stick 1's x and y arrive swapped.
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.1f, 0.2f, 0.3f, 0.5f, -0.4f, 0},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 0.1f, 0.2f, 0.3f, 0.4f, -0.5f, 0.6f},
    };
    // BeginUpdate reads the scripted axes into the sticks. With five axes, stick 1's x is the
    // fifth axis, 0.5, and its y is the negated fourth, -0.4; stick 2 always reads 0.
    for (const Case& c : cases) {
        win.SetJoystick(c.axes, {});
        in->BeginUpdate();
        std::string what = std::to_string(c.axes.size()) + " axes";
        EXPECT_EQ(in->JoyX(0), c.x0) << what;
        EXPECT_EQ(in->JoyY(0), c.y0) << what;
        EXPECT_EQ(in->JoyZ(0), c.z0) << what;
        EXPECT_EQ(in->JoyX(1), c.x1) << what;
        EXPECT_EQ(in->JoyY(1), c.y1) << what;
        EXPECT_EQ(in->JoyZ(1), c.z1) << what;
        EXPECT_EQ(in->JoyX(2), 0) << what;
    }

    // Button i reads as key code 256 + i, so buttons 1 and 3 held give 257 and 259.
    win.SetJoystick({}, {0, 1, 0, 1});
    in->BeginUpdate();
    EXPECT_EQ(in->KeyDown(256), 0);
    EXPECT_EQ(in->KeyDown(257), 1);
    EXPECT_EQ(in->KeyHit(259), 1);
    // Across an update, button 1 released turns 257 off, and button 3 still held gets no new hit.
    win.SetJoystick({}, {0, 0, 0, 1});
    Update();
    EXPECT_EQ(in->KeyDown(257), 0);
    EXPECT_EQ(in->KeyDown(259), 1);
    EXPECT_EQ(in->KeyHit(259), 0) << "still held: no new hit";
    // A pad with more buttons than key codes stops at code 511.
    win.SetJoystick({}, std::vector<unsigned char>(300, 1));
    Update();
    EXPECT_EQ(in->KeyDown(511), 1);
}
