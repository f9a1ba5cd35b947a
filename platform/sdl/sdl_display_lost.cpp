// A lost connection to the X server: the desktop's mode back where a connection of the
// backend's own still reaches the server, one line on standard error, and the process ends at
// once with status 1, without running its exit handlers.
#include "platform/sdl/sdl_internal.h"

#include <X11/Xlib.h>

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The display's name as the connections were opened with it, for the line of a fault.
char g_displayName[256];

// Every part is written on its own, as a signal handler may.
[[noreturn]] void endForLostDisplay(const char* name) {
    sdl::restoreDesktopMode();
    const char* const parts[] = {"Kavrion: Die Verbindung zum X-Server ", name,
                                 " ist abgebrochen.\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) {
            break;
        }
    }
    _exit(1);
}

// Xlib's own handler calls exit, and the exit handlers then talk to the dead server: freeglut's
// XCloseDisplay meets the lost connection again and calls exit a second time, and SDL_Quit,
// taking a full-screen window down, waits in XIfEvent for an event that never comes, at 100 % of
// a core, forever. Every connection of the process comes here: SDL's, the message box's,
// freeglut's. A killed connection (xkill) leaves the server running: the mode is put back.
int lostDisplay(Display* display) {
    endForLostDisplay(display != nullptr ? DisplayString(display) : "");
}

// X's local sockets and its TCP ports (6000 and the display number, ssh's forwarding among them).
bool isXServer(const sockaddr_storage& peer, socklen_t length) {
    if (peer.ss_family == AF_UNIX) {
        const auto& local = reinterpret_cast<const sockaddr_un&>(peer);
        const std::size_t pathLength = length - offsetof(sockaddr_un, sun_path);
        // An abstract name starts with a zero byte: the rest is the same path.
        const char* const mark = "/.X11-unix/X";
        for (std::size_t at = 0; at + std::strlen(mark) <= pathLength; ++at) {
            if (std::memcmp(local.sun_path + at, mark, std::strlen(mark)) == 0) {
                return true;
            }
        }
        return false;
    }
    int port = 0;
    if (peer.ss_family == AF_INET) {
        port = ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    } else if (peer.ss_family == AF_INET6) {
        port = ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    }
    return port >= 6000 && port < 6064;
}

bool hungUpXConnection(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return false;
    }
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        !isXServer(peer, length)) {
        return false;
    }
    pollfd entry{fd, POLLRDHUP, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLRDHUP)) != 0;
}

// The descriptors a connection can have: X connections are opened early, so low ones.
constexpr int kDescriptorsLooked = 1024;

} // namespace

namespace sdl {

void endOnLostDisplay() {
    const char* name = XDisplayName(nullptr);
    std::strncpy(g_displayName, name != nullptr ? name : "", sizeof g_displayName - 1);
    XSetIOErrorHandler(lostDisplay);
}

// Mesa's GLX talks to the server through xcb, under Xlib: when the server goes while it waits
// for a reply, xcb notices first, Mesa takes the missing reply for one (it reads a null
// pointer), and Xlib's handler never runs. A fault then, with one of the process's X
// connections hung up by the server, is the lost display.
void endIfDisplayLost() {
    for (int fd = 0; fd < kDescriptorsLooked; ++fd) {
        if (hungUpXConnection(fd)) {
            endForLostDisplay(g_displayName);
        }
    }
}

} // namespace sdl
