// The runtime error report: the bottom of the runtime, below the collector
// and the strings, so that any part of it may stop the program. It knows no
// managed type; what the debug stop shows of an object is supplied from
// above (errors.cpp) through reportDescribe.
#pragma once

#include <string>

/// The runtime error report: two lines on standard output, then the debug
/// stop; never returns.
[[noreturn]] void zolvan_runtime_error(const char* message);
/// Flushes the standard streams and ends the process with [status].
[[noreturn]] void LeaveProgram(int status);
/// The recorded source position, or null when none is recorded.
const char* ReportPosition();

/// Installs the handlers that turn processor faults (SIGSEGV, SIGBUS, SIGILL,
/// SIGFPE) into runtime errors. Runs first at start-up.
void InstallFaultHandler();

/// What the debug stop answers to "@address": the debug text of the managed
/// object at [address], empty for anything else.
extern std::string (*reportDescribe)(void* address);
