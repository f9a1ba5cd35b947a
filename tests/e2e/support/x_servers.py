"""The test's own X servers: Xvfb for windowed runs, Xorg with the dummy video driver for
full-screen runs, each on a display number the server picks itself, and their display mode."""

import collections
import os
import re
import shutil
import subprocess
import time

from .processes import TIME_SCALE, Timeout, stop_process, wait_for

# The desktop mode of both servers (xorg-dummy.conf, Xvfb's -screen), and the mode of every
# switch to full screen, which only Xorg with the dummy driver offers.
DESKTOP = (1280, 1024)
FULL_SCREEN = (640, 480)

# The X server itself: Debian's /usr/bin/Xorg starts the setuid wrapper of xserver-xorg-legacy
# where that is installed, which lets only a console's user start a server. With the dummy
# driver the server needs no console, no device and no root.
XORG = "/usr/lib/xorg/Xorg"
DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"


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
        return os.access(XORG, os.X_OK) and os.path.exists(DUMMY_DRIVER)

    def command(self, display_fd):
        if self.kind == "xvfb":
            return ["Xvfb", "-displayfd", str(display_fd), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"] + self.args
        configdir = os.path.join(self.workdir, "xorg.conf.d")
        os.makedirs(configdir, exist_ok=True)
        return [XORG, "-displayfd", str(display_fd), "-config", self.xorg_config,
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


def display_mode(server):
    """The mode of the first connected output, e.g. (1280, 1024), from xrandr."""
    text = server.run(["xrandr", "--current"]).stdout.decode()
    for line in text.splitlines():
        match = re.match(r"^\S+ connected (?:primary )?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
        if match:
            return tuple(int(v) for v in match.groups())[:2]
    raise AssertionError("no connected output in:\n" + text)
