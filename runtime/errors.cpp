// Print and DebugPrint, Error, the position text, and what the debug stop
// shows of a managed object; the report itself lives in report.cpp.
#include "runtime/errors.h"

#include <cstdio>
#include <string>

namespace {

/// The debug text of the live object at [address]. Only a live Object has
/// one; any other address (or an array block) answers with nothing instead
/// of faulting inside the report.
std::string DescribeObject(void* address) {
    if (!gc_is_live(address)) return std::string();
    Object* object = dynamic_cast<Object*>(static_cast<gc_object*>(address));
    return object ? object->DebugText().ToNarrow() : std::string();
}

[[maybe_unused]] const bool describerInstalled = (reportDescribe = DescribeObject, true);

}  // namespace

String Object::DebugText() { return String("+Object\n"); }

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
    const char* position = ReportPosition();
    if (!position || !*position) return String();
    return String(position) + String("\n");
}

void Error(const String& message) {
    if (message.Length() == 0) LeaveProgram(0);
    std::string narrow = message.ToNarrow();
    zolvan_runtime_error(narrow.c_str());
}
