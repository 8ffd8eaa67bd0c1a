// File access: the "zolvan://" path scheme for the host's readers, the
// file-system text loader and saver used for level files, and the saved
// state. Paths are Strings; the platform's calls (native_files.h) get them as
// UTF-8.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/runtime.h"

/// The file path a host path names: "zolvan://data/", "internal/" and
/// "external/" map to the folders of the same name under the working
/// directory, any other "zolvan://" area to nothing (false). Other paths are
/// used as given.
bool MapPath(const String& path, std::string* mapped);
/// Opens a host path (scheme mapped) with a C mode such as "rb"; null when
/// the area is unknown or the file cannot be opened.
std::FILE* OpenFile(const String& path, const String& mode);
/// Reads the whole text file at a host path; empty when it cannot be opened.
String LoadMappedText(const String& path);

/// Called after every completed save with the path written; a browser build
/// copies the saved files to lasting storage from here. Null: nothing to do.
extern void (*fileSavedHook)(const std::string& path);

/// The runtime's own file functions: paths are used exactly as given.
namespace files {
/// The text of the file at [path]; empty, with a line on standard output,
/// when it cannot be opened.
String LoadString(const String& path);
/// Writes [text] as UTF-8 to [path]: 0 on success, -1 when the file cannot
/// be created (with a line on standard output), -2 when writing failed. The
/// file that was there is replaced only once the new one is complete.
Int SaveString(const String& text, const String& path);
/// The saved state in ".zolvanstate"; empty when there is none.
String LoadState();
/// Replaces the saved state: 0, -1 (cannot create) or -2 (write failed).
Int SaveState(const String& state);
/// True when the file at [path] can be opened for reading.
bool Exists(const String& path);
/// How CopyToNewFile ended.
enum class CopyOutcome { Copied, NameTaken, Failed };
/// Copies [from] to [to], which is created new: an existing [to] is never
/// opened for writing (NameTaken). A partial copy is removed (Failed).
CopyOutcome CopyToNewFile(const String& from, const String& to);
}  // namespace files
