"""The test's own X servers: Xvfb for windowed runs, Xorg with the dummy video driver for
full-screen runs, each on a display number that no one else has, and their display mode."""

import collections
import contextlib
import errno
import fcntl
import os
import re
import shutil
import socket
import subprocess

from .processes import TIME_SCALE, stop_process, wait_for

# The desktop mode of both servers (xorg-dummy.conf, Xvfb's -screen), and the mode of every
# switch to full screen, which only Xorg with the dummy driver offers.
DESKTOP = (1280, 1024)
FULL_SCREEN = (640, 480)

# The X server itself: Debian's /usr/bin/Xorg starts the setuid wrapper of xserver-xorg-legacy
# where that is installed, which lets only a console's user start a server. With the dummy
# driver the server needs no console, no device and no root.
XORG = "/usr/lib/xorg/Xorg"
DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"

# Where X servers leave their lock files and sockets. A display has three names: its lock file
# and its socket file in /tmp, and an abstract socket of the socket file's name, which lives in
# the network namespace, not in /tmp, and which clients try first. A root of its own (a chroot)
# that shares the host's network has an empty /tmp, yet sees the host's servers' abstract
# sockets; and servers started with -displayfd leave no lock file. So a display is free only
# where all three names are. A lock file counts even where its process is gone: numbers are
# many, and the first free one is tried, far below this bound.
SOCKET_DIR = "/tmp/.X11-unix"
MAX_DISPLAY = 1000
# A server that ends at start found its display taken after all (by someone who does not hold
# the lock below); it is tried again on the next free one.
START_ATTEMPTS = 5


def lock_file(number):
    return "/tmp/.X%d-lock" % number


def socket_file(number):
    return os.path.join(SOCKET_DIR, "X%d" % number)


def _abstract_name_free(number):
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.bind("\0" + socket_file(number))
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            return False
        raise
    finally:
        probe.close()
    return True


def display_free(number):
    """No lock file, no socket file, and the abstract socket can be had."""
    return (not os.path.lexists(lock_file(number)) and
            not os.path.lexists(socket_file(number)) and _abstract_name_free(number))


def first_free_display():
    for number in range(MAX_DISPLAY):
        if display_free(number):
            return number
    raise AssertionError("no free X display number below %d" % MAX_DISPLAY)


@contextlib.contextmanager
def choosing_display():
    """Held from choosing a display to holding it, so that tests started at once never choose
    the same: a lock on the folder of the sockets, which every user may open."""
    with contextlib.suppress(FileExistsError):
        os.mkdir(SOCKET_DIR)
        os.chmod(SOCKET_DIR, 0o1777)  # as the X servers make it
    folder = os.open(SOCKET_DIR, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX)
        yield
    finally:
        os.close(folder)


@contextlib.contextmanager
def lock_files_below(number):
    """Lock files in this process's name for the displays below number that lack one, while
    a program that takes the first display without a lock file chooses: weston, for its
    Xwayland, looks at no socket file, and where /etc/localtime is missing (as in a fresh
    root) not at the abstract socket either (it means to move on where that is taken, but the
    log line it writes first resets errno)."""
    made = []
    try:
        for below in range(number):
            if take_lock_file(below):
                made.append(lock_file(below))
        yield
    finally:
        for path in made:
            with contextlib.suppress(OSError):
                os.unlink(path)


