// The image loader's files on Windows: CreateFileA, shared with readers only, and ReadFile at
// an offset.
#include "platform/platform.h"

struct PlatformFile {
    HANDLE handle;
};

// OPEN_EXISTING opens no folder (that would take FILE_FLAG_BACKUP_SEMANTICS); GetFileType
// tells a file on disk from a pipe, a console or a device, which are refused before any read.
PlatformFile* platformOpenFile(const char* path, std::uint64_t* size) {
    const HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    LARGE_INTEGER bytes{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &bytes) ||
        bytes.QuadPart <= 0) {
        CloseHandle(handle);
        return nullptr;
    }
    *size = static_cast<std::uint64_t>(bytes.QuadPart);
    return new PlatformFile{handle};
}

// A synchronous handle reads from the offset given in the OVERLAPPED record, as pread does.
std::size_t platformReadFile(PlatformFile* file, std::uint64_t offset, void* buffer,
                             std::size_t length, bool* failed) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < length) {
        const std::uint64_t at = offset + got;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t rest = length - got;
        const DWORD wanted = rest > 0x40000000u ? 0x40000000u : static_cast<DWORD>(rest);
        DWORD n = 0;
        if (!ReadFile(file->handle, bytes + got, wanted, &n, &position)) {
            // Reading at or past the end is no failure: the file shrank since it was opened,
            // and what is missing counts as cut off.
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

void platformCloseFile(PlatformFile* file) {
    CloseHandle(file->handle);
    delete file;
}
