// The runtime error report and the debug stop that follows it (the
// processor faults are mapped onto its messages by faults_posix.cpp and
// faults_windows.cpp). It sits at the bottom
// of the runtime, below the collector and the strings, and writes with the
// C library only, so that any part of the runtime may stop the program.
#include "runtime/report.h"

#include "runtime/player_notice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::string (*reportDescribe)(void* address) = nullptr;

namespace {

// Nothing in this system records a position; the report prints it empty.
const char* current_position = nullptr;

// The message of the report in progress, for the player's notice when no
// debugger answers.
const char* reported_message = "";

/// [text] and a line feed to [stream] in one write, flushed.
void WriteLine(std::FILE* stream, std::string text) {
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Waits for a debugger's command on standard input. Returns to repeat the
// report (run, step, enter, leave); exits on q, bad commands or end of input.
void debug_stop() {
    std::fprintf(stderr, "{{~~%s~~}}\n", current_position ? current_position : "");
    WriteLine(stderr, std::string());
    for (;;) {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            // No debugger: the program ends here, so tell the player too.
            TellPlayer((std::string("Zolvan Runtime Error : ") + reported_message).c_str());
            LeaveProgram(-1);
        }
        char* newline = std::strchr(line, '\n');
        if (!newline) LeaveProgram(-1);
        *newline = 0;
        switch (line[0]) {
            case '?':
                continue;
            case '@': {
                void* p = nullptr;
                if (std::sscanf(line + 1, "%p", &p) != 1) p = nullptr;
                // The runtime above says what lives at the address; an
                // unknown one answers like null.
                WriteLine(stderr, p && reportDescribe ? reportDescribe(p) : std::string());
                continue;
            }
            case 'r':
            case 's':
            case 'e':
            case 'l':
                return;
            case 'q':
                LeaveProgram(0);
            default:
                std::printf("????? %s ?????", line);
                LeaveProgram(-1);
        }
    }
}

}  // namespace

const char* ReportPosition() { return current_position; }

void LeaveProgram(int status) {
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

void zolvan_runtime_error(const char* message) {
    reported_message = message;
    for (;;) {
        WriteLine(stdout, std::string("Zolvan Runtime Error : ") + message);
        WriteLine(stdout, current_position && *current_position ? std::string(current_position) + "\n" : std::string());
        debug_stop();
    }
}
