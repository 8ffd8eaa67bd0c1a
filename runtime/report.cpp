// The runtime error report and the debug stop that follows it, and the
// processor faults mapped onto the report's messages. It sits at the bottom
// of the runtime, below the collector and the strings, and writes with the
// C library only, so that any part of the runtime may stop the program.
#include "runtime/report.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::string (*reportDescribe)(void* address) = nullptr;

namespace {

// Nothing in this system records a position; the report prints it empty.
const char* current_position = nullptr;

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
        if (!std::fgets(line, sizeof line, stdin)) LeaveProgram(-1);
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

// ---- processor faults --------------------------------------------------------

#ifndef __EMSCRIPTEN__

char* alt_stack = nullptr;
std::uintptr_t stack_low = 0;   // lowest address of the main thread's stack
std::uintptr_t stack_high = 0;

bool is_stack_overflow(const void* address) {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    if (!stack_low) return false;
    // The guard pages lie just below the stack's lowest mapped address.
    return a + (1u << 20) >= stack_low && a < stack_low + (64u << 10);
}

const char* fault_message(int sig, const siginfo_t* info) {
    switch (sig) {
        case SIGSEGV:
            return is_stack_overflow(info->si_addr) ? "Stack overflow" : "Memory access violation";
        case SIGILL:
            return "Illegal instruction";
        case SIGFPE:
            return info->si_code == FPE_INTDIV ? "Integer divide by zero" : "Unknown exception";
        default:
            return "Unknown exception";
    }
}

void on_fault(int sig, siginfo_t* info, void*) {
    // Restore the default action first: a fault inside the report itself
    // then ends the process instead of recursing.
    signal(sig, SIG_DFL);
    zolvan_runtime_error(fault_message(sig, info));
}
#endif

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
    for (;;) {
        WriteLine(stdout, std::string("Zolvan Runtime Error : ") + message);
        WriteLine(stdout, current_position && *current_position ? std::string(current_position) + "\n" : std::string());
        debug_stop();
    }
}

void InstallFaultHandler() {
#ifndef __EMSCRIPTEN__
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
            stack_low = reinterpret_cast<std::uintptr_t>(addr);
            stack_high = stack_low + size;
        }
        pthread_attr_destroy(&attr);
    }
    constexpr std::size_t kAltStack = 256 << 10;
    if (!alt_stack) alt_stack = static_cast<char*>(std::malloc(kAltStack));
    stack_t ss = {};
    ss.ss_sp = alt_stack;
    ss.ss_size = kAltStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa = {};
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
#endif
    // WebAssembly has no fault signals: a trap aborts the module and the page
    // reports it.
}
