// Processor faults on Linux: the fault signals, on a stack of their own so
// that a stack overflow can still be reported, mapped onto the runtime
// error report's messages.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/errors.h"

namespace {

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
