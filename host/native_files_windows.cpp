// The file system of Windows. Paths are handed to Windows as UTF-16, so a
// player folder such as C:\Users\Zoë\AppData works. The game's relative
// paths resolve against the program's folder, wherever it was started from,
// except the editor's levels and the saved state, which belong to the player
// and go to %APPDATA%\GravenHull. A save writes a temporary file beside the
// target, flushes it and moves it over the target in one step.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include "host/files.h"
#include "host/native_files.h"
#include "runtime/windows_paths.h"

namespace native {

namespace {

// The folders the game names relative to its working folder on Linux, and
// where they are on Windows.
const char* const kLevelsPrefix = "../../../../gravenhull.data/levels/";
const char* const kLayoutsPrefix = "../../../../gravenhull.data/layouts/";

std::wstring ProgramFolder() {
    static std::wstring folder = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(path.size() * 2);
        }
        return path.substr(0, path.find_last_of(L"\\/"));
    }();
    return folder;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsAbsolute(const std::wstring& path) {
    return (path.size() >= 1 && (path[0] == L'\\' || path[0] == L'/')) || (path.size() >= 2 && path[1] == L':');
}

// The Windows path of a game path, and whether it lies in the player's folder.
std::wstring WindowsPath(const std::string& path, bool* inPlayerFolder = nullptr) {
    if (inPlayerFolder) *inPlayerFolder = false;
    std::wstring result;
    if (StartsWith(path, kLevelsPrefix)) {
        if (inPlayerFolder) *inPlayerFolder = true;
        result = GravenHullUserFolder() + L"\\levels\\" + WideFromUtf8(path.substr(std::string(kLevelsPrefix).size()));
    } else if (StartsWith(path, kLayoutsPrefix)) {
        result = ProgramFolder() + L"\\layouts\\" + WideFromUtf8(path.substr(std::string(kLayoutsPrefix).size()));
    } else {
        std::wstring wide = WideFromUtf8(path);
        if (wide.empty() || IsAbsolute(wide)) {
            result = wide;
        } else {
            if (wide.rfind(L"./", 0) == 0) wide.erase(0, 2);
            result = ProgramFolder() + L"\\" + wide;
        }
    }
    for (wchar_t& c : result)
        if (c == L'/') c = L'\\';
    return result;
}

std::wstring FolderOf(const std::wstring& path) {
    std::wstring::size_type slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// The player's levels folder is made on the first save into it.
void MakeFolderFor(const std::wstring& file) { CreateDirectoryW(FolderOf(file).c_str(), nullptr); }

}  // namespace

std::string Resolve(const std::string& path) { return Utf8FromWide(WindowsPath(path)); }

std::FILE* Open(const std::string& path, const char* mode) {
    std::wstring wideMode = WideFromUtf8(mode);
    return _wfsopen(WindowsPath(path).c_str(), wideMode.c_str(), _SH_DENYNO);
}

Int WriteReplacing(const String& text, const std::string& path) {
    if (path.empty()) return -1;
    bool own = false;
    std::wstring target = WindowsPath(path, &own);
    if (own) MakeFolderFor(target);

    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return -1;  // what opening the file for writing would refuse

    std::wstring temp;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (unsigned n = GetCurrentProcessId() & 0xffff; n < 0x10000 + (GetCurrentProcessId() & 0xffff); ++n) {
        temp = target + L".~" + std::to_wstring(n);
        handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) return -1;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!file) {
        if (fd < 0) CloseHandle(handle);
        else _close(fd);
        DeleteFileW(temp.c_str());
        return -1;
    }
    bool written = WriteTextFile(text, file);
    written = std::fflush(file) == 0 && written;
    written = FlushFileBuffers(handle) && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        DeleteFileW(temp.c_str());
        return -2;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return -1;
    }
    if (fileSavedHook) fileSavedHook(Utf8FromWide(target));
    return 0;
}

CopyResult CopyToNewFile(const std::string& from, const std::string& to) {
    HANDLE in = CreateFileW(WindowsPath(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return CopyResult::Failed;
    bool own = false;
    std::wstring target = WindowsPath(to, &own);
    if (own) MakeFolderFor(target);
    HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(in);
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CopyResult::NameTaken : CopyResult::Failed;
    }
    char buffer[8192];
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!WriteFile(out, buffer, got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    ok = FlushFileBuffers(out) && ok;
    CloseHandle(in);
    ok = CloseHandle(out) && ok;
    if (!ok) DeleteFileW(target.c_str());
    return ok ? CopyResult::Copied : CopyResult::Failed;
}

std::string StatePath() { return Utf8FromWide(GravenHullUserFolder() + L"\\.zolvanstate"); }

}  // namespace native
