"""Runs the Windows build of the demo under Wine, on the test's own X servers (x_servers.py).

A world is one X server and one Wine prefix in a temporary folder, shared by all the sessions of
a test script: Wine's first start in a fresh prefix (wineboot) takes many seconds, and a prefix's
wineserver and desktop stay with the X server they started on. Each session (one for each case)
has a folder of its own inside the world, with the data/ it needs. At the end everything the
world started goes: the programs, the prefix's own wineserver (wineserver -k with that prefix, no
other) and the X server.

A Windows program is started through start_watched.exe, which loads watch_hook.dll into it:
the hook writes the same records as the Linux watcher (boxes, answers, frames), so the checks
of the Linux tests apply unchanged. The texts of the boxes are also read from Wine's own
+msgbox debug channel, which prints each text as Wine's message box got it, after the
conversion from the program's code page.
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

from .pictures import PICTURE_SIZE, make_pictures
from .processes import TIME_SCALE
from .programs import Program
from .sessions import Session, SkipRun, options
from .windows_and_keys import answer_box
from .x_servers import XServer

WINE = shutil.which("wine")
WINESERVER = shutil.which("wineserver")
# Errors and the message boxes' texts; nothing else (the first rule also keeps Debian's wine
# wrapper from printing its hint about the 32-bit Wine).
WINEDEBUG = "-all,err+all,+msgbox"


def windows_path(path):
    """A file of the build machine as a Windows program names it: Wine maps / to drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Prefix:
    """A Wine prefix of our own, in a folder of the world's."""

    def __init__(self, folder, server):
        self.path = os.path.join(folder, "wineprefix")
        self.server = server
        self.booted = False

    def env(self, extra=None):
        env = {
            "WINEPREFIX": self.path,
            "WINEARCH": "win64",
            "WINEDEBUG": WINEDEBUG,
            # A bare prefix would offer to download Mono and Gecko; the demo needs neither. Nor
            # does it need GStreamer's DirectShow filters, whose registration runs during the
            # first boot of a prefix: a boot once ended with Wine's exit status 53 (a system
            # library's start-up failed), the status of Wine's known crashes in winegstreamer.
            "WINEDLLOVERRIDES": "mscoree=;mshtml=;winegstreamer=",
        }
        env.update(extra or {})
        return self.server.env(env)

    def boot(self):
        log = os.path.join(os.path.dirname(self.path), "wineboot.out")
        with open(log, "wb") as out:
            result = subprocess.run([WINE, "wineboot", "--init"], env=self.env(),
                                    stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=300 * TIME_SCALE)
        if result.returncode != 0:
            with open(log, "rb") as out:
                raise AssertionError("wineboot --init ended with %d:\n%s" %
                                     (result.returncode, out.read().decode("utf-8", "replace")))
        self.booted = True
        self.wait_idle()

    def wait_idle(self, timeout=120):
        """Waits until every process of the prefix has ended and its wineserver with them."""
        subprocess.run([WINESERVER, "--wait"], env=self.env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=timeout * TIME_SCALE, check=False)

    def stop(self):
        if not os.path.isdir(self.path):
            return
        with contextlib.suppress(subprocess.TimeoutExpired):
            subprocess.run([WINESERVER, "--kill"], env=self.env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=30 * TIME_SCALE, check=False)
            self.wait_idle(30)


_DEBUGSTR = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"')
_DEBUGSTR_ESCAPE = re.compile(r"\\([0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)")


def _unescape_debugstr(text):
    """Undoes Wine's debugstr_w: \\XXXX for a character past ASCII, \\n, \\t, \\\\ and \\"."""
    def replace(match):
        code = match.group(1)
        if len(code) == 4:
            return chr(int(code, 16))
        if code.startswith("x"):
            return chr(int(code[1:], 16))
        return {"n": "\n", "r": "\r", "t": "\t"}.get(code, code)

    return _DEBUGSTR_ESCAPE.sub(replace, text)


class WineProgram(Program):
    """A Windows program of the demo, started under Wine with the watch hook loaded."""

    def __init__(self, world, binary, cwd, frozen_ticks=None, fail_window=False):
        watch_log = os.path.join(cwd, "watch.log")
        extra = {"E2E_WATCH_LOG": windows_path(watch_log)}
        if frozen_ticks is not None:
            extra["E2E_FROZEN_TICKS"] = str(frozen_ticks)
        if fail_window:
            extra["E2E_FAIL_CREATE_WINDOW"] = "1"
        super().__init__(world.server, binary, cwd)
        self.env = world.prefix.env(extra)
        self.command = [WINE, windows_path(options().launcher), windows_path(options().hook),
                        windows_path(binary)]

    def shown_texts(self):
        """The texts of the boxes shown so far, as Wine's message box received them."""
        return [_unescape_debugstr(m.group(1)) for m in _DEBUGSTR.finditer(self.output())]

    def check_watched(self):
        errors = [line for line in open(self.watch_path, encoding="utf-8", errors="replace")
                  if line.startswith("error")] if os.path.exists(self.watch_path) else []
        if errors:
            raise AssertionError("the watch hook could not watch the program: %s" % errors)


class World:
    """One X server and one Wine prefix for all the sessions of a test script."""

    def __init__(self, kind="xvfb"):
        self.kind = kind
        self.stack = contextlib.ExitStack()
        self.server = None
        self.prefix = None
        self.folder = None

    def __enter__(self):
        if WINE is None or WINESERVER is None:
            raise SkipRun("no Wine on this machine")
        if options().hook is None or options().launcher is None:
            raise AssertionError("the Windows build's tests need --hook and --launcher")
        if not XServer.available(self.kind):
            raise SkipRun("no %s on this machine" % self.kind)
        try:
            self.folder = tempfile.mkdtemp(prefix="envmap-wine-")
            self.stack.callback(shutil.rmtree, self.folder, True)
            self.server = XServer(self.folder, self.kind, options().xorg_config)
            self.stack.callback(self.server.stop)
            self.server.start()
            self.prefix = Prefix(self.folder, self.server)
            self.stack.callback(self.prefix.stop)
            self.prefix.boot()
        except BaseException:
            self.stack.close()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        self.stack.close()
        return False

    def session(self, **kwargs):
        return WineSession(self, **kwargs)


class WineSession(Session):
    """One session in a world: a folder of its own with its data/, on the world's X server."""

    def __init__(self, world, data="pictures", leave_out=(), picture_size=PICTURE_SIZE):
        super().__init__(world.kind, data, leave_out, picture_size)
        self.world = world

    def __enter__(self):
        try:
            self.folder = tempfile.mkdtemp(prefix="session-", dir=self.world.folder)
            self.stack.callback(shutil.rmtree, self.folder, True)
            if self.data == "pictures":
                make_pictures(os.path.join(self.folder, "data"), self.leave_out,
                              self.picture_size)
            self.server = self.world.server
            self.server.shots.clear()
            # After the programs of the session: nothing of it may reach into the next.
            self.stack.callback(self.world.prefix.wait_idle, 30)
        except BaseException:
            self.stack.close()
            raise
        return self

    def start(self, binary=None, frozen_ticks=None, fail_window=False):
        """The Windows program; frozen_ticks stops its clock there, fail_window makes its
        CreateWindowExA fail."""
        program = WineProgram(self.world, binary or options().program, self.folder,
                              frozen_ticks, fail_window)
        self.programs.append(program)
        self.stack.callback(program.stop)
        return program.start()


def answer_no(server, box, program):
    """No in a Yes/No box: its mnemonic key (Escape does nothing where there is no Cancel)."""
    answer_box(server, box, "n", program)
