// Processor faults on Windows mapped onto the runtime error report's
// messages. A vectored handler sees a fault first, before any frame's own
// handler could swallow it; it takes the faults of the program's own code
// and every stack overflow, and leaves faults inside system libraries to
// their own handlers (some probe memory on purpose). What no handler takes
// reaches the unhandled-exception filter, which reports it the same way.
#include <windows.h>

#include <cstdint>

#include "runtime/errors.h"

namespace {

std::uintptr_t image_low = 0, image_high = 0;
void* vectored = nullptr;

// The exceptions the processor raises; everything else (a C++ throw, a
// debugger's notice) is no fault and goes its way.
bool is_fault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_IN_PAGE_ERROR:
            return true;
        default:
            return false;
    }
}

const char* fault_message(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "Memory access violation";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "Illegal instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "Integer divide by zero";
        case EXCEPTION_STACK_OVERFLOW: return "Stack overflow";
        default: return "Unknown exception";
    }
}

DWORD WINAPI report_elsewhere(void* message) { zolvan_runtime_error(static_cast<const char*>(message)); }

[[noreturn]] void report(DWORD code) {
    const char* message = fault_message(code);
    if (code == EXCEPTION_STACK_OVERFLOW) {
        // The overflowed stack has only its guarantee left, too little for
        // a message box: the report runs on a thread of its own, which ends
        // the process, while this one waits.
        if (HANDLE thread = CreateThread(nullptr, 1 << 20, report_elsewhere, const_cast<char*>(message), 0, nullptr))
            for (;;) WaitForSingleObject(thread, INFINITE);
    }
    zolvan_runtime_error(message);
}

LONG CALLBACK on_vectored(EXCEPTION_POINTERS* info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!is_fault(code)) return EXCEPTION_CONTINUE_SEARCH;
    auto where = reinterpret_cast<std::uintptr_t>(info->ExceptionRecord->ExceptionAddress);
    bool own_code = where >= image_low && where < image_high;
    if (!own_code && code != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    // Faults inside the report end the process instead of recursing.
    RemoveVectoredExceptionHandler(vectored);
    report(code);
}

LONG WINAPI on_unhandled(EXCEPTION_POINTERS* info) {
    SetUnhandledExceptionFilter(nullptr);
    report(info->ExceptionRecord->ExceptionCode);
}

}  // namespace

void InstallFaultHandler() {
    auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    image_low = reinterpret_cast<std::uintptr_t>(image);
    image_high = image_low + nt->OptionalHeader.SizeOfImage;

    // Room on an overflowed stack for the handler to start the report.
    ULONG guarantee = 64 << 10;
    SetThreadStackGuarantee(&guarantee);
    if (!vectored) vectored = AddVectoredExceptionHandler(1, on_vectored);
    SetUnhandledExceptionFilter(on_unhandled);
}
