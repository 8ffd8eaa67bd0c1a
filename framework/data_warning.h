// What the game says about faults in its data files. A modder who broke a
// file should read one line naming the file and what the game does instead,
// however often the file is read again or drawn, so the readers of fonts,
// pictures, level files and mission scripts all report through here.
#pragma once

#include "runtime/runtime.h"

/// Prints [message] on standard output the first time it comes up in this
/// run; false when it was printed before.
Bool PrintOnce(const String& message);

/// Names a fault of the data file [file] on standard output as
/// "[file] line [line]: [what]", without the line part when [line] is 0;
/// [what] says what is wrong and what the game does instead. Only the first
/// fault of each [kind] in a file is named: more of that kind in the same
/// file, a later read of the file and the frames that draw it add nothing.
/// Returns whether it printed.
Bool DataWarning(const String& file, Int line, const char* kind, const String& what);

/// Makes DataWarning name every fault, not only the first of each kind in
/// a file: the data checker lists them all at once. The game never does.
void NameEveryDataFault(Bool every);

/// Whether [text], trimmed, is a decimal whole number: an optional sign and
/// digits only (what the checker accepts; atoi reads more, and less).
Bool IsWholeNumber(const String& text);

/// [text] shortened to at most [limit] characters for quoting in a message,
/// with "..." where it was cut: a broken line may be a megabyte long.
String Quoted(const String& text, Int limit = 24);
