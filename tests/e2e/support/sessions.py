"""A test's session (its folder, its pictures, its X server and the programs it started, all
gone at its end) and the command line of every test script."""

import argparse
import contextlib
import functools
import os
import shutil
import sys
import tempfile
import unittest

from .pictures import PICTURE_SIZE, make_pictures
from .programs import Program
from .windows_and_keys import wait_for_demo_window
from .x_servers import XServer


SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Session:
    """A test's world: a folder, an X server and the programs it started; all gone at exit.
    Under Wine, a WineSession (wine.py) is the same on a server and prefix that it shares."""

    def __init__(self, kind="xvfb", data="pictures", leave_out=(), picture_size=PICTURE_SIZE,
                 server_args=()):
        self.kind, self.data, self.leave_out = kind, data, leave_out
        self.picture_size = picture_size
        self.server_args = server_args
        self.stack = contextlib.ExitStack()
        self.server = None
        self.programs = []

    def __enter__(self):
        if not XServer.available(self.kind):
            raise SkipRun("no %s on this machine" % self.kind)
        try:
            self.folder = tempfile.mkdtemp(prefix="envmap-e2e-")
            self.stack.callback(shutil.rmtree, self.folder, True)
            if self.data == "pictures":
                make_pictures(os.path.join(self.folder, "data"), self.leave_out,
                              self.picture_size)
            self.server = XServer(self.folder, self.kind, options().xorg_config,
                                  self.server_args)
            self.stack.callback(self.server.stop)
            self.server.start()
        except BaseException:
            self.stack.close()
            raise
        return self

    def start(self, binary=None, wrapper=(), watch=True, env=None, closed_output=False,
              closed=()):
        program = Program(self.server, binary or options().program, self.folder,
                          options().watcher if watch else None, wrapper, env, closed_output,
                          closed)
        self.programs.append(program)
        self.stack.callback(program.stop)
        return program.start()

    def start_linux(self, frozen_ticks=None):
        """This machine's Linux build of the program (--linux-program), which another build of
        it is held against, on the same X server in the same folder; frozen_ticks stops its
        clock there. Always this class's start: a session of another build starts its own
        programs with its own."""
        env = {"E2E_FROZEN_TICKS": str(frozen_ticks)} if frozen_ticks is not None else None
        return Session.start(self, options().linux_program, env=env)

    def start_drawing(self, **kwargs):
        """Starts the program (start's arguments); gives it and its window once the window
        shows frames."""
        program = self.start(**kwargs)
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


class SharedWorld:
    """What all the cases of a test script share (the Windows build's X server and Wine
    prefix, the arm64 build's root), made by make() for the first case that asks for it and
    gone at the script's end (close, from its tearDownModule). Where it cannot be had, the
    reason stands for every case."""

    def __init__(self, make):
        self.make = make
        self.world = None
        self.skipped = None

    def get(self):
        if self.skipped:
            raise SkipRun(self.skipped)
        if self.world is None:
            try:
                self.world = self.make().__enter__()
            except SkipRun as skip:
                self.skipped = str(skip)
                raise
        return self.world

    def close(self):
        if self.world is not None:
            self.world.__exit__(None, None, None)


def _parser():
    parser = argparse.ArgumentParser()
    path = os.path.abspath
    parser.add_argument("--program", required=True, type=path)
    parser.add_argument("--watcher", required=True, type=path)
    # Preloaded beside the watcher to kill the X server at a point of the start-up.
    parser.add_argument("--server-death", dest="server_death", type=path)
    parser.add_argument("--xorg-config", type=path)
    parser.add_argument("--artifacts")
    parser.add_argument("--source-root", type=path)
    # The Windows build (wine.py): the watch hook, its launcher; the arm64 build (arm64.py): the
    # watcher built for arm64; for both, this machine's Linux build of the program.
    parser.add_argument("--hook", type=path)
    parser.add_argument("--launcher", type=path)
    parser.add_argument("--linux-program", type=path)
    parser.add_argument("--arm64-watcher", type=path)
    # The installed demo (test_installed.py, and the arm64 build's test_arm64.py): the build
    # folder, the Debian packages (the source package's .dsc and the binary packages' .deb
    # files), the programs and the icon sizes that the install rules know.
    parser.add_argument("--build", type=path)
    parser.add_argument("--package", nargs="+", type=path, default=[])
    parser.add_argument("--programs", nargs="+", default=[])
    parser.add_argument("--icon-sizes", dest="icon_sizes", nargs="+", type=int, default=[])
    return parser


@functools.lru_cache(maxsize=None)
def options():
    """The test script's command line, read once: --program BINARY --watcher LIB
    [--server-death LIB] [--xorg-config FILE] [--artifacts DIR] [--source-root DIR]
    [--hook DLL --launcher EXE] [--arm64-watcher LIB] [--linux-program BINARY] [--build DIR]
    [--package FILE...] [--programs NAME...] [--icon-sizes N...], then the names of the tests
    to run, if not all."""
    return _parser().parse_known_args()[0]


def main(test_module_globals):
    """Runs the test script's tests, or those its command line names; exits 0, 1, or SKIP when
    every test was skipped."""
    names = _parser().parse_known_args()[1]
    artifacts = options().artifacts
    if artifacts:
        # What an earlier run left there would pass for this run's.
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts, exist_ok=True)
        os.environ.setdefault("E2E_KEEP_DIR", artifacts)
    loader = unittest.defaultTestLoader
    module = sys.modules[test_module_globals["__name__"]]
    suite = loader.loadTestsFromModule(module)
    if names:
        suite = loader.loadTestsFromNames(names, module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIP)
    sys.exit(0)
