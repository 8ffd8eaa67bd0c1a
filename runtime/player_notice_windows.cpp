// Windows: a GUI program has no console to show the report, so the notice
// goes into a message box and is appended, with the time, to gravenhull.log
// in the player's folder. A console program (a test, a tool) has shown the
// report already.
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/player_notice.h"
#include "runtime/windows_paths.h"

namespace {

bool IsGuiProgram() {
    auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

}  // namespace

void TellPlayer(const char* message) {
    if (!IsGuiProgram()) return;
    // The report's text is 8-bit: each byte is one character.
    std::wstring wide;
    for (const char* c = message; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));

    std::wstring folder = GravenHullUserFolder();
    if (!folder.empty()) {
        if (std::FILE* log = _wfopen((folder + L"\\gravenhull.log").c_str(), L"ab")) {
            SYSTEMTIME t;
            GetLocalTime(&t);
            std::fprintf(log, "%04u-%02u-%02u %02u:%02u:%02u %s\r\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                         t.wSecond, Utf8FromWide(wide).c_str());
            std::fclose(log);
        }
    }
    MessageBoxW(nullptr, wide.c_str(), L"GravenHull", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}
