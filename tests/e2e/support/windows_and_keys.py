"""The program's windows and boxes as the X server shows them, and what a user does to them:
real key presses through XTEST, a close request, minimising and restoring.

No window manager runs. Where one would act, the test does its part: a close request is the
WM_DELETE_WINDOW client message, and minimising unmaps the window as an ICCCM manager does
when it iconifies one.
"""

import contextlib
import ctypes
import ctypes.util
import re

from .processes import wait_for
from .x_servers import display_mode


TITLE = "Kavrion Dynamic CubeEnvMapping"


class Window:
    def __init__(self, wid, name, width, height, x, y):
        self.id, self.name = wid, name
        self.width, self.height, self.x, self.y = width, height, x, y

    def __repr__(self):
        return "Window(%s %r %dx%d+%d+%d)" % (self.id, self.name, self.width, self.height,
                                              self.x, self.y)


_TREE_LINE = re.compile(r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):.*?'
                        r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$')


def top_level_windows(server, viewable_only=True):
    """The children of the root window, as xwininfo names them (UTF-8 names included)."""
    tree = server.run(["xwininfo", "-root", "-children"]).stdout.decode("utf-8", "replace")
    windows = []
    for line in tree.splitlines():
        match = _TREE_LINE.match(line)
        if not match:
            continue
        wid, name = match.group(1), match.group(2) or ""
        width, height = int(match.group(3)), int(match.group(4))
        x, y = int(match.group(7)), int(match.group(8))  # absolute position
        window = Window(wid, name, width, height, x, y)
        if not viewable_only or is_viewable(server, window):
            windows.append(window)
    return windows


def is_viewable(server, window):
    result = server.run(["xwininfo", "-id", window.id], check=False)
    return result.returncode == 0 and b"Map State: IsViewable" in result.stdout


def windows_named(server, name, exact=False):
    return [w for w in top_level_windows(server)
            if (w.name == name if exact else name in w.name)]


def demo_windows(server):
    return windows_named(server, TITLE)


def wait_for_demo_window(server, program, timeout=60, other_than=None, size=None):
    """The program's one shown window; other_than: the window it must have replaced."""
    def found():
        program.check_running()
        windows = [w for w in demo_windows(server) if other_than is None or w.id != other_than.id]
        if len(windows) == 1 and (size is None or (windows[0].width, windows[0].height) == size):
            return windows[0]
        return None

    return wait_for(found, timeout, "the demo window" + (" of %dx%d" % size if size else ""))


def wait_for_box(server, caption, program, number, timeout=60):
    """The program's number-th box of the run (from 1), once it is on the screen."""
    def found():
        program.check_running()
        if len(program.watch.update().boxes) < number:
            return None
        boxes = windows_named(server, caption, exact=True)
        return boxes[0] if boxes else None

    return wait_for(found, timeout, "a message box %r" % caption)


def focus(server, window):
    server.run(["xdotool", "windowfocus", "--sync", str(int(window.id, 16))], timeout=15)


@contextlib.contextmanager
def key_held(server, key, window=None):
    """Holds a key down like a finger does, for as long as the with-block runs."""
    if window is not None:
        focus(server, window)
    server.run(["xdotool", "keydown", key])
    try:
        yield
    finally:
        server.run(["xdotool", "keyup", key], check=False)


def tap_key(server, key, window=None):
    """A press and its release sent back to back, as a quick tap, a remote desktop or an
    automation tool sends them: both reach the program together."""
    if window is not None:
        focus(server, window)
    server.run(["xdotool", "keydown", "--delay", "0", key, "keyup", "--delay", "0", key])


def answer_box(server, box, key, program, timeout=30):
    """Return chooses the default button (Ja, OK), Escape the cancel button (Nein).

    A box is done when the program has its answer. The next box may well get the same window
    id (each box has a display connection of its own), so the window cannot tell.
    """
    answered = len(program.watch.update().answers) + 1
    focus(server, box)
    server.run(["xdotool", "key", key])
    wait_for(lambda: len(program.watch.update().answers) >= answered, timeout,
             "the program to take the answer to its box")


def request_close(server, window):
    """What a window manager sends when the user clicks the close button."""
    protocols = server.run(["xprop", "-id", window.id, "WM_PROTOCOLS"]).stdout.decode()
    if "WM_DELETE_WINDOW" not in protocols:
        raise AssertionError("the window does not take close requests: " + protocols)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(server.display.encode())
    if not display:
        raise AssertionError("cannot open display " + server.display)
    try:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window.id, 16)
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent failed")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


def minimise(server, window):
    server.run(["xdotool", "windowunmap", "--sync", str(int(window.id, 16))])


def restore(server, window):
    # No --sync: a program may end, and its window go, before xdotool sees it mapped. The
    # caller waits for whatever must follow.
    server.run(["xdotool", "windowmap", str(int(window.id, 16))])


def switch_display_mode(server, program, window, expect_mode):
    """F8, held until the program's new window is up with the display in expect_mode
    (width, height); gives the new window."""
    def switched():
        program.check_running()
        if display_mode(server) != expect_mode:
            return None
        windows = demo_windows(server)
        if len(windows) == 1 and windows[0].id != window.id:
            return windows[0]
        return None

    with key_held(server, "F8", window):
        return wait_for(switched, 60, "the switch to the %dx%d display mode" % expect_mode)
