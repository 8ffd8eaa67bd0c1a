// The drawing of the battle screen: scenery, the map, the units, the selected
// unit's reach and reachable area, the planned way, the side panel of the
// unit under the mouse, the attack prediction, the combat close-up and the
// current page. What a frame decides for the rules (the unit under the mouse,
// whether the buttons take clicks) is DecideFrame's, called first.
#include <cmath>
#include <utility>

#include "framework/angelfont.h"
#include "framework/graphics.h"
#include "game/astar.h"
#include "game/dialogue.h"
#include "game/draw_helpers.h"
#include "game/field.h"
#include "game/game.h"
#include "game/mission.h"
#include "game/vehicle.h"

namespace {

/// Cell geometry as floats, for drawing positions.
constexpr Float kCell = static_cast<Float>(kCellSize), kHalfCell = static_cast<Float>(kCellCentre);
constexpr Float kPi = 3.14159265358979f;
/// Radius of the melee reach drawn around a selected unit, in pixels.
constexpr Float kMeleeReachPixels = kMeleeReach * kCellSize;
/// Segments of a drawn circle outline.
constexpr Int kOutlineSegments = 64;

/// Where the side panel's pictures go; its text starts at kPanelTextX.
constexpr Float kProfileX = 656, kProfileY = 8;
constexpr Float kPortraitX = 720, kPortraitY = 72;

/// Frames of controlIcons.
constexpr Int kIconWayArrow = 2, kIconDisadvantage = 6, kIconAdvantage = 7;

/// Where the two units of the close-up stand; the right one is mirrored.
constexpr Float kCloseUpLeftX = 136, kCloseUpRightX = 664, kCloseUpY = 176;

/// Draws [image] with its centre on ([x], [y]) whatever its handle. Scenery
/// is made to be drawn centred on the screen, but a picture loaded with the
/// default handle (its top-left corner) would otherwise show only its
/// top-left quarter in the lower right of the screen.
void DrawCentred(Image* image, Float x, Float y) {
    if (!image) return;
    DrawImage(image, x - image->Width() * 0.5f + image->tx, y - image->Height() * 0.5f + image->ty);
}

/// The outline of a circle of radius [r] around ([cx], [cy]), as line segments.
void DrawCircleOutline(Float cx, Float cy, Float r) {
    Float px = cx + r, py = cy;
    for (Int i = 1; i <= kOutlineSegments; ++i) {
        Float angle = 2.0f * kPi * static_cast<Float>(i) / kOutlineSegments;
        Float nx = cx + r * std::cos(angle), ny = cy + r * std::sin(angle);
        DrawLine(px, py, nx, ny);
        px = nx;
        py = ny;
    }
}

/// The cross and circles of a selected unit's reach, shifted [dx] pixels.
void DrawReachLines(Float cx, Float cy, Float r, Float dx) {
    DrawLine(cx - r + dx, cy, cx + r + dx, cy);
    DrawLine(cx + dx, cy - r, cx + dx, cy + r);
    if (static_cast<Int>(r) != 0) DrawCircleOutline(cx + dx, cy, r);
    DrawCircleOutline(cx + dx, cy, kMeleeReachPixels);
}

/// A filled circle drawn as the oval in its bounding square.
void FillCircle(Float cx, Float cy, Float r) { DrawOval(cx - r, cy - r, 2.0f * r, 2.0f * r); }

/// The reach of [unit]: how far it shoots, and the two cells it can always hit.
void DrawReach(Vehicle* unit) {
    Float cx = kCell * unit->x + kHalfCell, cy = kCell * unit->y + kHalfCell;
    Float r = unit->data->range * kCell;
    SetAlpha(0.1f);
    SetColor(0, 0, 0);
    FillCircle(cx, cy, r);
    FillCircle(cx, cy, kMeleeReachPixels);
    SetColor(255, 255, 255);
    FillCircle(cx, cy, r + 1.0f);
    FillCircle(cx, cy, kMeleeReachPixels + 2.0f);
    SetAlpha(0.5f);
    SetColor(0, 0, 0);
    DrawReachLines(cx, cy, r, 0.0f);
    SetColor(255, 255, 255);
    DrawReachLines(cx, cy, r, 1.0f);
    SetAlpha(1.0f);
}

/// The side panel of [u]: the vehicle, and its pilot when it has one.
void DrawPanel(Vehicle* u) {
    AngelFont* font = normalFont;
    auto write = [font](const String& text, Int y) {
        if (font) font->DrawTextLine(text, kPanelTextX, y);
    };
    ForEachVehiclePanelLine(u->data, u->hp, write);
    DrawImage(vehicleProfiles, kProfileX, kProfileY, u->data->id);

    PilotData* pilot = u->pilot;
    if (pilot->id == kNoPilotId) return;
    ForEachPilotPanelLine(pilot, u->DisplayName(), write);
    DrawImage(pilotPortraits, kPortraitX, kPortraitY, 0.0f, 0.5f, 0.5f, pilot->id);
}

/// Arrows along the way from the selected unit to [node], one per step,
/// each pointing from the cell before it.
void DrawWay(AStarNode* node) {
    for (; node && node->parent; node = node->parent) {
        AStarNode* from = node->parent;
        Float dx = static_cast<Float>(node->x - from->x), dy = static_cast<Float>(node->y - from->y);
        // The arrow picture points down, and down is angle 0 of atan2(dx, dy).
        Int angle = static_cast<Int>(std::atan2(dx, dy) * 180.0f / kPi);
        DrawImage(controlIcons, kCell * node->x + kHalfCell, kCell * node->y + kHalfCell,
                  static_cast<Float>(angle), 1.0f, 1.0f, kIconWayArrow);
    }
}

}  // namespace

