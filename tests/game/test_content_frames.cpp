// The shipped content as a player sees it in the running game: dialogue pages
// over every scenery set and every combat backdrop, the side panel of the
// units with the widest lines, and the squad among every kind of enemy on
// each battlefield. The frames go to <build>/frames/ for looking at; what can
// be read back from them is checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/angelfont.h"
#include "framework/graphics.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/mission.h"
#include "game/pilot.h"
#include "game/vehicle.h"
#include "game/vehicledata.h"
#include "tests/game/bot.h"

namespace {

// Where a page writes its two lines (up to 768 pixels wide), and where the
// side panel writes and ends.
constexpr int kNameTop = 384, kLinesTop = 416, kLinesBottom = 466, kLinesLeft = 32;
// Luma of the brightest ground white text still reads well on (a WCAG
// contrast of about 7 : 1).
constexpr int kDarkGround = 70;
constexpr int kPanelX = 648, kPanelRight = 794;

int Luma(std::uint32_t rgb) {
    return (299 * ((rgb >> 16) & 255) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255)) / 1000;
}

/// The share of pixels in the band of a page's lines that are lit white,
/// as the text's glyphs are.
double TextShare(const Harness& h) {
    int text = 0, all = 0;
    for (int y = kLinesTop; y < kLinesBottom; ++y)
        for (int x = kLinesLeft; x < Harness::kWidth; ++x, ++all) text += Luma(h.Pixel(x, y)) >= 235;
    return static_cast<double>(text) / all;
}

/// How bright the brightest twentieth of the band where a page's name and
/// lines go is, in a frame without a page (luma, 0 to 255).
int GroundBright(const Harness& h) {
    std::vector<int> ground;
    for (int y = kNameTop; y < kLinesBottom; ++y)
        for (int x = kLinesLeft; x < Harness::kWidth; ++x) ground.push_back(Luma(h.Pixel(x, y)));
    std::sort(ground.begin(), ground.end());
    return ground[ground.size() * 95 / 100];
}

/// A page of two full lines from a pilot, typed out at once; or, [blank],
/// a page with nothing to draw, which keeps the screen as it is under a page.
void ShowPage(Game* g, bool blank = false) {
    g->dialogues->Clear();
    if (blank)
        new Dialogue(String(), String());
    else
        new Dialogue(String("Reyes"),
                     String("Lieutenant Reyes, NATO ground patrol. My Eagle is nearby and I am joining your ring. "
                            "Keep the shuttle between us and the cliffs, and watch the high ground to the north."));
    for (Dialogue* page : *g->dialogues) page->revealAll = true;
}

class ContentFrames : public GameTest {
protected:
    Game* g() const { return d.Battle(); }
    /// Runs [action] on the game's thread, whose OpenGL context pictures
    /// must be loaded into, during the next update's event processing.
    void OnGameThread(std::function<void()> action) {
        h.Window().AtUpdate(h.Updates(), std::move(action));
        h.RunUpdates(1);
    }
    /// The screen under a blank page must be dark where a page writes; then
    /// a full page is shown and captured as [name].
    void CheckPage(const std::string& name) {
        ShowPage(g(), true);
        h.RunUpdates(1);
        if (h.HasFrames()) {
            EXPECT_LT(GroundBright(h), kDarkGround) << name << ": bright ground under the page";
        }
        ShowPage(g());
        h.RunUpdates(2);
        h.Capture(name);
        if (h.HasFrames()) {
            EXPECT_GT(TextShare(h), 0.02) << name << ": the page's lines are not drawn";
        }
    }
    /// Loads layout [name] as the battle's level.
    void UseLayout(const char* name) {
        OnGameThread([this, name] {
            TileEditorLevel* level = new TileEditorLevel();
            level->Load(String(name));
            g()->level = level;
        });
    }
    BattleDriver d{h};
};

TEST_F(ContentFrames, PagesReadOverEverySceneryLayering) {
    // Mission 1 opens in a cutscene: only scenery and the page are drawn.
    h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
    h.Click(kLevelGridLeft + kLevelCellWidth / 2, kLevelGridTop + kLevelCellHeight / 2);
    ASSERT_NE(g(), nullptr);
    ASSERT_TRUE(g()->mission->InCutscene());
    d.Idle(2 * kFadeUpdates);

    const char* sets[] = {"hangar", "planet", "station", "nebula"};
    for (const char* set : sets) {
        std::string base = std::string("backgrounds/") + set;
        // A script may clear the foreground, or the midground too.
        for (int layers = 1; layers <= 3; ++layers) {
            OnGameThread([this, base, layers] {
                g()->background = LoadImage(String((base + "_bg.png").c_str()), 1);
                g()->midground = layers > 1 ? LoadImage(String((base + "_mg.png").c_str()), 1) : nullptr;
                g()->foreground = layers > 2 ? LoadImage(String((base + "_fg.png").c_str()), 1) : nullptr;
            });
            ASSERT_NE(g()->background.get(), nullptr) << base;
            CheckPage(std::string("page_") + set + "_" + std::to_string(layers) + ".png");
        }
    }
}

