// What the host's file functions ask of the operating system, one file per
// platform (native_files_posix.cpp, native_files_windows.cpp). Paths arrive
// as UTF-8 exactly as the game wrote them; each platform decides where a
// relative path lands and how a file is replaced safely.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/runtime.h"

namespace native {

/// Where the game path [path] lands on this system, in UTF-8: as given on
/// Linux; in the program's or the player's folder on Windows.
std::string Resolve(const std::string& path);

/// Opens [path] with a C mode such as "rb"; null when it cannot be opened.
std::FILE* Open(const std::string& path, const char* mode);

/// Writes [text] to [path] through a temporary file beside it that is
/// flushed to disk and then put in the target's place. 0 on success, -1 when
/// the file cannot be created, -2 when writing or flushing failed; on
/// failure the file that was there is left as it was.
Int WriteReplacing(const String& text, const std::string& path);

/// How a copy to a fresh name ended.
enum class CopyResult { Copied, NameTaken, Failed };
/// Copies [from] to [to], which is created new: an existing [to] is never
/// opened for writing. A partial copy is removed.
CopyResult CopyToNewFile(const std::string& from, const std::string& to);

/// Where the saved state lives.
std::string StatePath();

}  // namespace native
