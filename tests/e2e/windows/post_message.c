// post_message TITLE MESSAGE WPARAM: posts a window message to every shown top-level window
// whose title contains TITLE, as another program or a window manager's request would come;
// ends with 0 when it reached one, 1 when no such window exists. MESSAGE and WPARAM are numbers
// (0x for hexadecimal), lParam is 0.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Request {
    const char* title;
    UINT message;
    WPARAM wParam;
    int posted;
};

static BOOL CALLBACK postTo(HWND window, LPARAM data) {
    struct Request* request = (struct Request*)data;
    char title[256];
    if (IsWindowVisible(window) && GetWindowTextA(window, title, sizeof title) > 0 &&
        strstr(title, request->title) != NULL &&
        PostMessageA(window, request->message, request->wParam, 0)) {
        ++request->posted;
    }
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: post_message TITLE MESSAGE WPARAM\n");
        return 2;
    }
    struct Request request = {argv[1], (UINT)strtoul(argv[2], NULL, 0),
                              (WPARAM)strtoull(argv[3], NULL, 0), 0};
    EnumWindows(postTo, (LPARAM)&request);
    return request.posted > 0 ? 0 : 1;
}
