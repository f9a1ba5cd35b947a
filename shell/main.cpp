// Process start: the run-time has constructed the static texture objects; WinMain's result
// becomes the exit code, and the run-time's exit then destroys them.
#include "shell/main_loop.h"

#include <GL/glut.h>

int main() {
    // freeglut's solids refuse to draw before glutInit. It gets an argument list of our own, so
    // nothing from the user's command line reaches it; no GLUT window is ever made.
    char programName[] = "envmap";
    char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
    glutInit(&argumentCount, arguments);
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
}
