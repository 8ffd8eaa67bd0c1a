// Print and DebugPrint, Error, the runtime error report with its debug stop
// on the standard streams, and the fault signals mapped onto its messages.
#include "runtime/errors.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Nothing in this system records a position; the report prints it empty.
const char* current_position = nullptr;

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
        if (!std::fgets(line, sizeof line, stdin)) leave(-1);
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