Int Game::OnRender() {
    DecideFrame(this);
    Cls(0, 0, 0);
    DrawCentred(background, 400, 240);
    DrawCentred(midground, 400, 240);
    DrawCentred(foreground, 400, 240);

    Bool cutscene = mission && mission->InCutscene();
    if (!cutscene) {
        DrawBattlefield();
        if (showGrid) {
            SetAlpha(0.25f);
            DrawImage(gridImage, 0, 0);
            SetAlpha(1.0f);
        }
    }
    DrawCombatScene();
    if (!dialogues->IsEmpty()) dialogues->First()->Draw();
    return 0;
}

Int Game::DrawBattlefield() {
    SetColor(255, 255, 255);
    if (level) {
        if (level->layoutImage) DrawImage(level->layoutImage, 0, 0);
        else level->Draw(0, 0);
    }
    Array<Int> hover = MouseCell(this);

    for (Vehicle* v : *vehicles) v->Draw();
    if (area)
        for (AStarNode* node : *area->nodes)
            if (!node->IsStart()) node->Draw();

    if (Vehicle* unit = selected) {
        if (!unit->done) DrawReach(unit);
        SetColor(255, 255, 255);
        DrawRectOutline(kCell * unit->x, kCell * unit->y, kCell, kCell);
    }

    DrawImage(sidebarImage, kSidebarX, 0);
    for (Vehicle* v : *vehicles)
        if (v->x == hover[0] && v->y == hover[1]) DrawPanel(v);

    DrawWay(pendingNode);
    for (Vehicle* v : *vehicles) v->Draw();

    // The prediction: hit points the enemy is expected to keep, and whether
    // the selected unit's kind has the upper hand.
    Vehicle* target = hovered;
    Vehicle* unit = selected;
    if (target && unit && !IsPlayerUnit(target)) {
        String label = unit->PredictionLabel(target);
        AngelFont* font = normalFont;
        if (label.Length() > 0 && font) {
            font->DrawText(label, static_cast<Int>(gameMouseX + 16), static_cast<Int>(gameMouseY - 16), 0);
            Float w = static_cast<Float>(font->TextWidth(label));
            Float edge = unit->TypeMultiplier(target);
            if (edge > 1.0f) DrawImage(controlIcons, gameMouseX + 32 + w, gameMouseY - 16, kIconAdvantage);
            else if (edge < 1.0f) DrawImage(controlIcons, gameMouseX + 32 + w, gameMouseY - 16, kIconDisadvantage);
        }
    }
    return 0;
}

Int Game::DrawCombatScene() {
    if (!attacker || !defender) return 0;
    Int left = attacker->data->id, right = defender->data->id;
    // The player's unit always stands on the left.
    if (!IsPlayerUnit(attacker)) std::swap(left, right);
    if (level) DrawImage(level->backgroundImage, 0, 0);
    DrawImage(vehicleProfiles, kCloseUpLeftX, kCloseUpY, left);
    DrawImage(vehicleProfiles, kCloseUpRightX, kCloseUpY, 0.0f, -1.0f, 1.0f, right);
    return 0;
}
