// The player's own folder on Windows and the conversions between the
// game's UTF-8 paths and Windows' UTF-16 ones. Only Windows files include
// this header.
#pragma once

#include <string>

/// %APPDATA%\GravenHull, created when missing; empty when Windows names no
/// such folder.
std::wstring GravenHullUserFolder();
/// UTF-8 to UTF-16 and back; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
