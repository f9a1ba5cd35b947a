// Preloaded into a program under test: it writes down, in the file named by E2E_WATCH_LOG, every
// message box the program shows (caption, text, and the button the user chose), every frame it
// presents, and the heap in use whenever it makes a rendering context. The X server shows the
// boxes but not their text; this is how a test reads it.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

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
