// Output channels and the runtime error path seen from managed code: Print
// and DebugPrint, Error, and the exception class the program's outermost
// guard catches. The report itself and the fault handlers are in report.h.
#pragma once

#include "runtime/gc.h"
#include "runtime/report.h"
#include "runtime/text.h"

/// A line to standard output (low byte of each character), flushed.
void Print(const String& text);
/// A line to standard error in one write, flushed.
void DebugPrint(const String& text);
/// Ends the program: at once with status 0 for an empty message, otherwise
/// through the runtime error report.
[[noreturn]] void Error(const String& message);
/// The position text and a line feed, or empty when no position is recorded.
String StackTrace();

/// The language's exception class; the program's outermost guard reports
/// one that escapes as "Uncaught Zolvan Exception".
class ThrowableObject : public Object {};
