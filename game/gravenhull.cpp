// GravenHullGame, the screen base class, buttons and the shared globals. The
// click state lives here so that every screen sees a click in exactly one
// update, whatever it does with it.
#include "game/gravenhull.h"

#include "framework/angelfont.h"
#include "framework/graphics.h"
#include "framework/input.h"
#include "framework/random.h"
#include "game/field.h"
#include "game/screens.h"
#include "game/pilot.h"
#include "game/vehicledata.h"

Global<GameState*> currentState;
Global<GameState*> previousState;
Int fadeFrame = 0;
Int mouseState = kMouseUp;
Float gameMouseX = 0, gameMouseY = 0;

Global<AngelFont*> normalFont, highlightFont;
Global<Image*> controlIcons;
Global<Image*> sidebarImage, menuImage, levelButtonImage, levelsImage, gridImage, buttonImage;

Int NormalTextWidth(const String& text) {
    AngelFont* font = normalFont;
    return font ? font->TextWidth(text) : 0;
}

static_assert(kNormalFontCodes == AngelFont::kCharCount, "the metrics cover every glyph code");

Bool HasNormalFont() { return static_cast<AngelFont*>(normalFont) != nullptr; }

Bool HasNormalGlyph(Int c) {
    AngelFont* font = normalFont;
    return font && font->Glyph(c) != nullptr;
}

Int NormalGlyphAdvance(Int c) {
    AngelFont* font = normalFont;
    Char* glyph = font ? font->Glyph(c) : nullptr;
    return glyph ? glyph->xAdvance : 0;
}

Int NormalKerning(Int previous, Int c) {
    AngelFont* font = normalFont;
    return font ? font->Kerning(previous, c) : 0;
}

namespace {

/// Loads a single-frame picture; a missing one is null (the loader names it).
Image* LoadPicture(const char* path) { return LoadImage(String(path), 1, 0); }

/// Loads a font. One whose picture is missing keeps its metrics but loses
/// its glyphs, so it draws nothing instead of drawing from a missing image.
AngelFont* LoadGameFont(const char* url) {
    AngelFont* font = new AngelFont();
    font->LoadFont(String(url));
    if (!font->image) {
        Print(String("Cannot load font picture ") + String(url) + String(".png; its text is not drawn"));
        font->chars = Array<Char*>(256);
    }
    return font;
}

/// Black over the whole screen with [alpha].
void DrawFade(Float alpha) {
    SetColor(0, 0, 0);
    SetAlpha(alpha);
    DrawRect(0, 0, kFrameWidth, kFrameHeight);
}

}  // namespace

Int ChangeState(GameState* state) {
    previousState = currentState.get();
    currentState = state;
    fadeFrame = 0;
    return 0;
}

// ---- GameState ---------------------------------------------------------------

GameState::GameState() : buttons(new List<Button*>()) {}

Button* GameState::AddButton(Int id, Float x, Float y, const String& text, Bool hidden) {
    Button* button = new Button();
    button->x = static_cast<Int>(x);
    button->y = static_cast<Int>(y);
    button->id = id;
    button->text = text;
    button->owner = this;
    button->hidden = hidden;
    buttons->AddLast(button);
    return button;
}

Int GameState::OnUpdate() { return 0; }
Int GameState::OnButton(Button*) { return 0; }
Int GameState::OnRender() { return 0; }

Int GameState::Update() {
    OnUpdate();
    for (Button* button : *buttons) button->Update();
    return 0;
}

Int GameState::Render() {
    OnRender();
    for (Button* button : *buttons) button->Draw();
    return 0;
}

void GameState::Mark() {
    Object::Mark();
    gc_mark(buttons);
}

// ---- Button ------------------------------------------------------------------

Bool Button::IsMouseOver() {
    // Without its picture a button has no area and cannot be clicked.
    if (!buttonImage) return false;
    return x < gameMouseX && gameMouseX < x + buttonImage->Width() && y < gameMouseY &&
           gameMouseY < y + buttonImage->Height();
}

Int Button::Update() {
    if (!hidden && IsMouseOver() && mouseState == kMouseClicked && owner) owner->OnButton(this);
    return 0;
}

Int Button::Draw() {
    if (hidden || !buttonImage) return 0;
    DrawImage(buttonImage, x, y, 0);
    AngelFont* font = IsMouseOver() ? highlightFont.get() : normalFont.get();
    if (font)
        font->DrawHTML(text, static_cast<Int>(x + buttonImage->Width() * 0.5f),
                       static_cast<Int>(y + buttonImage->Height() * 0.25f), 1);
    return 0;
}

void Button::Mark() {
    Object::Mark();
    gc_mark(owner);
}

// ---- GravenHullGame ----------------------------------------------------------

Int GravenHullGame::OnCreate() {
    LoadVehicles();
    LoadPilots();
    SetUpdateRate(60);
    normalFont = LoadGameFont("images/normalfont");
    highlightFont = LoadGameFont("images/normalfonthighlighted");
    controlIcons = LoadSpriteSheet(String("images/controlicons.png"), kControlIconSize, kControlIconSize,
                                   kControlIconFrames, Image::MidHandle);
    sidebarImage = LoadPicture("images/sidebar.png");
    menuImage = LoadPicture("images/menu.png");
    levelButtonImage = LoadPicture("images/levelbutton.png");
    levelsImage = LoadPicture("images/levels.png");
    gridImage = LoadPicture("images/grid.png");
    ChangeState(NewLevelSelect());
    buttonImage = LoadPicture("images/button.png");
    return 0;
}

Int GravenHullGame::OnUpdate() {
    fadeFrame += 1;

    // The button is polled once per update, so a press and release that both
    // fall between two updates (a touchpad tap) would leave it up in both
    // polls; its hit count still shows the press, and the click then
    // completes one update later.
    Bool down = KeyDown(KEY_LMB) != 0;
    switch (mouseState) {
        case kMouseUp:
            if (down || KeyHit(KEY_LMB) > 0) {
                mouseState = kMouseHeld;
                Seed = MilliSecs();
            }
            break;
        case kMouseHeld:
            if (!down) {
                mouseState = kMouseClicked;
                Seed = MilliSecs();
            }
            break;
        default:
            mouseState = kMouseUp;
            break;
    }

    currentState->Update();

    // Developer shortcuts: straight to a screen, without a fade. A hook that
    // makes no screen (see screens.h) leaves the current one.
    if (KeyDown(KEY_SHIFT)) {
        if (KeyHit(KEY_E))
            if (GameState* editor = newLevelEditor()) currentState = editor;
        if (KeyHit(KEY_P)) currentState = NewLevelSelect();
        if (KeyHit(KEY_S))
            if (GameState* battle = newArcadeBattle()) currentState = battle;
    }
    return 0;
}

Int GravenHullGame::OnRender() {
    PushMatrix();
    Array<Float> mouse = InvTransform(Array<Float>{MouseX(), MouseY()});
    gameMouseX = mouse[0];
    gameMouseY = mouse[1];

    if (fadeFrame < kFadeUpdates && !previousState) fadeFrame = kFadeUpdates;
    if (fadeFrame < kFadeUpdates) {
        previousState->Render();
        DrawFade(static_cast<Float>(fadeFrame) / kFadeUpdates);
    } else if (fadeFrame < 2 * kFadeUpdates) {
        if (currentState) currentState->Render();
        DrawFade(1.0f - static_cast<Float>(fadeFrame - kFadeUpdates) / kFadeUpdates);
    } else if (currentState) {
        currentState->Render();
    }

    SetAlpha(1);
    SetColor(255, 255, 255);
    PopMatrix();
    return 0;
}
