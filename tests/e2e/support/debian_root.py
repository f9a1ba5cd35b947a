"""A clean Debian 12 root for the tests of the packages, made with mmdebstrap in a folder of its
own, and the mount namespace that the test script runs in while it has one."""

import atexit
import functools
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.request

from .sessions import options

DEBIAN_MIRROR = "http://deb.debian.org/debian"


@functools.lru_cache(maxsize=None)
def native_architecture():
    """This machine's Debian architecture (amd64), which is the root's own."""
    return subprocess.run(["dpkg", "--print-architecture"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()


class DebianRoot:
    """A clean Debian 12 root in a temporary folder of its own, made with mmdebstrap, with
    /proc, /dev and /sys bound into it while the test runs; all of it gone at the end. The
    test runs in a mount namespace of its own (in_own_mount_namespace), so that no mount
    outlives it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="envmap-root-")
        self.root = os.path.join(self.folder, "root")
        self.mounts = []
        # A command started as it is inside the root, from / as a desktop shell starts it.
        self.wrapper = ["chroot", self.root, "/bin/sh", "-c", "cd / && exec $0"]

    def make(self, foreign=()):
        """foreign: architectures that the root's dpkg and apt take besides the machine's own
        (multiarch), so that apt-get installs packages of them with their libraries."""
        architectures = ",".join((native_architecture(),) + tuple(foreign))
        subprocess.run(["mmdebstrap", "--quiet", "--variant=apt",
                        "--architectures=" + architectures, "bookworm", self.root,
                        DEBIAN_MIRROR], check=True, stdin=subprocess.DEVNULL)
        # X clients in the root reach the test's X server through its abstract socket, as
        # the root shares the network namespace.
        for name in ("proc", "dev", "sys"):
            self.bind("/" + name, "/" + name)

    def path(self, inside):
        """Where a file of the root is seen from outside."""
        return self.root + inside

    def share(self, folder):
        """Makes a folder of the test appear in the root where it is outside; gives the
        callable that takes it away again."""
        self.bind(folder, folder)
        return lambda: self.unbind(folder)

    def bind(self, source, inside, read_only=False):
        target = self.root + inside
        os.makedirs(target, exist_ok=True)
        subprocess.run(["mount", "--rbind", source, target], check=True)
        self.mounts.append(target)
        if read_only:
            subprocess.run(["mount", "-o", "remount,bind,ro", target], check=True)

    def unbind(self, inside):
        target = self.root + inside
        subprocess.run(["umount", "--recursive", target], check=True)
        self.mounts.remove(target)

    def run(self, *command, check=True):
        return subprocess.run(["chroot", self.root] + list(command), check=check,
                              env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)

    def start(self, command, log):
        """Starts a command in the root, its output to the file log."""
        return subprocess.Popen(["chroot", self.root] + command,
                                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def copy_in(self, files):
        """Copies files into the root's /tmp; gives their paths there."""
        for name in files:
            shutil.copy(name, self.root + "/tmp")
        return ["/tmp/" + os.path.basename(name) for name in files]

    def remove(self):
        for target in reversed(self.mounts):
            subprocess.run(["umount", "--recursive", target], check=False)
        with open("/proc/self/mounts") as mounts:
            left = [line.split()[1] for line in mounts
                    if line.split()[1].startswith(self.folder + "/")]
        if left:
            # Deleting the tree now would delete what is bound into it.
            raise AssertionError("still mounted, %s left in place: %s" % (self.folder, left))
        shutil.rmtree(self.folder)


def cannot_make_a_root():
    """Why this machine cannot make a Debian root, or None."""
    if os.geteuid() != 0 and not _sudo_refused:
        return "not root"
    if os.geteuid() != 0:
        # Where sudo would not take the test (in_own_mount_namespace).
        artifacts = options().artifacts or "BUILD/tests/e2e/artifacts/TEST"
        build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(artifacts))))
        return ("not root, and sudo asks for a password: run sudo -v, then "
                "ctest --test-dir %s -R '^%s$'" % (build, os.path.basename(artifacts)))
    if shutil.which("mmdebstrap") is None:
        return "no mmdebstrap (tools/install_deps.sh --tests installs it)"
    try:
        urllib.request.urlopen(DEBIAN_MIRROR + "/dists/bookworm/Release", timeout=15).close()
    except OSError as error:
        return "no network to %s (%s)" % (DEBIAN_MIRROR, error)
    return None


# What the script's run as root keeps of the environment that ctest gave it.
KEPT_FOR_ROOT = ("PYTHONDONTWRITEBYTECODE", "E2E_TIME_SCALE", "LANG")


_sudo_refused = False  # sudo would have asked for a password (in_own_mount_namespace)


def in_own_mount_namespace(root_makers=()):
    """Runs this script again in a mount namespace of its own, as root, so that what the root
    tests bind goes with the process, whatever way it ends. A user who may use sudo without
    being asked for a password (or who has just given it) gets root through sudo for a run of
    one of the test classes that root_makers names, which make a root, and gets the artifacts
    back as their own."""
    global _sudo_refused
    atexit.register(give_artifacts_back)
    if os.environ.get("ENVMAP_OWN_MOUNTS") == "1" or shutil.which("unshare") is None:
        return
    command = ["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv
    if os.geteuid() != 0:
        if not any(name in sys.argv[1:] for name in root_makers) or \
                shutil.which("sudo") is None:
            return
        sudo = ["sudo", "--non-interactive", "env"]
        if subprocess.run(sudo + ["true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            _sudo_refused = True
            return
        kept = ["%s=%s" % (name, os.environ[name]) for name in KEPT_FOR_ROOT
                if name in os.environ]
        owner = "ENVMAP_ARTIFACTS_OWNER=%d:%d" % (os.getuid(), os.getgid())
        command = sudo + kept + [owner, "ENVMAP_OWN_MOUNTS=1"] + command
        if options().artifacts:
            # Made here, so that the folders above it stay the user's.
            os.makedirs(options().artifacts, exist_ok=True)
    os.environ["ENVMAP_OWN_MOUNTS"] = "1"
    os.execvp(command[0], command)


def give_artifacts_back():
    """Makes what the run through sudo left in the artifacts folder the user's again."""
    artifacts, owner = options().artifacts, os.environ.get("ENVMAP_ARTIFACTS_OWNER")
    if not artifacts or not owner or os.geteuid() != 0:
        return
    uid, gid = (int(n) for n in owner.split(":"))
    for folder, names, files in os.walk(artifacts):
        for path in [folder] + [os.path.join(folder, name) for name in names + files]:
            os.lchown(path, uid, gid)
