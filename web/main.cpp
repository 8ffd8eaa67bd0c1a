// The game in a browser: the host's entry with GravenHullGame as the
// application, over the browser's window and frame loop (browser.h).
#include <sys/stat.h>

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
    // Emscripten starts with a umask of 0777, which would save every level
    // without the right to read it back; use the usual desktop default.
    umask(022);
    UseBrowserWindow();
    return zolvan_main(argc, argv, CreateGame);
}