TEST_F(ContentFrames, CombatPagesReadOverEveryBackdrop) {
    d.ShortcutArcade();
    ASSERT_NE(g(), nullptr);
    h.RunUpdates(1);
    d.Idle(2 * kFadeUpdates);
    Vehicle* raiden = nullptr;
    for (Vehicle* v : *g()->vehicles)
        if (v->data->name == String("raiden")) raiden = v;
    ASSERT_NE(raiden, nullptr);
    Vehicle* viking = NewVehicle(String("viking"), 10, 3, String(""), false);
    g()->vehicles->AddLast(viking);

    for (const char* layout : {"space", "outpost", "canyon", "station", "asteroids"}) {
        UseLayout(layout);
        ASSERT_NE(g()->level->backgroundImage.get(), nullptr) << layout;
        // The close-up shows while the attacker is set and a page is up.
        g()->attacker = raiden;
        g()->defender = viking;
        CheckPage(std::string("closeup_") + layout + ".png");
    }
    g()->dialogues->Clear();
    g()->attacker = nullptr;
    g()->defender = nullptr;
}

/// The panel lines of a vehicle row, as the battle screen writes them.
std::vector<String> VehicleLines(VehicleData* v) {
    std::vector<String> lines = {v->displayName, v->TypeLabel(),
                                 String("HP:") + String(static_cast<Int>(v->armour + v->armour)),
                                 String("Speed:") + String(v->speed), String("Range:") + String(v->range)};
    if (v->rangedDamage > 0.0f) lines.push_back(v->rangedWeapon + String(":") + String(v->rangedDamage));
    if (v->meleeDamage > 0.0f) lines.push_back(v->meleeWeapon + String(":") + String(v->meleeDamage));
    return lines;
}

std::vector<String> PilotLines(PilotData* p) {
    return {p->displayName, String("Aim:") + String(p->aim), String("Melee:") + String(p->melee),
            String("Defence:") + String(p->defence)};
}

int Widest(const std::vector<String>& lines) {
    int w = 0;
    for (const String& line : lines) w = std::max(w, static_cast<int>(normalFont->TextWidth(line)));
    return w;
}

TEST_F(ContentFrames, SidePanelLinesFitThePanel) {
    d.ShortcutArcade();
    ASSERT_NE(g(), nullptr);
    h.RunUpdates(1);
    d.Idle(2 * kFadeUpdates);
    const int room = kPanelRight - kPanelX;

    // Every row of the tables, measured with the shipped font.
    VehicleData* widestVehicle = nullptr;
    for (auto* node : *vehiclesByName) {
        VehicleData* v = node->value;
        for (const String& line : VehicleLines(v))
            EXPECT_LE(normalFont->TextWidth(line), room) << line.ToUtf8();
        if (!widestVehicle || Widest(VehicleLines(v)) > Widest(VehicleLines(widestVehicle))) widestVehicle = v;
    }
    PilotData* widestPilot = nullptr;
    for (auto* node : *pilotsByName) {
        PilotData* p = node->value;
        if (p->id <= 3 || p->id == 20) continue;  // anonymous pilots and the no-pilot row
        for (const String& line : PilotLines(p)) EXPECT_LE(normalFont->TextWidth(line), room) << line.ToUtf8();
        if (!widestPilot || Widest(PilotLines(p)) > Widest(PilotLines(widestPilot))) widestPilot = p;
    }
    ASSERT_NE(widestVehicle, nullptr);
    ASSERT_NE(widestPilot, nullptr);

    // The widest of both on the field: no white text pixel at the panel's edge.
    Vehicle* u = NewVehicle(widestVehicle->name, 3, 3, widestPilot->name, false);
    ASSERT_NE(u, nullptr);
    g()->vehicles->AddLast(u);
    h.MoveMouse(CellCentre(u->x), CellCentre(u->y));
    h.RunUpdates(2);
    ASSERT_EQ(g()->hovered.get(), u);
    h.Capture("panel_widest.png");
    if (!h.HasFrames()) return;
    int lit = 0;
    for (int y = 144; y < 430; ++y) {
        for (int x = kPanelX; x < kPanelRight; ++x) lit += Luma(h.Pixel(x, y)) >= 235;
        for (int x = kPanelRight + 1; x < Harness::kWidth; ++x)
            EXPECT_LT(Luma(h.Pixel(x, y)), 200) << "text at the panel's edge, pixel (" << x << ", " << y << ")";
    }
    EXPECT_GT(lit, 200) << "the panel's text is not drawn";
}

TEST_F(ContentFrames, EveryBattlefieldWithTheSquadAndEveryEnemyKind) {
    d.ShortcutArcade();
    ASSERT_NE(g(), nullptr);
    h.RunUpdates(1);
    // the squad where it starts, then one of every other vehicle along two rows
    for (Vehicle* v : g()->vehicles->ToArray())
        if (!IsPlayerUnit(v)) g()->vehicles->Remove(v);
    const char* others[] = {"viking", "valkyrie", "valhalla", "maus", "poltergeist", "blitz", "teufel",
                            "trident", "stuka", "eagle", "falcon", "bastion", "medved", "sokol",
                            "volk", "arrow", "hammer", "ark", "zephyr", "raven", "lancer"};
    int i = 0;
    for (const char* name : others) {
        Vehicle* v = NewVehicle(String(name), 1 + (i % 9) * 2, i < 9 ? 2 : (i < 18 ? 12 : 5), String(""), false);
        ASSERT_NE(v, nullptr) << name;
        g()->vehicles->AddLast(v);
        ++i;
    }
    d.Idle(2 * kFadeUpdates);
    h.MoveMouse(700, 470);
    for (const char* layout : {"space", "outpost", "canyon", "station", "asteroids"}) {
        UseLayout(layout);
        h.RunUpdates(2);
        h.Capture(std::string("battlefield_") + layout + ".png");
    }
}

}  // namespace
