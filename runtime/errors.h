// Output channels and the runtime error path: Print and DebugPrint, Error,
// the runtime error report with its debug stop on the standard streams, the
// translation of processor faults into runtime errors, and the exception
// class the program's outermost guard catches.
#pragma once

#include "runtime/gc.h"
#include "runtime/text.h"

/// A line to standard output (low byte of each character), flushed.
void Print(const String& text);
/// A line to standard error in one write, flushed.
void DebugPrint(const String& text);
/// Ends the program: at once with status 0 for an empty message, otherwise
/// through the runtime error report.
[[noreturn]] void Error(const String& message);
/// The runtime error report: two lines on standard output, then the debug
/// stop; never returns.
[[noreturn]] void zolvan_runtime_error(const char* message);
/// The position text and a line feed, or empty when no position is recorded.
String StackTrace();

/// Installs the handlers that turn processor faults (SIGSEGV, SIGBUS, SIGILL,
/// SIGFPE) into runtime errors. Runs first at start-up.
void InstallFaultHandler();

/// The language's exception class; the program's outermost guard reports
/// one that escapes as "Uncaught Zolvan Exception".
class ThrowableObject : public Object {};
