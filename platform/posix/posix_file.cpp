// The image loader's file read on POSIX: open without blocking, regular files only, pread.
#include "platform/platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opening without blocking lets a named pipe be refused at once instead of waiting for a
// writer; a regular file reads as ever.
bool openFileForReading(const char* path, ReadableFile* file) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        close(fd);
        return false;
    }
    *file = ReadableFile{fd, static_cast<std::uint64_t>(info.st_size)};
    return true;
}

std::size_t readFileAt(const ReadableFile& file, std::uint64_t offset, unsigned char* buffer,
                       std::size_t length, bool* failed) {
    const int fd = static_cast<int>(file.handle);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = pread(fd, buffer + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *failed = true;
            break;
        }
        if (n == 0) {
            break; // the file shrank since it was opened
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void closeFileForReading(const ReadableFile& file) {
    close(static_cast<int>(file.handle));
}
