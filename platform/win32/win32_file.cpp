// The image loader's file read on Windows: CreateFileA with read sharing, ReadFile at an offset.
#include "platform/platform.h"

namespace {

HANDLE handleOf(const ReadableFile& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}

} // namespace

// Shared with readers only: a file that another program is writing cannot be opened, and
// nobody can write to it while it is open. OPEN_EXISTING opens no folder (that would take
// FILE_FLAG_BACKUP_SEMANTICS); GetFileType tells a file on disk from a pipe, a console or a
// device, which are refused before any read, so none of them can make the loader wait.
bool openFileForReading(const char* path, ReadableFile* file) {
    const HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
        size.QuadPart <= 0) {
        CloseHandle(handle);
        return false;
    }
    *file = ReadableFile{reinterpret_cast<std::intptr_t>(handle),
                         static_cast<std::uint64_t>(size.QuadPart)};
    return true;
}

// A synchronous handle reads from the offset given in the OVERLAPPED record, as pread does.
std::size_t readFileAt(const ReadableFile& file, std::uint64_t offset, unsigned char* buffer,
                       std::size_t length, bool* failed) {
    std::size_t got = 0;
    while (got < length) {
        const std::uint64_t at = offset + got;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t rest = length - got;
        const DWORD wanted = rest > 0x40000000u ? 0x40000000u : static_cast<DWORD>(rest);
        DWORD n = 0;
        if (!ReadFile(handleOf(file), buffer + got, wanted, &n, &position)) {
            // At or past the end is no failure: the file shrank since it was opened.
            if (GetLastError() != ERROR_HANDLE_EOF) {
                *failed = true;
            }
            break;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}

void closeFileForReading(const ReadableFile& file) {
    CloseHandle(handleOf(file));
}
