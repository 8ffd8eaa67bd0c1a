// The path scheme, whole-file text reading and writing, and the saved state.
// Saves go to a temporary file beside the target that is flushed to disk and
// renamed over the target, so a failed or interrupted save leaves the old
// file as it was.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

void (*fileSavedHook)(const std::string& path) = nullptr;

namespace {

const char* const kStateFile = ".zolvanstate";

struct Area {
    const char* prefix;
    const char* folder;
};
const Area kAreas[] = {
    {"zolvan://data/", "./data/"},
    {"zolvan://internal/", "./internal/"},
    {"zolvan://external/", "./external/"},
};

String ReadWhole(std::FILE* file) {
    String text = ReadTextFile(file);
    std::fclose(file);
    return text;
}

// The file a save should replace: the target of a symbolic link rather than
// the link itself, so that saving through a link keeps the link.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return path;
    return resolved;
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes [text] to [path] through a temporary file in the same folder.
// Returns 0, -1 when the file cannot be created (no such folder, no right to
// write, a folder in the way) or -2 when writing or flushing failed.
Int WriteReplacing(const String& text, const std::string& path) {
    if (path.empty()) return -1;
    std::string target = ResolveTarget(path);

    mode_t mode;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        // Refuse what opening the file for writing would refuse.
        if (S_ISDIR(st.st_mode) || access(target.c_str(), W_OK) != 0) return -1;
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string folder = FolderOf(target);
    std::string name = target.substr(target.rfind('/') + 1);  // npos + 1 is 0
    std::string temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return -1;
    fchmod(fd, mode);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return -1;
    }
    bool written = WriteTextFile(text, file);
    written = std::fflush(file) == 0 && written;
    written = fsync(fd) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        unlink(temp.c_str());
        return -2;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return -1;
    }
    SyncFolder(folder);
    if (fileSavedHook) fileSavedHook(target);
    return 0;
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
    return std::fopen(mapped.c_str(), mode.ToUtf8().c_str());
}

String LoadMappedText(const String& path) {
    std::FILE* file = OpenFile(path, String("rb"));
    return file ? ReadWhole(file) : String();
}

namespace files {

String LoadString(const String& path) {
    if (std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb")) return ReadWhole(file);
    std::printf("FOPEN 'rb' for LoadString '%s' failed\n", path.ToCString().Data());
    std::fflush(stdout);
    return String();
}

Int SaveString(const String& text, const String& path) {
    Int result = WriteReplacing(text, path.ToUtf8());
    if (result == -1) {
        std::printf("FOPEN 'wb' for SaveString '%s' failed\n", path.ToCString().Data());
        std::fflush(stdout);
    }
    return result;
}

String LoadState() {
    std::FILE* file = std::fopen(kStateFile, "rb");
    return file ? ReadWhole(file) : String();
}

Int SaveState(const String& state) { return WriteReplacing(state, kStateFile); }

}  // namespace files
