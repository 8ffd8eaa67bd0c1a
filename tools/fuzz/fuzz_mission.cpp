// links: game
// Feeds arbitrary text to the mission script reader and runs the script
// against an empty battle with the test tables and the shipped font: spawns
// with any cell, scenery, layouts and dialogue of any length, skipped and
// unskipped. Units must land on the field, every page must come out of the
// wrap, and the run must end within its bounded number of updates.
#include <cstdint>
#include <cstdlib>

#include "game/dialogue.h"
#include "game/menus.h"
#include "game/mission.h"
#include "game/vehicle.h"
#include "tools/fuzz/battle_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzbattle::Start();
    fuzzbattle::LoadNormalFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    String text = DecodeText(data, static_cast<Int>(size));
    Game* game = fuzzbattle::NewBattle();
    Mission* mission = new Mission();
    mission->ReadScript(text, String("fuzz.txt"));
    game->mission = mission;

    for (Int update = 0; update < 200; ++update) {
        // Every third update the player skips, which runs to the end of the cutscene.
        game->skipRequested = update % 3 == 2;
        currentState = nullptr;
        mission->Run();
        if (currentGame.get() != game) std::abort();
        for (Vehicle* v : *game->vehicles)
            if (v->x < 0 || v->x >= 20 || v->y < 0 || v->y >= 15) std::abort();
        for (Dialogue* page : *game->dialogues) {
            RevealedLines(page);
            page->Tick();
            page->Advance();
        }
        game->dialogues->Clear();
        if (dynamic_cast<LevelSelect*>(currentState.get())) break;
        // Alternate outcomes so that waves are won and lost, and win and lose commands run.
        if (update % 7 == 6) {
            for (Vehicle* v : game->vehicles->ToArray())
                if (IsPlayerUnit(v) == (update % 14 == 13)) game->vehicles->Remove(v);
        }
    }
    currentState = nullptr;
    currentGame = nullptr;
    gc_collect_all();
    return 0;
}
