// The player's folder under %APPDATA% and UTF-8 <-> UTF-16 for paths.
#include <windows.h>
#include <shlobj.h>

#include "runtime/windows_paths.h"

// Two passes: the first call, given a null buffer, returns how many UTF-16 units the text needs,
// and the second fills a string of exactly that size. Empty input returns early because a zero
// length makes the conversion call fail.
std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// Same two-pass pattern in the other direction: measure the UTF-8 byte count, then convert into a
// string of that size.
std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// CSIDL_FLAG_CREATE makes Windows create the roaming application-data folder if it is missing; any
// result other than S_OK gives the empty string.
std::wstring GravenHullUserFolder() {
    wchar_t appData[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK)
        return std::wstring();
    std::wstring folder = std::wstring(appData) + L"\\GravenHull";
    CreateDirectoryW(folder.c_str(), nullptr);  // fails harmlessly when it exists
    return folder;
}
