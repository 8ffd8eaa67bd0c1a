// The memory of what was already said about the data (see data_warning.h).
#include "framework/data_warning.h"

#include <set>
#include <string>

namespace {

/// Messages and (file, kind) pairs already printed in this run.
std::set<std::string>& Said() {
    // A function-local static is built on its first call, so it exists whenever PrintOnce or
    // DataWarning first runs.
    static std::set<std::string> said;
    return said;
}

Bool everyFault = false;

}  // namespace

void NameEveryDataFault(Bool every) { everyFault = every; }

Bool PrintOnce(const String& message) {
    // The "message\n" and "file\n" prefixes differ in their first character, so a message key
    // never collides with a (file, kind) key.
    if (!Said().insert("message\n" + message.ToNarrow()).second) return false;
    Print(message);
    return true;
}

Bool DataWarning(const String& file, Int line, const char* kind, const String& what) {
    // The pair is recorded even while everyFault is set, so kinds already named stay silent after
    // it is switched off.
    if (!Said().insert("file\n" + file.ToNarrow() + "\n" + kind).second && !everyFault) return false;
    String where = line > 0 ? file + String(" line ") + String(line) : file;
    Print(where + String(": ") + what);
    return true;
}

Bool IsWholeNumber(const String& text) {
    String t = text.Trim();
    Int i = 0, n = t.Length();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    // An empty string or a bare sign is rejected: "-" leaves i == n == 1.
    if (i == n) return false;
    for (; i < n; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

String Quoted(const String& text, Int limit) {
    String t = text.Trim();
    // With limit 24, a 30-character line shows its first 24 characters followed by "...".
    String shown = t.Length() > limit ? t.Slice(0, limit) + String("...") : t;
    return String("'") + shown + String("'");
}
