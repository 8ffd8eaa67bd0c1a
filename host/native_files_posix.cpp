// The file system of Linux and the browser: paths are used as given,
// relative to the working folder, in UTF-8. A save goes to a temporary file
// beside the target that is flushed to disk and renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/files.h"
#include "host/native_files.h"

namespace native {

namespace {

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

}  // namespace

std::string Resolve(const std::string& path) { return path; }

std::FILE* Open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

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

CopyResult CopyToNewFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return CopyResult::Failed;
    std::FILE* out = std::fopen(to.c_str(), "wbx");
    if (!out) {
        bool taken = errno == EEXIST;
        std::fclose(in);
        return taken ? CopyResult::NameTaken : CopyResult::Failed;
    }
    char buffer[8192];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) ok = false;
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    if (!ok) std::remove(to.c_str());
    return ok ? CopyResult::Copied : CopyResult::Failed;
}

std::string StatePath() { return ".zolvanstate"; }

}  // namespace native
