"""Runs the demo programs the way a user does, on X servers of the test's own.

Each test starts its own server (Xvfb for windowed runs, Xorg with the dummy video driver for
full-screen runs) on a display number the server picks itself, starts a program in a folder of
its own, drives it with real key presses through XTEST, reads the screen back and stops
everything it started on every path, timeouts and failures included.

No window manager runs. Where one would act, the test does its part: a close request is the
WM_DELETE_WINDOW client message, and minimising unmaps the window as an ICCCM manager does
when it iconifies one.
"""

import collections
import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

TITLE = "Kavrion Dynamic CubeEnvMapping"
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

# Slow machines may stretch every timeout; no test ever asserts a speed.
TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "1"))


class Timeout(AssertionError):
    pass


def wait_for(condition, timeout, what, interval=0.1):
    """Polls condition until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("timed out after %.0f s waiting for %s" % (timeout * TIME_SCALE, what))
        time.sleep(interval)


def _terminate_on_signals():
    # ctest ends a test that runs too long with a signal: turn it into an exception, so that
    # every clean-up below still runs.
    def handler(number, _frame):
        raise SystemExit("stopped by signal %d" % number)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, handler)


_terminate_on_signals()


def stop_process(process, grace=5.0):
    """Ends a process started with its own process group, and everything in that group."""
    if process is None:
        return
    if process.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)
    with contextlib.suppress(subprocess.TimeoutExpired):
        process.wait(grace)


# ---------------------------------------------------------------------------------------------
# X servers


class XServer:
    """One X server of our own, on the first free display number."""

    def __init__(self, workdir, kind="xvfb", xorg_config=None, args=()):
        self.workdir = workdir
        self.kind = kind
        self.xorg_config = xorg_config
        self.args = list(args)  # added to the server's command line; a later -screen wins
        self.process = None
        self.display = None
        self.log_path = os.path.join(workdir, "%s.log" % kind)
        self.shots = collections.deque(maxlen=8)  # the last screenshots, kept for a failure

    @staticmethod
    def available(kind):
        if kind == "xvfb":
            return shutil.which("Xvfb") is not None
        return (shutil.which("Xorg") is not None and os.geteuid() == 0 and
                os.path.exists("/usr/lib/xorg/modules/drivers/dummy_drv.so"))

    def command(self, display_fd):
        if self.kind == "xvfb":
            return ["Xvfb", "-displayfd", str(display_fd), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"] + self.args
        configdir = os.path.join(self.workdir, "xorg.conf.d")
        os.makedirs(configdir, exist_ok=True)
        return ["Xorg", "-displayfd", str(display_fd), "-config", self.xorg_config,
                "-configdir", configdir, "-logfile", self.log_path, "-nolisten", "tcp",
                "-noreset", "-novtswitch"] + self.args

    def start(self):
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.workdir, "%s.out" % self.kind), "wb") as out:
                self.process = subprocess.Popen(
                    self.command(write_end), pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                    stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
            os.close(write_end)
            write_end = None
            number = self._read_display_number(read_end)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":%d" % number
        wait_for(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, 30,
                 "the X server %s to answer" % self.display)
        # Keys are held down for as long as a step needs, so the server must not repeat them.
        self.run(["xset", "r", "off"])
        return self

    def _read_display_number(self, read_end):
        text = b""
        deadline = time.monotonic() + 30 * TIME_SCALE
        os.set_blocking(read_end, False)
        while not text.endswith(b"\n"):
            if self.process.poll() is not None:
                raise AssertionError("%s ended at start (exit %s); see %s" %
                                     (self.kind, self.process.returncode, self.log_path))
            if time.monotonic() > deadline:
                raise Timeout("%s did not report its display number" % self.kind)
            try:
                chunk = os.read(read_end, 64)
            except BlockingIOError:
                chunk = None
            if chunk:
                text += chunk
            else:
                time.sleep(0.05)
        return int(text.strip())

    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env["SDL_VIDEODRIVER"] = "x11"
        env.update(extra or {})
        return env

    def run(self, command, check=True, timeout=30):
        """Runs an X client to completion; an X client that hangs is a failure, not a wait."""
        result = subprocess.run(command, env=self.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout * TIME_SCALE)
        if check and result.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                                         result.stderr.decode(errors="replace")))
        return result

    def stop(self):
        stop_process(self.process)
        self.process = None


# ---------------------------------------------------------------------------------------------
# Windows, keys and the screen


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
    """Holds a key down like a finger does, for as long as the with-block runs.

    The program looks at its key table only once all waiting input is handled, so a press
    and release that arrive together go unseen, as they would on the original platform.
    """
    if window is not None:
        focus(server, window)
    server.run(["xdotool", "keydown", key])
    try:
        yield
    finally:
        server.run(["xdotool", "keyup", key], check=False)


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


def display_mode(server):
    """The mode of the first connected output, e.g. (1280, 1024), from xrandr."""
    text = server.run(["xrandr", "--current"]).stdout.decode()
    for line in text.splitlines():
        match = re.match(r"^\S+ connected (?:primary )?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
        if match:
            return tuple(int(v) for v in match.groups())[:2]
    raise AssertionError("no connected output in:\n" + text)


class Image:
    """A screenshot as 8-bit RGB rows from the top, read with ImageMagick's import."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def grab(cls, server, window):
        target = window.id if window is not None else "root"
        result = server.run(["import", "-window", target, "-depth", "8", "ppm:-"])
        image = cls.from_ppm(result.stdout)
        server.shots.append(image)
        return image

    @classmethod
    def from_ppm(cls, data):
        match = re.match(rb"P6\s+(?:#.*\s+)*(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match or match.group(3) != b"255":
            raise AssertionError("not an 8-bit PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        pixels = data[match.end():match.end() + 3 * width * height]
        if len(pixels) != 3 * width * height:
            raise AssertionError("short PPM image")
        return cls(width, height, pixels)

    def save_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.pixels)

    def pixel(self, x, y):
        """(x, y) from the top-left corner, as X counts."""
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])

    def fraction(self, test, left=0, top=0, right=None, bottom=None, step=2):
        """Share of the pixels of a rectangle (X coordinates, right and bottom excluded) that
        pass test, sampling every step-th pixel in both directions."""
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        passed = total = 0
        for y in range(top, bottom, step):
            row = 3 * y * self.width
            for x in range(left, right, step):
                offset = row + 3 * x
                total += 1
                if test(self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]):
                    passed += 1
        return passed / total if total else 0.0

    def count(self, test, step=2):
        return self.fraction(test, step=step) * (self.width // step) * (self.height // step)

    def differs_from(self, other):
        """Share of pixels that differ between two screenshots of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        a, b = self.pixels, other.pixels
        step = 3 * 7  # every seventh pixel is enough to see motion
        changed = sum(1 for i in range(0, len(a), step) if a[i:i + 3] != b[i:i + 3])
        return changed / (len(a) // step)


def near(colour, tolerance=8):
    r0, g0, b0 = colour
    return lambda r, g, b: abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and \
        abs(b - b0) <= tolerance


# ---------------------------------------------------------------------------------------------
# Pictures made for the tests


def write_bmp(path, width, height, colour_at):
    """A 24-bit bottom-up Windows BMP; colour_at(x, y) counts y from the bottom row."""
    row_size = (3 * width + 3) // 4 * 4
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


# Every test picture is a flat grey of its own, so the scene's own colours stand out: the
# spheres tint what they mirror (yellow for sphere 0, cyan for sphere 1), the cubes are
# saturated, and a surface without its picture is pure white.
PICTURE_GREYS = {
    "skybox1.bmp": 196, "skybox2.bmp": 184, "skybox3.bmp": 172, "skybox4.bmp": 160,
    "skybox_up.bmp": 232, "skybox_bottom.bmp": 212, "marble.bmp": 96,
}
LOAD_ORDER = ["skybox1.bmp", "skybox2.bmp", "skybox3.bmp", "skybox4.bmp", "skybox_up.bmp",
              "skybox_bottom.bmp", "marble.bmp"]
CEILING = (232,) * 3
FLOOR = (96,) * 3
WHITE = (255, 255, 255)


def make_pictures(folder, leave_out=(), size=16):
    os.makedirs(folder, exist_ok=True)
    for name, grey in PICTURE_GREYS.items():
        if name not in leave_out:
            write_bmp(os.path.join(folder, name), size, size, lambda x, y, g=grey: (g, g, g))


def sphere_pixel(index):
    """A pixel of sphere index mirroring a grey or white surface: the tint's pattern."""
    if index == 0:  # yellow: red and green equal, blue at 150/255 of them
        return lambda r, g, b: r > 40 and abs(r - g) <= 6 and abs(b - r * 150 / 255) <= 8
    return lambda r, g, b: g > 40 and abs(g - b) <= 6 and abs(r - g * 150 / 255) <= 8


def is_dark(r, g, b):
    return r + g + b < 24


# ---------------------------------------------------------------------------------------------
# The program under test


class Watch:
    """Reads the records that the preloaded watcher writes: boxes, answers and frames."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.boxes = []  # (caption, text)
        self.answers = []
        self.frames = 0
        self.heap = []  # bytes in use as each rendering context was made

    def update(self):
        if not os.path.exists(self.path):
            return self
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        end = data.rfind(b"\n") + 1
        self.offset += end
        for line in data[:end].decode("utf-8", "replace").splitlines():
            fields = line.split("\t")
            if fields[0] == "box":
                self.boxes.append(tuple(_unescape(f) for f in fields[1:3]))
            elif fields[0] == "answer":
                self.answers.append(int(fields[2]))
            elif fields[0] == "frame":
                self.frames = int(fields[1])
            elif fields[0] == "heap":
                self.heap.append(int(fields[1]))
        return self


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


class Program:
    def __init__(self, server, binary, cwd, watcher=None, wrapper=(), env=None):
        self.server, self.binary, self.cwd = server, binary, cwd
        self.watch_path = os.path.join(cwd, "watch.log")
        self.watch = Watch(self.watch_path)
        extra = dict(env or {})
        if watcher:
            extra["LD_PRELOAD"] = watcher
            extra["E2E_WATCH_LOG"] = self.watch_path
        self.env = server.env(extra)
        self.command = list(wrapper) + [binary]
        self.process = None
        self.output_path = os.path.join(cwd, "program.out")

    def start(self):
        with open(self.output_path, "wb") as out:
            self.process = subprocess.Popen(self.command, cwd=self.cwd, env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        return self

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        with open(self.output_path, "rb") as out:
            return out.read().decode("utf-8", "replace")

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError("%s ended unexpectedly with exit code %d; output:\n%s" %
                                 (os.path.basename(self.binary), self.process.returncode,
                                  self.output()))

    def wait_exit(self, timeout=30):
        wait_for(lambda: self.process.poll() is not None, timeout,
                 "%s to end" % os.path.basename(self.binary))
        return self.process.returncode

    def frames(self):
        return self.watch.update().frames

    def wait_frames(self, count, timeout=60):
        """Waits until count more frames have been presented."""
        target = self.frames() + count
        wait_for(lambda: (self.check_running() or self.frames() >= target), timeout,
                 "%d frames" % count)

    def wait_frames_stop(self, quiet=0.5, timeout=30):
        """Waits until no frame has come for quiet seconds; gives the count of frames."""
        last = [self.frames(), time.monotonic()]

        def stopped():
            self.check_running()
            count = self.frames()
            if count != last[0]:
                last[:] = [count, time.monotonic()]
                return None
            return time.monotonic() - last[1] >= quiet * TIME_SCALE

        wait_for(stopped, timeout, "the frames to stop")
        return last[0]

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS for %d" % self.pid)

    def stop(self):
        stop_process(self.process)


class Session:
    """A test's world: a folder, an X server and the programs it started; all gone at exit."""

    def __init__(self, kind="xvfb", data="pictures", leave_out=(), picture_size=16,
                 server_args=()):
        self.kind, self.data, self.leave_out = kind, data, leave_out
        self.picture_size = picture_size
        self.server_args = server_args
        self.stack = contextlib.ExitStack()
        self.server = None
        self.programs = []

    def __enter__(self):
        if not XServer.available(self.kind):
            raise SkipRun("no %s on this machine (or not root)" % self.kind)
        try:
            self.folder = tempfile.mkdtemp(prefix="envmap-e2e-")
            self.stack.callback(shutil.rmtree, self.folder, True)
            if self.data == "pictures":
                make_pictures(os.path.join(self.folder, "data"), self.leave_out,
                              self.picture_size)
            self.server = XServer(self.folder, self.kind, options.xorg_config,
                                  self.server_args)
            self.stack.callback(self.server.stop)
            self.server.start()
        except BaseException:
            self.stack.close()
            raise
        return self

    def start(self, binary=None, wrapper=(), watch=True, env=None):
        program = Program(self.server, binary or options.program, self.folder,
                          options.watcher if watch else None, wrapper, env)
        self.programs.append(program)
        self.stack.callback(program.stop)
        return program.start()

    def start_drawing(self):
        """Starts the program; gives it and its window once the window shows frames."""
        program = self.start()
        window = wait_for_demo_window(self.server, program)
        program.wait_frames(3)
        return program, window

    def __exit__(self, kind, value, traceback):
        if kind is not None and not isinstance(value, SkipRun):
            self._keep_evidence()
        self.stack.close()
        return False

    def _keep_evidence(self):
        # Screenshots, logs and program output of a failed test, for the ctest log.
        keep = os.environ.get("E2E_KEEP_DIR")
        for program in self.programs:
            with contextlib.suppress(Exception):
                sys.stderr.write("--- output of %s:\n%s\n" % (program.binary, program.output()))
        if keep:
            with contextlib.suppress(Exception):
                shots = self.server.shots if self.server else ()
                for number, shot in enumerate(shots):
                    shot.save_ppm(os.path.join(self.folder, "screenshot-%d.ppm" % number))
                target = tempfile.mkdtemp(prefix="failed-", dir=keep)
                shutil.copytree(self.folder, target, dirs_exist_ok=True)
                sys.stderr.write("--- kept the test folder in %s\n" % target)


class SkipRun(unittest.SkipTest):
    pass


class _Options:
    program = None
    watcher = None
    xorg_config = None
    artifacts = None
    source_root = None


options = _Options()


def main(test_module_globals):
    """Command line of every test script: --program BINARY --watcher LIB [--xorg-config FILE]
    [--artifacts DIR] [--source-root DIR], then the names of tests to run, if not all."""
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--watcher", required=True)
    parser.add_argument("--xorg-config")
    parser.add_argument("--artifacts")
    parser.add_argument("--source-root")
    known, rest = parser.parse_known_args()
    options.program = os.path.abspath(known.program)
    options.watcher = os.path.abspath(known.watcher)
    options.xorg_config = known.xorg_config and os.path.abspath(known.xorg_config)
    options.artifacts = known.artifacts
    options.source_root = known.source_root and os.path.abspath(known.source_root)
    if known.artifacts:
        # What an earlier run left there would pass for this run's.
        shutil.rmtree(known.artifacts, ignore_errors=True)
        os.makedirs(known.artifacts, exist_ok=True)
        os.environ.setdefault("E2E_KEEP_DIR", known.artifacts)
    loader = unittest.defaultTestLoader
    module = sys.modules[test_module_globals["__name__"]]
    suite = loader.loadTestsFromModule(module)
    if rest:
        suite = loader.loadTestsFromNames(rest, module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIP)
    sys.exit(0)
