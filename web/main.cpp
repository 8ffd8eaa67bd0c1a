// The game in a browser: the host's entry with GravenHullGame as the
// application, over the browser's window and frame loop (browser.h).
#include "game/gravenhull.h"
#include "host/entry.h"
#include "web/browser.h"

namespace {

void CreateGame() {
    new GravenHullGame();
    UseBrowserLoop();
}

}  // namespace

int main(int argc, char** argv) {
    UseBrowserWindow();
    return zolvan_main(argc, argv, CreateGame);
}
