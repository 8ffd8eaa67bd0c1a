// The path scheme, whole-file text reading and writing, and the saved state.
// Saves go to a temporary file beside the target that is flushed to disk and
// put in the target's place (native_files_*.cpp), so a failed or interrupted
// save leaves the old file as it was.
#include "host/files.h"

#include "host/native_files.h"

void (*fileSavedHook)(const std::string& path) = nullptr;

namespace {

struct Area {
    const char* prefix;
    const char* folder;
};
const Area kAreas[] = {
    {"zolvan://data/", "./data/"},
    {"zolvan://internal/", "./internal/"},
    {"zolvan://external/", "./external/"},
};

// Takes ownership of an open file and closes it after reading, so callers must not close it again.
String ReadWhole(std::FILE* file) {
    String text = ReadTextFile(file);
    std::fclose(file);
    return text;
}

}  // namespace

bool MapPath(const String& path, std::string* mapped) {
    static const String scheme("zolvan://");
    if (!path.StartsWith(scheme)) {
        *mapped = path.ToUtf8();
        return true;
    }
    for (const Area& area : kAreas) {
        String prefix(area.prefix);
        if (path.StartsWith(prefix)) {
            *mapped = area.folder + path.Slice(prefix.Length()).ToUtf8();
            return true;
        }
    }
    return false;
}

std::FILE* OpenFile(const String& path, const String& mode) {
    std::string mapped;
    if (!MapPath(path, &mapped)) return nullptr;
    return native::Open(mapped, mode.ToUtf8().c_str());
}

String LoadMappedText(const String& path) {
    std::FILE* file = OpenFile(path, String("rb"));
    return file ? ReadWhole(file) : String();
}

namespace files {

String LoadString(const String& path) {
    if (std::FILE* file = native::Open(path.ToUtf8(), "rb")) return ReadWhole(file);
    std::printf("FOPEN 'rb' for LoadString '%s' failed\n", path.ToCString().Data());
    std::fflush(stdout);
    return String();
}

Int SaveString(const String& text, const String& path) {
    Int result = native::WriteReplacing(text, path.ToUtf8());
    // Only -1 is reported here; a -2 write failure is returned without a line.
    if (result == -1) {
        std::printf("FOPEN 'wb' for SaveString '%s' failed\n", path.ToCString().Data());
        std::fflush(stdout);
    }
    return result;
}

String LoadState() {
    std::FILE* file = native::Open(native::StatePath(), "rb");
    return file ? ReadWhole(file) : String();
}

Int SaveState(const String& state) { return native::WriteReplacing(state, native::StatePath()); }

bool Exists(const String& path) {
    std::FILE* file = native::Open(path.ToUtf8(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

CopyOutcome CopyToNewFile(const String& from, const String& to) {
    switch (native::CopyToNewFile(from.ToUtf8(), to.ToUtf8())) {
        case native::CopyResult::Copied: return CopyOutcome::Copied;
        case native::CopyResult::NameTaken: return CopyOutcome::NameTaken;
        // Any other native result counts as Failed.
        default: return CopyOutcome::Failed;
    }
}

}  // namespace files
