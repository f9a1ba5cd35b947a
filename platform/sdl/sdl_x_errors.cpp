// X protocol errors: those of OpenGL's requests are left to the call that made them, every other
// ends the process with Xlib's report, as Xlib's own handler would, but with the desktop's
// display mode put back first.
#include "platform/sdl/sdl_ending.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A server that refuses a GL context (indirect rendering where the server allows none, a
// driver that cannot serve it) answers GLX's request with an error: Xlib's own handler then
// called exit inside SDL_CreateWindow, and the user saw no box. The GL call reports the failure
// itself (SDL_CreateWindow or SDL_GL_CreateContext fails), and the step's box says it.
const char* const kGlExtension = "GLX";

// The name of the extension a request belongs to, from those initialised on the display, as
// Xlib's own report finds it (no request may be sent from an error handler); null for core
// requests and for an extension nobody initialised.
const char* extensionOf(Display* display, unsigned char requestCode) {
    if (requestCode < 128) {
        return nullptr;
    }
    for (const _XExtension* extension = display->ext_procs; extension != nullptr;
         extension = extension->next) {
        if (extension->codes.major_opcode == requestCode) {
            return extension->name;
        }
    }
    return nullptr;
}

int onXError(Display* display, XErrorEvent* error) {
    const char* extension = extensionOf(display, error->request_code);
    if (extension != nullptr && std::strcmp(extension, kGlExtension) == 0) {
        return 0;
    }
    // Any other error is none the program expects: it ends, as it did, with status 1.
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X Error of failed request: %s (major opcode %d%s%s, minor %d)\n", text,
                 error->request_code, extension != nullptr ? " " : "",
                 extension != nullptr ? extension : "", error->minor_code);
    sdl::restoreDesktopMode();
    std::exit(1);
}

} // namespace

namespace sdl {

void takeXErrors() {
    XSetErrorHandler(onXError);
}

} // namespace sdl
