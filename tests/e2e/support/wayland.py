"""A Wayland desktop of the test's own: weston on its X11 backend, inside an Xvfb of the
test's own, with Xwayland on a display that no one else has and a runtime folder in the test's
folder."""

import os
import re
import shutil
import subprocess

from .processes import stop_process, wait_for
from .x_servers import XServer, remove_leftovers, start_on_free_display

WESTON_WIDTH, WESTON_HEIGHT = 1280, 1024


class Weston:
    """weston on its X11 backend in the Xvfb `host`, with Xwayland; stop() ends all of it."""

    def __init__(self, folder, host):
        self.folder, self.host = folder, host
        self.runtime = os.path.join(folder, "runtime")
        self.log_path = os.path.join(folder, "weston.log")
        self.process = None
        self.number = None  # Xwayland's display

    @staticmethod
    def available():
        return all(shutil.which(tool) for tool in ("weston", "Xwayland", "Xvfb"))

    def wayland_env(self):
        return {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": "envmap-e2e"}

    def start(self):
        os.mkdir(self.runtime, 0o700)
        env = self.host.env(self.wayland_env())
        del env["WAYLAND_DISPLAY"]  # weston is the Xvfb's client, not a nested one
        command = ["weston", "--backend=x11-backend.so", "--use-pixman",
                   "--width=%d" % WESTON_WIDTH, "--height=%d" % WESTON_HEIGHT,
                   "--socket=envmap-e2e", "--xwayland", "--idle-time=0", "--no-config",
                   "--log=%s" % self.log_path]

        def spawn(_number):
            # The log of an attempt that did not get its display is kept beside the next.
            if os.path.exists(self.log_path):
                os.replace(self.log_path, self.log_path + ".earlier")
            with open(os.path.join(self.folder, "weston.out"), "ab") as out:
                return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=out, stderr=subprocess.STDOUT,
                                        start_new_session=True)

        # weston takes the first display for Xwayland that lacks a lock file.
        try:
            self.process, self.number = start_on_free_display(
                spawn, self._xwayland_display, "weston", steer=True)
        except AssertionError as error:
            raise AssertionError("%s; weston's log:\n%s" % (error, self.log())) from None
        return Xwayland(self.folder, ":%d" % self.number, self.wayland_env())

    def _xwayland_display(self, _process, _number):
        match = re.search(r"xserver listening on display :(\d+)", self.log())
        return match and int(match.group(1))

    def log(self):
        if not os.path.exists(self.log_path):
            return ""
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def stop(self):
        # Xwayland and weston's own clients are in weston's process group.
        stop_process(self.process)
        if self.process is not None and self.number is not None:
            remove_leftovers(self.process.pid, self.number)
        self.process = None


class Xwayland(XServer):
    """The X display that weston serves through Xwayland. The programs started on it find the
    Wayland desktop in their environment, with SDL asked for Wayland."""

    def __init__(self, folder, display, wayland_env):
        super().__init__(folder, "xwayland")
        self.display, self.wayland = display, wayland_env

    def env(self, extra=None):
        return super().env(dict(self.wayland, SDL_VIDEODRIVER="wayland", **(extra or {})))

    def answers(self):
        # weston starts Xwayland for the first X client that comes.
        wait_for(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, 30,
                   "Xwayland on %s to answer" % self.display)
        return self
