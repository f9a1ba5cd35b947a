// The image loader's files on POSIX: open, fstat and pread.
#include "platform/platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct PlatformFile {
    int fd;
};

// Opening without blocking lets a named pipe be refused at once instead of waiting for a
// writer; a regular file reads as ever.
PlatformFile* platformOpenFile(const char* path, std::uint64_t* size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    *size = static_cast<std::uint64_t>(info.st_size);
    return new PlatformFile{fd};
}

std::size_t platformReadFile(PlatformFile* file, std::uint64_t offset, void* buffer,
                             std::size_t length, bool* failed) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n =
            pread(file->fd, bytes + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *failed = true;
            break;
        }
        if (n == 0) {
            break; // the file shrank since it was opened: what is missing counts as cut off
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void platformCloseFile(PlatformFile* file) {
    close(file->fd);
    delete file;
}
