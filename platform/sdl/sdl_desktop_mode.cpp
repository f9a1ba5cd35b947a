// The desktop's display mode, kept while a full-screen window may have changed it, so that it
// comes back however the process ends: from a signal handler, from a lost connection of SDL's,
// from an X error. SDL puts it back itself on every orderly path (leaving full screen, SDL_Quit).
//
// Before the mode changes, a connection of the backend's own reads the display's RandR state
// and the requests that restore it are written out then, as bytes; restoring is sending them
// on that connection and waiting for the server to have done them: write, poll and read only,
// which a signal handler may call, and no lock of Xlib's or SDL's, whatever state they are in.
#include "platform/sdl/sdl_ending.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/randrproto.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Time for the server to answer before the process goes on ending without it.
constexpr int kAnswerMs = 2000;

Display* g_own = nullptr;
int g_fd = -1;
pid_t g_keeper = 0; // forked box processes share the connection and must leave it alone
unsigned char g_requests[1024];
std::size_t g_requestLength = 0;
unsigned g_lastSequence = 0; // of the round trip that closes the requests, 16 bits as sent
std::atomic<int> g_armed{0};

template <typename Request> bool append(const Request& request, std::size_t size) {
    if (g_requestLength + size > sizeof g_requests) {
        return false;
    }
    std::memcpy(g_requests + g_requestLength, &request, size);
    g_requestLength += size;
    return true;
}

// The screen's size first: a crtc may not reach beyond it, and SDL makes it 640 x 480.
bool appendScreenSize(int major, Window root, int screen) {
    xRRSetScreenSizeReq request{};
    request.reqType = static_cast<CARD8>(major);
    request.randrReqType = X_RRSetScreenSize;
    request.length = sz_xRRSetScreenSizeReq / 4;
    request.window = static_cast<CARD32>(root);
    request.width = static_cast<CARD16>(DisplayWidth(g_own, screen));
    request.height = static_cast<CARD16>(DisplayHeight(g_own, screen));
    request.widthInMillimeters = static_cast<CARD32>(DisplayWidthMM(g_own, screen));
    request.heightInMillimeters = static_cast<CARD32>(DisplayHeightMM(g_own, screen));
    return append(request, sz_xRRSetScreenSizeReq);
}

bool appendCrtc(int major, RRCrtc crtc, const XRRCrtcInfo& info, Time configTime) {
    xRRSetCrtcConfigReq request{};
    request.reqType = static_cast<CARD8>(major);
    request.randrReqType = X_RRSetCrtcConfig;
    request.length = static_cast<CARD16>((sz_xRRSetCrtcConfigReq + 4 * info.noutput) / 4);
    request.crtc = static_cast<CARD32>(crtc);
    request.timestamp = CurrentTime;
    request.configTimestamp = static_cast<CARD32>(configTime);
    request.x = static_cast<INT16>(info.x);
    request.y = static_cast<INT16>(info.y);
    request.mode = static_cast<CARD32>(info.mode);
    request.rotation = static_cast<CARD16>(info.rotation);
    if (!append(request, sz_xRRSetCrtcConfigReq)) {
        return false;
    }
    for (int i = 0; i < info.noutput; ++i) {
        const CARD32 output = static_cast<CARD32>(info.outputs[i]);
        if (!append(output, sizeof output)) {
            return false;
        }
    }
    return true;
}

// The requests that give every lit crtc its present mode back, then a round trip.
bool writeRequests() {
    int major = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(g_own, "RANDR", &major, &firstEvent, &firstError)) {
        return false;
    }
    const int screen = DefaultScreen(g_own);
    const Window root = RootWindow(g_own, screen);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(g_own, root);
    if (resources == nullptr) {
        return false;
    }
    unsigned long count = 0;
    bool written = appendScreenSize(major, root, screen);
    ++count;
    for (int i = 0; written && i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(g_own, resources, resources->crtcs[i]);
        if (info != nullptr && info->mode != None) {
            written = appendCrtc(major, resources->crtcs[i], *info, resources->configTimestamp);
            ++count;
        }
        if (info != nullptr) {
            XRRFreeCrtcInfo(info);
        }
    }
    XRRFreeScreenResources(resources);
    xReq roundTrip{};
    roundTrip.reqType = X_GetInputFocus;
    roundTrip.length = 1;
    written = written && append(roundTrip, sizeof roundTrip);
    ++count;
    // Nothing is sent on the connection after this: the requests' numbers follow from here.
    XSync(g_own, False);
    g_lastSequence = static_cast<unsigned>((NextRequest(g_own) + count - 1) & 0xffff);
    return written;
}

long elapsedMs(const timespec& since) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

// Waits for the given event on the connection, at most until the deadline; false if the
// connection is gone or the time is up.
bool waitFor(short events, const timespec& start) {
    while (true) {
        const long left = kAnswerMs - elapsedMs(start);
        if (left <= 0) {
            return false;
        }
        pollfd entry{g_fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return (entry.revents & events) != 0;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool sendRequests(const timespec& start) {
    std::size_t sent = 0;
    while (sent < g_requestLength) {
        const ssize_t now = send(g_fd, g_requests + sent, g_requestLength - sent, MSG_NOSIGNAL);
        if (now > 0) {
            sent += static_cast<std::size_t>(now);
        } else if (now < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(POLLOUT, start)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Reads what the server sends until the round trip's reply: errors and events are 32 bytes,
// a reply 32 and four times its length field.
void awaitRoundTrip(const timespec& start) {
    unsigned char buffer[4096];
    std::size_t have = 0;
    std::size_t skip = 0; // the rest of a long reply that is not the one awaited
    while (waitFor(POLLIN, start)) {
        const ssize_t got = read(g_fd, buffer + have, sizeof buffer - have);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return;
        }
        have += got > 0 ? static_cast<std::size_t>(got) : 0;
        std::size_t at = 0;
        while (true) {
            if (skip > 0) {
                const std::size_t dropped = skip < have - at ? skip : have - at;
                skip -= dropped;
                at += dropped;
            }
            if (skip > 0 || have - at < 32) {
                break;
            }
            const unsigned char* unit = buffer + at;
            const unsigned sequence = static_cast<unsigned>(unit[2] | (unit[3] << 8));
            if (unit[0] == X_Reply && sequence == g_lastSequence) {
                return;
            }
            std::uint32_t length = 0;
            std::memcpy(&length, unit + 4, sizeof length);
            skip = unit[0] == X_Reply ? 4 * static_cast<std::size_t>(length) : 0;
            at += 32;
        }
        std::memmove(buffer, buffer + at, have - at);
        have -= at;
    }
}

} // namespace

namespace sdl {

void keepDesktopMode() {
    if (g_own != nullptr) {
        return; // kept already: the mode now may be the full-screen one
    }
    g_own = XOpenDisplay(nullptr);
    if (g_own == nullptr) {
        return;
    }
    g_requestLength = 0;
    if (!writeRequests()) {
        forgetDesktopMode();
        return;
    }
    g_fd = ConnectionNumber(g_own);
    g_keeper = getpid();
    g_armed.store(1);
}

void forgetDesktopMode() {
    g_armed.store(0);
    if (g_own != nullptr) {
        XCloseDisplay(g_own);
    }
    g_own = nullptr;
    g_fd = -1;
}

void restoreDesktopMode() {
    if (getpid() != g_keeper || g_armed.exchange(0) == 0) {
        return;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (sendRequests(start)) {
        awaitRoundTrip(start);
    }
}

} // namespace sdl
