"""The displays that the tests' own servers take: never one that someone else has by any of
its three names (lock file, socket file, abstract socket), and always with both of its sockets,
so that every client of the display reaches the server the test started.

Each case holds the first free display by some of its names, as another server would: one in a
root of its own that shares this network (its abstract socket only), one in another network
that shares /tmp (its socket file only), one started with -displayfd (both sockets, no lock
file), one that is just starting (its lock file only). Then a server of the tests' own starts:
an Xvfb, and weston's Xwayland (which, where /etc/localtime is missing, takes the first display
without a lock file, whatever holds its sockets).
"""

import contextlib
import os
import signal
import socket
import tempfile
import unittest

import support as e
from support import x_servers
from support.wayland import Weston

# What of the display the holder has: (its lock file, its socket file, its abstract socket).
HOLDERS = {
    "its lock file": (True, False, False),
    "its socket file": (False, True, False),
    "its abstract socket": (False, False, True),
    "both sockets, no lock file": (False, True, True),
}


class Holder:
    """Holds the first free display by the names asked for, until the end of the with block."""

    def __init__(self, names):
        self.lock, self.socket_file, self.abstract = names
        self.number = None
        self.stack = contextlib.ExitStack()

    def __enter__(self):
        try:
            with x_servers.choosing_display():
                self.number = x_servers.first_free_display()
                if self.lock:
                    self._hold_lock_file()
                if self.socket_file:
                    self._listen(x_servers.socket_file(self.number))
                if self.abstract:
                    self._listen("\0" + x_servers.socket_file(self.number))
        except BaseException:
            self.stack.close()
            raise
        return self

    def _hold_lock_file(self):
        path = x_servers.lock_file(self.number)
        if not x_servers.take_lock_file(self.number):
            raise AssertionError("display %d has a lock file already" % self.number)
        self.stack.callback(_remove_if_ours, path, os.stat(path).st_ino)

    def _listen(self, name):
        listener = self.stack.enter_context(socket.socket(socket.AF_UNIX, socket.SOCK_STREAM))
        listener.bind(name)
        listener.listen()
        if not name.startswith("\0"):
            self.stack.callback(_remove_if_ours, name, os.stat(name).st_ino)

    def __exit__(self, *_exception):
        self.stack.close()
        return False


def _remove_if_ours(path, inode):
    # On a shared machine a server that does not look at socket files (one started with
    # -displayfd, a weston) may have put its own in the place of the holder's.
    with contextlib.suppress(FileNotFoundError):
        if os.stat(path).st_ino == inode:
            os.unlink(path)


class DisplaysTest(unittest.TestCase):
    def check_beside(self, holder, pid, display):
        number = int(display.lstrip(":"))
        self.assertNotEqual(number, holder.number, "took the display that is held")
        self.assertTrue(x_servers.holds_display(pid, number),
                        "does not listen on both sockets of %s" % display)

    def test_an_xvfb_takes_a_display_of_its_own(self):
        for held_by, names in HOLDERS.items():
            with self.subTest(held_by=held_by), Holder(names) as holder, \
                    tempfile.TemporaryDirectory(prefix="envmap-e2e-") as folder:
                server = e.XServer(folder)
                try:
                    server.start()
                    self.check_beside(holder, server.process.pid, server.display)
                finally:
                    server.stop()

    def test_a_killed_xvfb_leaves_its_display_free(self):
        # As test_display_lost.py kills them: no time to remove its lock file and socket file.
        with tempfile.TemporaryDirectory(prefix="envmap-e2e-") as folder:
            server = e.XServer(folder)
            try:
                server.start()
                number = int(server.display.lstrip(":"))
                os.kill(server.process.pid, signal.SIGKILL)
                server.process.wait()
            finally:
                server.stop()
            self.assertTrue(x_servers.display_free(number), "%s is left taken" % server.display)

    def test_westons_xwayland_takes_a_display_of_its_own(self):
        if not Weston.available():
            raise e.SkipRun("weston cannot run here: no weston, Xwayland or Xvfb")
        with e.Session(data=None) as session:
            for held_by, names in HOLDERS.items():
                with self.subTest(held_by=held_by), Holder(names) as holder:
                    weston = Weston(tempfile.mkdtemp(dir=session.folder), session.server)
                    try:
                        xwayland = weston.start()
                        self.check_beside(holder, weston.process.pid, xwayland.display)
                    finally:
                        weston.stop()


if __name__ == "__main__":
    e.main(globals())
