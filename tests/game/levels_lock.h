// Tests that save levels share one levels folder with every other such test
// ctest runs beside them, in this build and in the others; this lock lets
// them take turns so none sees another's files.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

class SavedLevelsLock {
public:
    /// Waits until no other process holds the lock on [folder], made if missing.
    explicit SavedLevelsLock(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        // The folder itself is locked: a lock file would be one more file in
        // the folder the tests count.
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~SavedLevelsLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SavedLevelsLock(const SavedLevelsLock&) = delete;
    SavedLevelsLock& operator=(const SavedLevelsLock&) = delete;

private:
    int fd_ = -1;
};
