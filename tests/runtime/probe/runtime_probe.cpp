// A child process for the runtime tests: runs the scenario named by its first
// argument, after the start-up order of the real program (fault handler
// first, then the collector), and lets the report end the process.
#include <signal.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>

#include "runtime/runtime.h"

namespace {

// Kept out of the optimiser's reach so the faulting operations really run.
volatile int zero = 0;
volatile int numerator = 7;
int* volatile null_pointer = nullptr;

__attribute__((no_sanitize("address", "undefined"))) void write_through_null() { *null_pointer = 1; }

__attribute__((no_sanitize("undefined"))) int divide_by_zero() { return numerator / zero; }

// A fault the report names no better than "Unknown exception".
void raise_other_fault() {
#ifdef _WIN32
    RaiseException(EXCEPTION_IN_PAGE_ERROR, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    raise(SIGBUS);
#endif
}

#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((no_sanitize("address"), noinline)) int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

// A holder whose Mark method forgets one of its two fields.
struct Forgetful : Object {
    Ref<Object> kept;
    Ref<Object> forgotten;
    void Mark() override { gc_mark(kept); }
};

// A holder with a plain pointer field: it is marked, but stores into it skip
// the write barrier.
struct RawHolder : Object {
    Object* raw = nullptr;
    void Mark() override { gc_mark(raw); }
};

struct Tree : Object {
    Ref<Tree> left;
    Ref<Tree> right;
    Array<Int> values;
    void Mark() override {
        gc_mark(left);
        gc_mark(right);
        gc_mark(values);
    }
};

// Not a Global: the collector does not see this reference.
Ref<Object> hidden;

bool require_verifying() {
    if (gc_verifying()) return true;
    std::puts("needs the verifying collector");
    return false;
}

int run(const char* name) {
    if (!std::strcmp(name, "error")) Error(String("x"));
    if (!std::strcmp(name, "error-empty")) Error(String());
    if (!std::strcmp(name, "null")) write_through_null();
    if (!std::strcmp(name, "divide")) return divide_by_zero();
    if (!std::strcmp(name, "recurse")) return recurse(0);
    if (!std::strcmp(name, "sigill")) __builtin_trap();  // ud2: SIGILL, or Windows' illegal instruction
    if (!std::strcmp(name, "sigbus")) raise_other_fault();
    if (!std::strcmp(name, "stop-object")) {
        // The debugger reads the address first, then talks to the stop.
        static Global<Object*> object = new Object();
        static Global<Array<Int>> array = Array<Int>(4);
        std::printf("%p %p\n", static_cast<void*>(object.get()), static_cast<void*>(array.get().block()));
        std::fflush(stdout);
        Error(String("stop"));
    }
    if (!std::strcmp(name, "output")) {
        Print(String(u"out \u0142"));
        DebugPrint(String(u"err \u0142"));
        Print(String());
        return 0;
    }
    if (!std::strcmp(name, "missing-mark")) {
        if (!require_verifying()) return 3;
        static Global<Forgetful*> holder = new Forgetful();
        holder->kept = new Object();
        holder->forgotten = new Object();
        gc_step();
        std::puts("missed");
        return 0;
    }
    if (!std::strcmp(name, "skipped-barrier")) {
        if (!require_verifying()) return 3;
        static Global<RawHolder*> holder = new RawHolder();
        gc_step();
        holder->raw = new Object();
        gc_step();
        std::puts("missed");
        return 0;
    }
    if (!std::strcmp(name, "dangling")) {
        if (!require_verifying()) return 3;
        hidden = new Object();
        // The store's barrier keeps it through the first step; the second
        // finds it unreachable and destroys it.
        gc_step();
        gc_step();
        hidden->DebugText();
        std::puts("missed");
        return 0;
    }
    if (!std::strcmp(name, "sound")) {
        if (!require_verifying()) return 3;
        // Grows and rewires a tree across many safe points, as the game would.
        static Global<Tree*> root = new Tree();
        Tree* at = root;
        for (int i = 0; i < 200; ++i) {
            Tree* next = new Tree();
            next->values = Array<Int>(3);
            next->values[0] = i;
            if (i % 2) at->left = next;
            else at->right = next;
            if (i % 7 == 0) root->left = next;
            at = next;
            gc_step();
        }
        std::puts("ok");
        return 0;
    }
    std::fprintf(stderr, "unknown scenario %s\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    InstallFaultHandler();
    gc_init();
    if (argc < 2) {
        std::fputs("usage: runtime_probe SCENARIO\n", stderr);
        return 2;
    }
    return run(argv[1]);
}
