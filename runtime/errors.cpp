// Print and DebugPrint, Error, and the runtime error report with its debug
// stop on the standard streams. The processor faults are mapped onto the
// report's messages by faults_posix.cpp and faults_windows.cpp.
#include "runtime/errors.h"

#include "runtime/player_notice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Nothing in this system records a position; the report prints it empty.
const char* current_position = nullptr;

// The message of the report in progress, for the player's notice when no
// debugger answers.
const char* reported_message = "";

[[noreturn]] void leave(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef __EMSCRIPTEN__
    // In a browser the process outlives this call: stop the frame callbacks
    // and let the page say how the game ended.
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, status);
#endif
    std::_Exit(status);
}

// Waits for a debugger's command on standard input. Returns to repeat the
// report (run, step, enter, leave); exits on q, bad commands or end of input.
void debug_stop() {
    std::fprintf(stderr, "{{~~%s~~}}\n", current_position ? current_position : "");
    DebugPrint(String());
    for (;;) {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            // No debugger: the program ends here, so tell the player too.
            TellPlayer((std::string("Zolvan Runtime Error : ") + reported_message).c_str());
            leave(-1);
        }
        char* newline = std::strchr(line, '\n');
        if (!newline) leave(-1);
        *newline = 0;
        switch (line[0]) {
            case '?':
                continue;
            case '@': {
                void* p = nullptr;
                if (std::sscanf(line + 1, "%p", &p) != 1) p = nullptr;
                // Only a live Object has a debug text to call; any other
                // address (or an array block) answers like null instead of
                // faulting inside the report.
                Object* object = nullptr;
                if (p && gc_is_live(p)) object = dynamic_cast<Object*>(static_cast<gc_object*>(p));
                DebugPrint(object ? object->DebugText() : String());
                continue;
            }
            case 'r':
            case 's':
            case 'e':
            case 'l':
                return;
            case 'q':
                leave(0);
            default:
                std::printf("????? %s ?????", line);
                leave(-1);
        }
    }
}

}  // namespace

void Print(const String& text) {
    std::string line = text.ToNarrow();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void DebugPrint(const String& text) {
    std::string line = text.ToNarrow();
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

String StackTrace() {
    if (!current_position || !*current_position) return String();
    return String(current_position) + String("\n");
}

void zolvan_runtime_error(const char* message) {
    reported_message = message;
    for (;;) {
        Print(String("Zolvan Runtime Error : ") + String(message));
        Print(StackTrace());
        debug_stop();
    }
}

void Error(const String& message) {
    if (message.Length() == 0) leave(0);
    std::string narrow = message.ToNarrow();
    zolvan_runtime_error(narrow.c_str());
}