def take_lock_file(number):
    """Makes display number's lock file in this process's name, as an X server writes its
    own; False where there is one already."""
    try:
        handle = os.open(lock_file(number), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        return False
    with os.fdopen(handle, "w") as lock:
        lock.write("%10d\n" % os.getpid())
    return True


def remove_leftovers(pid, number):
    """The lock file and socket file of display number, where the lock file still names the
    process pid, which has ended: a server killed outright (test_display_lost.py kills its
    servers with SIGKILL) leaves both, and the number would be lost to every later test."""
    try:
        with open(lock_file(number)) as lock:
            if lock.read().strip() != str(pid):
                return
    except OSError:
        return
    for path in (socket_file(number), lock_file(number)):
        with contextlib.suppress(FileNotFoundError):
            os.unlink(path)


def _listening_inodes(name):
    with open("/proc/net/unix") as table:
        return {fields[6] for fields in (line.split() for line in table)
                if len(fields) == 8 and fields[7] == name}


def holds_display(pid, number):
    """Whether process pid listens on both sockets of display number, the abstract one and
    the socket file, so that every client of the display reaches it."""
    held = set()
    with contextlib.suppress(FileNotFoundError):
        for fd in os.listdir("/proc/%d/fd" % pid):
            with contextlib.suppress(OSError):
                held.add(os.readlink("/proc/%d/fd/%s" % (pid, fd)))
    return all(held & {"socket:[%s]" % inode for inode in _listening_inodes(name)}
               for name in ("@" + socket_file(number), socket_file(number)))


def start_on_free_display(spawn, display_of, what, steer=False):
    """Starts a server on a display that no one else has, and gives its process and display
    number: spawn(number) starts it for the free display number and gives its process, and
    display_of(process, number) gives the display it has taken, or None while it starts. With
    steer, the server is one that takes the first display without a lock file, and lock files
    lead it to number. Once it has taken one, it must listen on both of that display's sockets;
    a server that found its display taken after all is tried again on the next free one."""
    for _ in range(START_ATTEMPTS):
        with choosing_display():
            number = first_free_display()
            with lock_files_below(number) if steer else contextlib.nullcontext():
                process = spawn(number)
                try:
                    outcome, taken = wait_for(lambda: _outcome(process, number, display_of),
                                              30, what + " to take a display")
                except BaseException:
                    stop_process(process)
                    raise
        if outcome == "took" and holds_display(process.pid, taken):
            return process, taken
        stop_process(process)
        last = ("ended at start (exit %s)" % process.returncode if outcome == "ended" else
                "took :%d without both of its sockets" % taken)
    raise AssertionError("%s got no display of its own in %d attempts; the last %s" %
                         (what, START_ATTEMPTS, last))


def _outcome(process, number, display_of):
    """("ended", None) once the process has ended, ("took", display) once it has taken one."""
    if process.poll() is not None:
        return "ended", None
    taken = display_of(process, number)
    return None if taken is None else ("took", taken)


class XServer:
    """One X server of our own, on the first free display number."""

    def __init__(self, workdir, kind="xvfb", xorg_config=None, args=()):
        self.workdir = workdir
        self.kind = kind
        self.xorg_config = xorg_config
        self.args = list(args)  # added to the server's command line; a later -screen wins
        self.process = None
        self.display = None
        self.log_path = os.path.join(workdir, "%s.log" % kind)  # Xorg's
        self.out_path = os.path.join(workdir, "%s.out" % kind)  # the server's output
        self.shots = collections.deque(maxlen=8)  # the last screenshots, kept for a failure

    @staticmethod
    def available(kind):
        if kind == "xvfb":
            return shutil.which("Xvfb") is not None
        return os.access(XORG, os.X_OK) and os.path.exists(DUMMY_DRIVER)

    def command(self, number):
        # The display is named, not left to -displayfd: a server started so takes its lock
        # file, which others who choose a display (weston, xvfb-run -a) look at first.
        display = ":%d" % number
        if self.kind == "xvfb":
            return ["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"] + self.args
        configdir = os.path.join(self.workdir, "xorg.conf.d")
        os.makedirs(configdir, exist_ok=True)
        return [XORG, display, "-config", self.xorg_config, "-configdir", configdir,
                "-logfile", self.log_path, "-nolisten", "tcp", "-noreset",
                "-novtswitch"] + self.args

    def start(self):
        def spawn(number):
            # Appended to: the output of every attempt is kept.
            with open(self.out_path, "ab") as out:
                return subprocess.Popen(self.command(number), stdin=subprocess.DEVNULL,
                                        stdout=out, stderr=subprocess.STDOUT,
                                        start_new_session=True)

        def display_of(process, number):
            return number if holds_display(process.pid, number) else None

        try:
            self.process, number = start_on_free_display(spawn, display_of, self.kind)
        except AssertionError as error:
            raise AssertionError("%s; see %s" % (error, self.out_path)) from None
        self.display = ":%d" % number
        wait_for(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, 30,
                 "the X server %s to answer" % self.display)
        # Keys are held down for as long as a step needs, so the server must not repeat them.
        self.run(["xset", "r", "off"])
        return self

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
        if self.process is not None:
            remove_leftovers(self.process.pid, int(self.display.lstrip(":")))
        self.process = None


def display_mode(server):
    """The mode of the first connected output, e.g. (1280, 1024), from xrandr."""
    text = server.run(["xrandr", "--current"]).stdout.decode()
    for line in text.splitlines():
        match = re.match(r"^\S+ connected (?:primary )?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
        if match:
            return tuple(int(v) for v in match.groups())[:2]
    raise AssertionError("no connected output in:\n" + text)
