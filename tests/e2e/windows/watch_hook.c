// Loaded into a Windows program under test by start_watched.exe: the Windows twin of
// watch_preload.c. It writes down, in the file named by E2E_WATCH_LOG and in the same records,
// every message box the program shows (caption, text, and the button the user chose) and every
// frame it presents. With E2E_FROZEN_TICKS set, the program's GetTickCount gives that number
// and nothing else, so that its picture can be compared with the Linux build's at the same
// moment; with E2E_FAIL_CREATE_WINDOW set, its CreateWindowExA fails as on a desktop that has
// run out of windows. Only the program's own calls are redirected, through its import table;
// Windows and the DLLs see nothing of it.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static HANDLE g_log = INVALID_HANDLE_VALUE;
static DWORD g_frozenTicks = 0;
static unsigned long g_frames = 0;

static int(WINAPI* g_realMessageBoxA)(HWND, LPCSTR, LPCSTR, UINT);
static BOOL(WINAPI* g_realSwapBuffers)(HDC);

static void writeLog(const char* text, size_t length) {
    DWORD written = 0;
    if (g_log != INVALID_HANDLE_VALUE) {
        WriteFile(g_log, text, (DWORD)length, &written, NULL);
    }
}

// A text as the box shows it: the program's bytes read in the process's code page, written in
// UTF-8 like the Linux records. Tabs, line feeds and backslashes become escapes.
static void writeText(const char* text) {
    WCHAR wide[1024];
    char utf8[4096];
    char escaped[8192];
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, wide, 1024);
    const int utf8Length =
        wideLength > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, NULL, NULL)
                       : 0;
    size_t out = 0;
    for (int i = 0; i + 1 < utf8Length && out + 2 < sizeof escaped; ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == '\n' || c == '\t') {
            escaped[out++] = '\\';
            escaped[out++] = c == '\n' ? 'n' : c == '\t' ? 't' : '\\';
        } else {
            escaped[out++] = c;
        }
    }
    writeLog(escaped, out);
}

static int WINAPI watchedMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    char line[64];
    writeLog("box\t", 4);
    writeText(caption);
    writeLog("\t", 1);
    writeText(text);
    writeLog("\n", 1);
    const int result = g_realMessageBoxA(owner, text, caption, type);
    const int length = snprintf(line, sizeof line, "answer\t0\t%d\n", result);
    writeLog(line, (size_t)length);
    return result;
}

static BOOL WINAPI watchedSwapBuffers(HDC dc) {
    char line[64];
    const BOOL result = g_realSwapBuffers(dc);
    const int length = snprintf(line, sizeof line, "frame\t%lu\n", ++g_frames);
    writeLog(line, (size_t)length);
    return result;
}

static DWORD WINAPI frozenGetTickCount(void) {
    return g_frozenTicks;
}

static HWND WINAPI failedCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                                         int x, int y, int width, int height, HWND parent,
                                         HMENU menu, HINSTANCE module, LPVOID param) {
    (void)exStyle, (void)className, (void)title, (void)style, (void)x, (void)y;
    (void)width, (void)height, (void)parent, (void)menu, (void)module, (void)param;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return NULL;
}

// Puts replacement in the program's import table in place of dll!name; gives what was there.
static void* redirectImport(const char* dll, const char* name, void* replacement) {
    BYTE* base = (BYTE*)GetModuleHandleA(NULL);
    const IMAGE_NT_HEADERS* headers =
        (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY* directory =
        &headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory->VirtualAddress == 0) {
        return NULL;
    }
    for (const IMAGE_IMPORT_DESCRIPTOR* import =
             (const IMAGE_IMPORT_DESCRIPTOR*)(base + directory->VirtualAddress);
         import->Name != 0; ++import) {
        if (lstrcmpiA((const char*)(base + import->Name), dll) != 0 ||
            import->OriginalFirstThunk == 0) {
            continue;
        }
        const IMAGE_THUNK_DATA* names =
            (const IMAGE_THUNK_DATA*)(base + import->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const IMAGE_IMPORT_BY_NAME* byName =
                (const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
            if (strcmp((const char*)byName->Name, name) != 0) {
                continue;
            }
            DWORD protection = 0;
            void* previous = (void*)slots->u1.Function;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            slots->u1.Function = (ULONG_PTR)replacement;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return previous;
        }
    }
    return NULL;
}

// True when the variable is set, not empty, and fits the buffer.
static BOOL readSetting(const char* name, char* value, DWORD size) {
    const DWORD length = GetEnvironmentVariableA(name, value, size);
    return length > 0 && length < size;
}

static void startWatching(void) {
    char path[MAX_PATH];
    char setting[32];
    BOOL redirected = TRUE;
    if (readSetting("E2E_WATCH_LOG", path, sizeof path)) {
        g_log = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    }
    g_realMessageBoxA = redirectImport("user32.dll", "MessageBoxA", (void*)watchedMessageBoxA);
    g_realSwapBuffers = redirectImport("gdi32.dll", "SwapBuffers", (void*)watchedSwapBuffers);
    if (readSetting("E2E_FROZEN_TICKS", setting, sizeof setting)) {
        g_frozenTicks = (DWORD)strtoul(setting, NULL, 10);
        redirected &=
            redirectImport("kernel32.dll", "GetTickCount", (void*)frozenGetTickCount) != NULL;
    }
    if (readSetting("E2E_FAIL_CREATE_WINDOW", setting, sizeof setting)) {
        redirected &=
            redirectImport("user32.dll", "CreateWindowExA", (void*)failedCreateWindowExA) != NULL;
    }
    // A program that does not import what the watch needs cannot be watched: say so at once
    // rather than let a test wait for records that never come.
    if (g_realMessageBoxA == NULL || g_realSwapBuffers == NULL || !redirected) {
        writeLog("error\tnot watchable\n", 20);
    }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        startWatching();
    }
    return TRUE;
}
