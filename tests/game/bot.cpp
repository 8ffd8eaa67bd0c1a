// The bot's decisions and the shared battle steps. The bot reads the battle
// only between updates, when the game thread waits, and re-reads everything
// after each step: the collector may run inside any step.
#include "tests/game/bot.h"

#include <algorithm>
#include <cmath>

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/menus.h"
#include "game/vehicle.h"
#include "host/keycodes.h"

namespace {

/// Centre of the battle screen's button [id] (pictures of 128 x 48 at x 656).
int ButtonY(Int id) {
    switch (id) {
        case kButtonEndTurn: return 16 + 24;
        case kButtonGrid: return 272 + 24;
        case kButtonRestart: return 344 + 24;
        default: return 416 + 24;
    }
}
constexpr int kButtonX = 656 + 64;
/// Updates the game's loop runs at most before it draws a frame.
constexpr int kCatchUpBatch = 7;
/// Where the bot clicks to turn pages: the map's lower edge, away from the buttons.
constexpr int kPageClickX = 320, kPageClickY = 470;
/// The "Arcade" button of the level select screen.
constexpr int kArcadeX = 80, kArcadeY = 124;

std::string Utf8(const String& s) { return s.ToUtf8(); }

/// The number after [prefix] in [page], or -1 when the page is another one.
int NumberAfter(const std::string& page, const std::string& prefix) {
    if (page.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::atoi(page.c_str() + prefix.size());
}

/// Euclidean distance between two cells.
float CellDistance(int ax, int ay, int bx, int by) {
    float dx = static_cast<float>(ax - bx), dy = static_cast<float>(ay - by);
    return std::sqrt(dx * dx + dy * dy);
}

/// Whether [unit] standing on (x, y) could reach [target] with a weapon:
/// a neighbour always, otherwise within its range in whole cells.
bool InReachFrom(Vehicle* unit, int x, int y, Vehicle* target) {
    int d = static_cast<int>(CellDistance(x, y, target->x, target->y));
    return d < 2 || unit->data->range >= static_cast<float>(d);
}

bool Contains(List<Vehicle*>* list, Vehicle* v) {
    for (Vehicle* u : *list)
        if (u == v) return true;
    return false;
}

}  // namespace

// ---- BattleDriver ----------------------------------------------------------------

void BattleDriver::Click(int x, int y) {
    // The press is seen in one update; the release, posted after it, in the
    // first update of the next frame, and the update after that puts the
    // click state back to "up" (a press in that update would be seen only one
    // update later). The last two share a frame.
    h_.Window().Click(x, y, 0);
    h_.RunUpdates(1);
    h_.Window().Advance(2 / 60.0);
    h_.RunUpdates(2);
}

void BattleDriver::ClickButton(Int id) { Click(kButtonX, ButtonY(id)); }

void BattleDriver::ShortcutArcade() {
    h_.HoldKey(KEY_LSHIFT);
    h_.KeyHit(KEY_S);
    h_.ReleaseKey(KEY_LSHIFT);
}

bool BattleDriver::Sliding() const {
    Game* game = Battle();
    if (!game) return false;
    for (Vehicle* v : *game->vehicles)
        if (v->offsetX != 0.0f || v->offsetY != 0.0f || !v->path->IsEmpty()) return true;
    return false;
}

void BattleDriver::Idle(int updates) {
    while (updates > 0) {
        // Moving the clock on lets the game catch up several updates before
        // it draws the next frame; nothing here needs input between them.
        int batch = std::min(updates, kCatchUpBatch);
        h_.Window().Advance(batch / 60.0);
        h_.RunUpdates(batch);
        updates -= batch;
    }
}

bool BattleDriver::WaitForSlides(int limit) {
    for (int waited = 0; waited < limit; waited += kCatchUpBatch) {
        if (!Sliding()) return true;
        Idle(kCatchUpBatch);
    }
    return !Sliding();
}

std::string BattleDriver::PageText() const {
    Game* game = Battle();
    if (!game || game->dialogues->IsEmpty()) return "";
    Dialogue* page = game->dialogues->First();
    return Utf8((page->line1 + page->line2).Trim());
}

std::vector<std::string> BattleDriver::ReadPages(int limit) {
    std::vector<std::string> texts;
    for (int i = 0; i < limit; ++i) {
        Game* game = Battle();
        if (!game || game->dialogues->IsEmpty()) break;
        texts.push_back(PageText());
        // The first click shows the whole page, the second closes it.
        Dialogue* page = game->dialogues->First();
        Global<Dialogue*> held(page);
        while (Battle() && Battle()->dialogues->Contains(held.get()))
            Click(kPageClickX, kPageClickY);
    }
    return texts;
}

// ---- Bot ---------------------------------------------------------------------------

bool Bot::EnterArcade() {
    if (!h_.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200)) return false;
    if (!h_.State<LevelSelect>()) return false;
    h_.Click(kArcadeX, kArcadeY);
    return drive_.Battle() != nullptr;
}

