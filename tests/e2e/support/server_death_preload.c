// Preloaded into a program under test: the X server dies at a chosen point of its start-up, so
// that a death which a kill from outside hits only now and then comes every time. E2E_KILL_PID
// names the server's process, E2E_KILL_AT the point:
//   window  as SDL starts to make the first window (Xlib is the first to meet the dead server)
//   glx     as Mesa's GLX first waits for a reply of its own through xcb, under Xlib (xcb is
//           the first to meet it, and Xlib's handler of a lost connection does not run)
//   glut    as freeglut opens its own display, once the window and its context are up
// The server is killed, and the call goes on once it is dead, its end of every connection
// closed.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

static int g_killed = 0;

static int killsAt(const char* point) {
    const char* at = getenv("E2E_KILL_AT");
    return !g_killed && at != NULL && strcmp(at, point) == 0;
}

// A dead process's descriptors are closed before it becomes a zombie, which the test reaps.
static int isGone(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* stat = fopen(path, "r");
    if (stat == NULL) {
        return 1;
    }
    char state = 0;
    const int read = fscanf(stat, "%*d (%*[^)]) %c", &state);
    fclose(stat);
    return read == 1 && (state == 'Z' || state == 'X');
}

static void killServer(void) {
    g_killed = 1;
    const char* text = getenv("E2E_KILL_PID");
    const pid_t pid = text != NULL ? (pid_t)atoi(text) : 0;
    if (pid <= 0 || kill(pid, SIGKILL) != 0) {
        return;
    }
    for (int tries = 0; tries < 1000 && !isGone(pid); ++tries) {
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    typedef SDL_Window* (*CreateFn)(const char*, int, int, int, int, Uint32);
    CreateFn real = (CreateFn)dlsym(RTLD_NEXT, "SDL_CreateWindow");
    if (killsAt("window")) {
        killServer();
    }
    return real(title, x, y, w, h, flags);
}

xcb_query_extension_reply_t* xcb_query_extension_reply(xcb_connection_t* connection,
                                                       xcb_query_extension_cookie_t cookie,
                                                       xcb_generic_error_t** error) {
    typedef xcb_query_extension_reply_t* (*ReplyFn)(xcb_connection_t*, xcb_query_extension_cookie_t,
                                                    xcb_generic_error_t**);
    ReplyFn real = (ReplyFn)dlsym(RTLD_NEXT, "xcb_query_extension_reply");
    Dl_info caller;
    if (killsAt("glx") && dladdr(__builtin_return_address(0), &caller) != 0 &&
        caller.dli_fname != NULL && strstr(caller.dli_fname, "libGLX_mesa") != NULL) {
        killServer();
    }
    return real(connection, cookie, error);
}

static int calledFrom(const void* address, const char* library) {
    Dl_info caller;
    return dladdr(address, &caller) != 0 && caller.dli_fname != NULL &&
           strstr(caller.dli_fname, library) != NULL;
}

Display* XOpenDisplay(const char* name) {
    typedef Display* (*OpenFn)(const char*);
    OpenFn real = (OpenFn)dlsym(RTLD_NEXT, "XOpenDisplay");
    if (killsAt("glut") && calledFrom(__builtin_return_address(0), "libglut")) {
        killServer();
    }
    return real(name);
}
