// The standard streams at process start: a closed one is opened on /dev/null, as well-behaved
// Unix programs do, before anything else of the program runs.
//
// Started with standard input, output or error closed, the program's first descriptors would go
// to whatever it opens next: its X connections. The text that a library writes to standard
// error (Mesa's, under LIBGL_DEBUG=verbose) then went into a connection to the X server, which
// waited for the rest of a request that never came, and the start-up hung in glutInit.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The highest priority a program may give: before every static object of the program is made.
__attribute__((constructor(101))) void openClosedStandardStreams() {
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one, as the ones below it are open by now.
        const int opened = open("/dev/null", O_RDWR);
        if (opened != -1 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

} // namespace
