// Linux and the browser: the report on the standard streams is the notice.
#include "runtime/player_notice.h"

void TellPlayer(const char*) {}
