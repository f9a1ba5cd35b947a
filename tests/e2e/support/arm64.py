"""The arm64 build of the demo under qemu's user-mode emulator, on the test's own X servers.

A world is a clean Debian 12 root of this machine's architecture that takes arm64 as a foreign
one (multiarch), with the arm64 packages (tools/build_arm64.sh) installed by apt-get: apt must
find the arm64 libraries they need from their Depends alone, as on an arm64 machine, and puts
them beside the root's own programs. In the root, qemu-aarch64-static (Debian's
qemu-user-static, linked statically, so a copy of it runs there) runs an arm64 program: the
program's ELF interpreter (/lib/ld-linux-aarch64.so.1) and its libraries, Mesa's llvmpipe
among them, are the root's arm64 ones.

qemu is started directly, not through a binfmt_misc handler: that asks nothing of the kernel.
The machine's own binfmt_misc is not ours to register in (every process of the machine would run
arm64 files through the handler); a user namespace's own binfmt_misc would serve (Linux 6.7 and
later have one), but the only thing it would add is starting the launcher, a shell script that
is the same for every architecture and is tested with the amd64 package.

The arm64 build of the watcher is preloaded into the program by qemu (-E LD_PRELOAD), so that
the root's own programs on the way (chroot, sh) never try to load it."""

import os
import shutil

from . import debian_root
from .programs import Program
from .sessions import Session, SkipRun, options

QEMU = shutil.which("qemu-aarch64-static")
QEMU_IN_ROOT = "/usr/local/bin/qemu-aarch64-static"
ARCHITECTURE = "arm64"
ELF_MAGIC = b"\x7fELF"


def cannot_emulate():
    """Why this machine cannot run the arm64 programs, or None."""
    if QEMU is None:
        return "no qemu-aarch64-static (tools/install_deps.sh --tests installs qemu-user-static)"
    reason = debian_root.cannot_make_a_root()
    if reason:
        return "cannot make a clean Debian root: " + reason
    return None


class World:
    """The multiarch root with the packages installed, for all the sessions of a test script."""

    def __init__(self, debs):
        self.debs = debs
        self.root = None

    def __enter__(self):
        reason = cannot_emulate()
        if reason:
            raise SkipRun(reason)
        if options().arm64_watcher is None:
            raise AssertionError("the arm64 build's tests need --arm64-watcher")
        self.root = debian_root.DebianRoot()
        try:
            self.root.make(foreign=(ARCHITECTURE,))
            inside = self.root.copy_in(self.debs)
            for command in (["apt-get", "update"], ["apt-get", "install", "--yes"] + inside):
                result = self.root.run(*command, check=False)
                if result.returncode != 0:
                    raise AssertionError("%s ended with %d:\n%s" % (
                        " ".join(command), result.returncode,
                        result.stdout.decode(errors="replace")))
            shutil.copy(QEMU, self.root.root + QEMU_IN_ROOT)
        except BaseException:
            self.root.remove()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        self.root.remove()
        return False

    def installed_program(self, package, name):
        """The installed arm64 program of that name, as the root names it: of the package's
        files, the ELF file of that name (the launcher on PATH is a shell script)."""
        files = self.root.run("dpkg-query", "--listfiles", package).stdout.decode().split("\n")
        found = []
        for path in files:
            if os.path.basename(path) == name and os.path.isfile(self.root.root + path):
                with open(self.root.root + path, "rb") as installed:
                    if installed.read(len(ELF_MAGIC)) == ELF_MAGIC:
                        found.append(path)
        if len(found) != 1:
            raise AssertionError("package %s has %d programs named %s: %s" %
                                 (package, len(found), name, found))
        return found[0]

    def session(self, **kwargs):
        return Arm64Session(self, **kwargs)


class Arm64Session(Session):
    """A session whose folder also appears in the world's root, at the same path, with the
    arm64 watcher in it; start() runs the arm64 build of the program there, start_linux this
    machine's build, both on the session's X server."""

    def __init__(self, world, **kwargs):
        super().__init__(**kwargs)
        self.world = world

    def __enter__(self):
        super().__enter__()
        try:
            self.world.root.bind(self.folder, self.folder)
            self.stack.callback(self.world.root.unbind, self.folder)
            self.watcher = shutil.copy(options().arm64_watcher, self.folder)
        except BaseException:
            self.stack.close()
            raise
        return self

    def start(self, package="envmap", frozen_ticks=None):
        """The arm64 program of the installed package named like the program under test
        (--program), started in the session's folder; frozen_ticks stops its clock there."""
        name = os.path.basename(options().program)
        binary = self.world.installed_program(package, name)
        env = {"E2E_WATCH_LOG": os.path.join(self.folder, "watch.log")}
        if frozen_ticks is not None:
            env["E2E_FROZEN_TICKS"] = str(frozen_ticks)
        # chroot starts in the root's /: the shell changes to the folder and becomes qemu.
        wrapper = ["chroot", self.world.root.root, "/bin/sh", "-c", 'cd "$0" && exec "$@"',
                   self.folder, QEMU_IN_ROOT, "-E", "LD_PRELOAD=" + self.watcher]
        program = Program(self.server, binary, self.folder, None, wrapper, env)
        self.programs.append(program)
        self.stack.callback(program.stop)
        return program.start()
