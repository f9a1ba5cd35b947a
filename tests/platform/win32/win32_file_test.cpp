// The image loader's files on Windows (platform/win32/win32_file.cpp), run under Wine by
// tests/e2e/test_windows_files.py: what opens, what is refused at once, what the read gives,
// and the sharing with other programs' handles. A Windows program of its own, since the
// Windows build has no test framework; it prints one line per case and ends with 0 only when
// all pass.
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Three groups of cases run one after another, each writing the files it needs into the current
// directory before opening them through the platform's reading functions. Each result goes through
// one reporting function, which prints it and adds to one of two shared counters; the failure
// count decides the exit code. A failed case does not stop the run, but a group returns early when
// it has no open file to go on with.
int g_failed = 0;
int g_passed = 0;

void expect(bool condition, const char* what) {
    std::printf("%s: %s\n", condition ? "ok  " : "FAIL", what);
    (condition ? g_passed : g_failed) += 1;
}

// True only when every byte was written, so a short write counts as failure too. The handle shares
// nothing, so it has to be closed before the case can open the file.
bool writeFile(const char* path, const std::string& bytes) {
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

HANDLE openOther(const char* path, DWORD access, DWORD sharing) {
    return CreateFileA(path, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The letters repeat every 26 bytes, so the content tells offsets apart: byte 65536 is 'q' (65536
// % 26 = 16), while a read that wrongly began at 0 would give 'a'.
std::string bytesOf(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<char>('a' + i % 26));
    }
    return bytes;
}

void readsWhatIsThere() {
    const std::string bytes = bytesOf(100000);
    writeFile("picture.bmp", bytes);
    ReadableFile file{};
    if (!openFileForReading("picture.bmp", &file)) {
        expect(false, "a regular file opens");
        return;
    }
    expect(true, "a regular file opens");
    expect(file.size == bytes.size(), "and tells its size");
    std::vector<unsigned char> buffer(70000);
    bool failed = false;
    std::size_t got = readFileAt(file, 0, buffer.data(), 16, &failed);
    expect(got == 16 && std::memcmp(buffer.data(), bytes.data(), 16) == 0 && !failed,
           "a read at the start gives the first bytes");
    got = readFileAt(file, 65536, buffer.data(), 1000, &failed);
    expect(got == 1000 && std::memcmp(buffer.data(), bytes.data() + 65536, 1000) == 0,
           "a read at an offset past 64 KiB gives the bytes there");
    // Only 60000 of the 100000 bytes lie after offset 40000, fewer than the 70000 asked for.
    got = readFileAt(file, 40000, buffer.data(), buffer.size(), &failed);
    expect(got == 60000 && std::memcmp(buffer.data(), bytes.data() + 40000, 60000) == 0 && !failed,
           "a read over the end gives what there is, and no failure");
    got = readFileAt(file, 200000, buffer.data(), 10, &failed);
    expect(got == 0 && !failed, "a read past the end gives nothing, and no failure");
    closeFileForReading(file);
}

// True when the file cannot be opened; closes it if it could.
bool refused(const char* path) {
    ReadableFile file{};
    if (!openFileForReading(path, &file)) {
        return true;
    }
    closeFileForReading(file);
    return false;
}

void refusesWhatIsNoPicture() {
    expect(refused("no such file.bmp"), "a missing file is refused");
    // The result is not checked, as a folder left by an earlier run serves equally well.
    CreateDirectoryA("a folder", nullptr);
    expect(refused("a folder"), "a folder is refused");
    writeFile("empty.bmp", "");
    expect(refused("empty.bmp"), "an empty file is refused");
    expect(refused("NUL"), "a device is refused");
    const char* pipeName = "\\\\.\\pipe\\envmap-win32-file-test";
    // Nothing is ever written to this end, so a client that tried to read would wait.
    const HANDLE pipe =
        CreateNamedPipeA(pipeName, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    const DWORD start = GetTickCount();
    const bool pipeRefused = refused(pipeName);
    // The unsigned difference stays right when the tick count wraps: from 4294967290 to 10 is 16
    // ms.
    expect(pipeRefused && GetTickCount() - start < 2000,
           "a named pipe is refused at once, without waiting for data");
    CloseHandle(pipe);
}

void sharesWithReadersOnly() {
    writeFile("shared.bmp", bytesOf(1000));
    // This handle shares both reading and writing, so a refusal comes from what the opener under
    // test is willing to share.
    HANDLE writer = openOther("shared.bmp", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    expect(writer != INVALID_HANDLE_VALUE && refused("shared.bmp"),
           "a file that another handle is writing is refused");
    CloseHandle(writer);

    HANDLE reader = openOther("shared.bmp", GENERIC_READ, FILE_SHARE_READ);
    ReadableFile file{};
    const bool opened = openFileForReading("shared.bmp", &file);
    expect(reader != INVALID_HANDLE_VALUE && opened, "a file that another handle only reads opens");
    CloseHandle(reader);
    if (!opened) {
        return;
    }
    reader = openOther("shared.bmp", GENERIC_READ, FILE_SHARE_READ);
    expect(reader != INVALID_HANDLE_VALUE, "while it is open, others may read it");
    // This reader does not share writing; left open, it would itself cause the sharing violation
    // expected next.
    CloseHandle(reader);
    writer = openOther("shared.bmp", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    // The error code is read before anything else can replace it, and only when the open failed.
    expect(writer == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION,
           "while it is open, nobody may write to it");
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
    }
    closeFileForReading(file);
}

} // namespace

int main() {
    readsWhatIsThere();
    refusesWhatIsNoPicture();
    sharesWithReadersOnly();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
