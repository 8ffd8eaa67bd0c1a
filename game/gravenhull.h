// The game's application object and screen flow: GravenHullGame loads the
// shared assets, runs the current screen (a GameState) at 60 updates per
// second and fades through black whenever ChangeState switches screens. Also
// the one widget every screen can own, Button, and the globals all screens
// share: the click state, the mouse position, the fonts and the images.
#pragma once

#include "framework/app.h"
#include "framework/image.h"
#include "runtime/runtime.h"

class AngelFont;
class Button;

/// A screen: the level select, the credits, a battle or the editor. Screens
/// are never reused; every change of screen makes a new one.
class GameState : public Object {
public:
    GameState();

    /// The screen's buttons in the order added; updated and drawn after the screen.
    Ref<List<Button*>> buttons;

    /// Adds a button owned by this screen at ([x], [y]) (truncated) and returns it.
    virtual Button* AddButton(Int id, Float x, Float y, const String& text, Bool hidden);
    /// The screen's own update; runs before its buttons.
    virtual Int OnUpdate();
    /// Called when [button], one of this screen's, is clicked.
    virtual Int OnButton(Button* button);
    /// Updates the screen, then each button. Not overridden by screens.
    virtual Int Update();
    /// The screen's own drawing; the buttons are drawn over it.
    virtual Int OnRender();
    /// Draws the screen, then each button. Not overridden by screens.
    virtual Int Render();

    void Mark() override;
};

/// A clickable captioned picture (buttonImage) owned by a screen. It is
/// clicked when the mouse button is released over it.
class Button : public Object {
public:
    /// Left edge in screen pixels.
    Int x = 0;
    /// Top edge in screen pixels.
    Int y = 0;
    /// The value the owner's OnButton tests.
    Int id = 0;
    /// Caption; may hold bold and italic tags.
    String text;
    /// The screen that receives the click.
    Ref<GameState> owner;
    /// A hidden button is neither drawn nor clickable.
    Bool hidden = false;

    /// Whether the mouse lies strictly inside the button's picture.
    virtual Bool IsMouseOver();
    /// Tells the owner when the button is clicked this update.
    virtual Int Update();
    /// Draws the picture and the caption, highlighted under the mouse.
    virtual Int Draw();

    void Mark() override;
};

/// The game's application object: assets, the update loop and the fades.
class GravenHullGame : public App {
public:
    /// Loads the tables, fonts and images and opens the level select screen.
    Int OnCreate() override;
    /// Tracks clicks, updates the current screen and handles the developer shortcuts.
    Int OnUpdate() override;
    /// Draws the current screen, or the previous one, under the fade.
    Int OnRender() override;
};

/// Mouse click states of mouseState.
enum MouseClick : Int { kMouseUp = 0, kMouseHeld = 1, kMouseClicked = 2 };

/// Updates a fade-out lasts, and so does the fade-in after it.
constexpr Int kFadeUpdates = 30;

/// The screen that is updated and rendered.
extern Global<GameState*> currentState;
/// The screen shown while fading out after the last ChangeState.
extern Global<GameState*> previousState;
/// Updates since the last ChangeState.
extern Int fadeFrame;
/// 0 button up, 1 held, 2 released during this update (a click).
extern Int mouseState;
/// Mouse position in screen pixels, taken at the start of every render.
extern Float gameMouseX, gameMouseY;

/// Text fonts, plain and highlighted.
extern Global<AngelFont*> normalFont, highlightFont;
/// 16 icons of 32 x 32, handle at the centre.
extern Global<Image*> controlIcons;
/// Frames of controlIcons, and the side of one.
constexpr Int kControlIconFrames = 16, kControlIconSize = 32;
/// Single-frame pictures of the screens; any may be null when its file is missing
/// (DrawImage draws nothing for a null image).
extern Global<Image*> sidebarImage, menuImage, levelButtonImage, levelsImage, gridImage, buttonImage;

/// Width of [text] in pixels of normalFont; 0 without the font, so that
/// nothing is too wide. Rules that lay out text measure through this.
Int NormalTextWidth(const String& text);
/// Glyph codes of normalFont run from 0 to kNormalFontCodes - 1.
constexpr Int kNormalFontCodes = 256;
/// Whether normalFont is loaded; without it every measure is 0.
Bool HasNormalFont();
/// Whether normalFont draws [c]; codes it lacks are skipped when measuring.
Bool HasNormalGlyph(Int c);
/// How far the pen moves after [c] in normalFont, 0 for a missing glyph.
Int NormalGlyphAdvance(Int c);
/// normalFont's kerning between [previous] and [c], 0 when there is none.
Int NormalKerning(Int previous, Int c);

/// Makes [state] the current screen, fading the current one out first.
Int ChangeState(GameState* state);