bool Bot::Select(Game* game, Vehicle* unit) {
    if (game->selected.get() != unit) drive_.ClickCell(unit->x, unit->y);
    Game* now = drive_.Battle();
    return now == game && now->selected.get() == unit;
}

bool Bot::PlayOneUnit(Game* game, BotGame& result) {
    if (game->turns != turnSeen_) {
        turnSeen_ = game->turns;
        handled_ = new List<Vehicle*>();
        walked_ = new List<Vehicle*>();
    }

    // The next unit that the screen shows with an action left.
    Vehicle* unit = nullptr;
    for (Vehicle* v : *game->vehicles) {
        if (!IsPlayerUnit(v) || (v->done && v->IsOutOfMoves())) continue;
        if (Contains(handled_, v)) continue;
        unit = v;
        break;
    }
    if (!unit) return false;

    // Attack first: the enemy the prediction says dies, else the one left weakest.
    if (!unit->done) {
        Vehicle* target = nullptr;
        int best = 1 << 30;
        for (Vehicle* e : *game->vehicles) {
            if (IsPlayerUnit(e)) continue;
            String label = unit->PredictionLabel(e);
            if (label.Length() == 0) continue;
            int left = label == String("Kill") ? 0 : label.ToInt();
            if (left < best) {
                best = left;
                target = e;
            }
        }
        if (target) {
            Global<Vehicle*> held(unit);
            int tx = target->x, ty = target->y;
            if (Select(game, unit)) {
                drive_.ClickCell(tx, ty);
                Game* now = drive_.Battle();
                if (now && !now->dialogues->IsEmpty()) ++result.attacks;
            }
            // Whatever happened, this unit has had its chance to attack.
            if (Game* now = drive_.Battle(); now && now->selected.get() == held.get()) drive_.ClickCell(held->x, held->y);
            if (held->done == false) handled_->AddLast(held);
            return true;
        }
    }

    // Walk once a turn: to a cell from which an enemy can be hit, at the
    // unit's preferred distance, or else as close to the enemy as it gets.
    if (!unit->IsOutOfMoves() && !Contains(walked_, unit)) {
        Global<Vehicle*> held(unit);
        walked_->AddLast(unit);
        if (!Select(game, unit)) {
            handled_->AddLast(held);
            return true;
        }
        Game* now = drive_.Battle();
        bool melee = held->data->meleeDamage > held->data->rangedDamage;
        float preferred = melee ? 1.0f : std::max(1.0f, held->data->range);
        AStarNode* choice = nullptr;
        float bestScore = 0.0f;
        for (AStarNode* node : *now->area->nodes) {
            if (node->IsStart()) continue;
            float nearest = 1e9f;
            bool reach = false;
            for (Vehicle* e : *now->vehicles) {
                if (IsPlayerUnit(e)) continue;
                nearest = std::min(nearest, CellDistance(node->x, node->y, e->x, e->y));
                reach = reach || (!held->done && InReachFrom(held, node->x, node->y, e));
            }
            if (nearest > 1e8f) continue;  // no enemy on the field
            float score = (reach ? 0.0f : 1000.0f) + std::fabs(std::floor(nearest) - preferred) + node->cost * 0.01f;
            if (!choice || score < bestScore) {
                choice = node;
                bestScore = score;
            }
        }
        if (choice && !held->done) {
            int cx = choice->x, cy = choice->y;
            drive_.ClickCell(cx, cy);  // shows the way
            drive_.ClickCell(cx, cy);  // walks it
            ++result.walks;
            drive_.WaitForSlides();
        } else if (drive_.Battle() && drive_.Battle()->selected.get() == held.get()) {
            drive_.ClickCell(held->x, held->y);  // nothing worth doing: deselect
        }
        return true;
    }

    handled_->AddLast(unit);
    return true;
}

BotGame Bot::Play(const Limits& limits) {
    BotGame result;
    int start = h_.Updates();
    while (true) {
        if (h_.State<LevelSelect>()) {
            result.ended = true;
            break;
        }
        Game* game = drive_.Battle();
        if (!game || !h_.Running()) break;
        if (h_.Updates() - start > limits.maxUpdates) break;

        if (!game->dialogues->IsEmpty()) {
            for (const std::string& page : drive_.ReadPages(1)) {
                result.log.push_back(page);
                ++result.pages;
                if (int n = NumberAfter(page, "Total Turns: "); n >= 0) result.turns = n;
                if (int n = NumberAfter(page, "Final Kills: "); n >= 0) result.kills = n;
            }
            continue;
        }
        if (drive_.Sliding() || !game->PlayerHasActionsLeft() || game->gameOver) {
            // The enemy phase, a turn change or the way out: nothing to click.
            drive_.Idle(kCatchUpBatch);
            continue;
        }
        if (game->turns > limits.maxTurns && !result.resigned) {
            result.resigned = true;
            h_.KeyHit(KEY_L);
            continue;
        }
        if (!PlayOneUnit(game, result)) {
            drive_.ClickButton(kButtonEndTurn);
            ++result.endTurns;
        }
    }
    result.updates = h_.Updates() - start;
    return result;
}
