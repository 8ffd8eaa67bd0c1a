// The game executable: the host's entry with GravenHullGame as the application.
#include "game/gravenhull.h"
#include "host/entry.h"

namespace {

/// Creates the application; its construction brings up the host and its devices.
void CreateGame() { new GravenHullGame(); }

}  // namespace

int main(int argc, char** argv) { return zolvan_main(argc, argv, CreateGame); }
