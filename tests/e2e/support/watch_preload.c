// Preloaded into a program under test: it writes down, in the file named by E2E_WATCH_LOG, every
// message box the program shows (caption, text, and the button the user chose), every frame it
// presents, and the heap in use whenever it makes a rendering context. The X server shows the
// boxes but not their text; this is how a test reads it. With E2E_FROZEN_TICKS set, the clock
// that the program's GetTickCount reads stands still at that many milliseconds, so that its
// picture can be compared with the Windows build's at the same moment.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static FILE* watchLog(void) {
    static FILE* log = NULL;
    static int opened = 0;
    if (!opened) {
        opened = 1;
        const char* path = getenv("E2E_WATCH_LOG");
        if (path != NULL && path[0] != '\0') {
            log = fopen(path, "a");
        }
    }
    return log;
}

// One record per line: tabs separate the fields, so tabs, line feeds and backslashes in a text
// are written as escapes.
static void writeEscaped(FILE* log, const char* text) {
    for (const char* c = text ? text : ""; *c != '\0'; ++c) {
        switch (*c) {
        case '\\':
            fputs("\\\\", log);
            break;
        case '\n':
            fputs("\\n", log);
            break;
        case '\t':
            fputs("\\t", log);
            break;
        default:
            fputc(*c, log);
        }
    }
}

int SDL_ShowMessageBox(const SDL_MessageBoxData* box, int* buttonId) {
    typedef int (*ShowFn)(const SDL_MessageBoxData*, int*);
    static ShowFn real = NULL;
    if (real == NULL) {
        real = (ShowFn)dlsym(RTLD_NEXT, "SDL_ShowMessageBox");
    }
    FILE* log = watchLog();
    if (log != NULL) {
        fputs("box\t", log);
        writeEscaped(log, box->title);
        fputc('\t', log);
        writeEscaped(log, box->message);
        fputc('\n', log);
        fflush(log);
    }
    const int result = real(box, buttonId);
    if (log != NULL) {
        fprintf(log, "answer\t%d\t%d\n", result, buttonId ? *buttonId : -1);
        fflush(log);
    }
    return result;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    typedef void (*SwapFn)(SDL_Window*);
    static SwapFn real = NULL;
    static unsigned long frames = 0;
    if (real == NULL) {
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    real(window);
    FILE* log = watchLog();
    if (log != NULL) {
        fprintf(log, "frame\t%lu\n", ++frames);
        fflush(log);
    }
}

// Each switch makes a new context once the old one is gone: the same point of every switch, so
// heap that is still in use there at every next switch is heap that one of them lost.
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    typedef SDL_GLContext (*CreateFn)(SDL_Window*);
    static CreateFn real = NULL;
    if (real == NULL) {
        real = (CreateFn)dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
    }
    FILE* log = watchLog();
    if (log != NULL) {
        const struct mallinfo2 heap = mallinfo2();
        fprintf(log, "heap\t%zu\n", heap.uordblks + heap.hblkhd);
        fflush(log);
    }
    return real(window);
}

// GetTickCount reads CLOCK_BOOTTIME, which nothing else in the program asks for: SDL, Mesa and
// the C run-time keep their clocks, so waits and timeouts run as ever. The setting is read once,
// before the program's threads (the GL driver's among them) can ask for the time.
typedef int (*ClockFn)(clockid_t, struct timespec*);
static ClockFn g_realClock = NULL;
static int g_clockFrozen = 0;
static unsigned long long g_frozenMs = 0;

__attribute__((constructor)) static void readFrozenClock(void) {
    g_realClock = (ClockFn)dlsym(RTLD_NEXT, "clock_gettime");
    const char* ticks = getenv("E2E_FROZEN_TICKS");
    g_frozenMs = ticks != NULL && ticks[0] != '\0' ? strtoull(ticks, NULL, 10) : 0;
    g_clockFrozen = ticks != NULL && ticks[0] != '\0';
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    if (g_clockFrozen && clock == CLOCK_BOOTTIME) {
        now->tv_sec = (time_t)(g_frozenMs / 1000);
        now->tv_nsec = (long)(g_frozenMs % 1000) * 1000000L;
        return 0;
    }
    // Another library's start-up may ask for the time before ours has run.
    ClockFn real = g_realClock ? g_realClock : (ClockFn)dlsym(RTLD_NEXT, "clock_gettime");
    return real(clock, now);
}
