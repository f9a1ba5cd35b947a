"""The demo installed as a user gets it: with cmake --install into a prefix of any name, and as
the Debian package in a clean Debian 12 root made for the test, where apt-get must find every
library the package needs from its Depends alone. Each menu entry's Exec line, started from
another folder than the pictures', opens the window and draws the scene; Escape ends it with 0;
removing the package leaves none of its files. lintian judges the package."""

import atexit
import configparser
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request

import support as e
from support import scene_checks

# The info tag that lintian may give, and why it is kept: the seven pictures (4.8 MB) are the
# programs' only data, and an architecture-independent package of them for a package of one
# architecture would bring nothing.
LINTIAN_INFO_KEPT = {"arch-dep-package-has-big-usr-share"}

DEBIAN_MIRROR = "http://deb.debian.org/debian"


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def wm_class(server, window):
    """WM_CLASS's two strings, instance and class, as xprop shows them."""
    text = server.run(["xprop", "-id", window.id, "WM_CLASS"]).stdout.decode()
    return [part.strip().strip('"') for part in text.split("=", 1)[1].split(",")]


def check_entry_draws(test, session, entry_path, wrapper, pictures_at, watcher=None):
    """Starts a menu entry's Exec line through wrapper, in a folder without pictures of its own;
    pictures_at(folder) puts the test pictures where the launcher must find them (and may give
    a callable that takes them away again). The window draws the scene, carries the entry's
    name as its class, and Escape ends it with 0."""
    entry = desktop_entry(entry_path)
    name = os.path.splitext(os.path.basename(entry_path))[0]
    test.assertEqual(entry["Categories"], "Graphics;3DGraphics;")
    test.assertEqual(entry["StartupWMClass"], name)
    pictures = os.path.join(session.folder, "pictures")
    os.rename(os.path.join(session.folder, "data"), pictures)
    take_away = pictures_at(pictures)
    try:
        program = e.Program(session.server, entry["Exec"], session.folder,
                            watcher or e.options().watcher, wrapper)
        session.programs.append(program)
        session.stack.callback(program.stop)
        program.start()
        window = e.wait_for_demo_window(session.server, program)
        test.assertEqual(wm_class(session.server, window), [name, name],
                         "the window would not be put under its menu entry")
        scene_checks.check_scene(test, session.server, program, window,
                                 name == "envmap_faces")
        test.assertEqual(program.watch.update().boxes, [])
        with e.key_held(session.server, "Escape", window):
            test.assertEqual(program.wait_exit(), 0)
    finally:
        if take_away:
            take_away()


class CmakeInstallTest(unittest.TestCase):
    def test_a_launcher_in_a_prefix_with_a_space_runs_the_demo_from_another_folder(self):
        with tempfile.TemporaryDirectory(prefix="envmap install ") as prefix:
            subprocess.run(["cmake", "--install", e.options().build, "--prefix", prefix],
                           check=True,
                           stdout=subprocess.DEVNULL)
            data = os.path.join(prefix, "share", "envmap", "data")
            for picture in e.LOAD_ORDER:
                source_picture = os.path.join(e.options().source_root, "data", picture)
                with open(source_picture, "rb") as source, \
                        open(os.path.join(data, picture), "rb") as installed:
                    self.assertEqual(installed.read(), source.read(), picture)

            for program in e.options().programs:
                entry = os.path.join(prefix, "share", "applications", program + ".desktop")
                result = subprocess.run(["desktop-file-validate", entry], stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
                self.assertEqual((result.returncode, result.stdout.decode()), (0, ""), entry)
                self.assertTrue(os.path.exists(os.path.join(
                    prefix, "share", "man", "man6", program + ".6.gz")), program)
            icon = desktop_entry(entry)["Icon"]
            for size in e.options().icon_sizes:
                self.assertTrue(os.path.isfile(os.path.join(
                    prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                    icon + ".png")), size)

            def test_pictures_in(folder):
                shutil.rmtree(data)
                shutil.copytree(folder, data)
                return None

            for program in e.options().programs:
                with self.subTest(program), e.Session() as session:
                    launcher = os.path.join(prefix, "bin", program)
                    # The entry's Exec names the launcher as PATH finds it.
                    path = os.path.dirname(launcher) + os.pathsep + os.environ["PATH"]
                    wrapper = ["env", "PATH=" + path]
                    check_entry_draws(self, session,
                                      os.path.join(prefix, "share", "applications",
                                                   program + ".desktop"),
                                      wrapper, test_pictures_in)


class DebianRoot:
    """A clean Debian 12 root in a temporary folder of its own, made with mmdebstrap, with
    /proc, /dev and /sys bound into it while the test runs; all of it gone at the end. The
    test runs in a mount namespace of its own (main), so that no mount outlives it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="envmap-root-")
        self.root = os.path.join(self.folder, "root")
        self.mounts = []

    def make(self):
        subprocess.run(["mmdebstrap", "--quiet", "--variant=apt", "bookworm", self.root,
                        DEBIAN_MIRROR], check=True, stdin=subprocess.DEVNULL)
        # X clients in the root reach the test's X server through its abstract socket, as
        # the root shares the network namespace.
        for name in ("proc", "dev", "sys"):
            self.bind("/" + name, "/" + name)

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
    if os.geteuid() != 0:
        # Only where sudo would not take the test (as_root_in_own_mount_namespace).
        artifacts = e.options().artifacts or "BUILD/tests/e2e/artifacts/TEST"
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


class DebianPackageTest(unittest.TestCase):
    def test_the_package_installs_in_a_clean_root_its_entries_draw_and_removal_is_clean(self):
        reason = cannot_make_a_root()
        if reason:
            raise e.SkipRun("cannot make a clean Debian root: " + reason)
        root = DebianRoot()
        try:
            root.make()
            self.installs_draws_and_goes(root)
        finally:
            root.remove()

    def installs_draws_and_goes(self, root):
        shutil.copy(e.options().deb, os.path.join(root.root, "tmp"))
        deb = "/tmp/" + os.path.basename(e.options().deb)
        for command in (["apt-get", "update"], ["apt-get", "install", "--yes", deb]):
            result = root.run(*command, check=False)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        files = root.run("dpkg-query", "--listfiles", "envmap").stdout.decode().split("\n")
        files = [f for f in files if f.startswith("/")]
        for picture in e.LOAD_ORDER:
            with open(os.path.join(e.options().source_root, "data", picture), "rb") as source, \
                    open(root.root + "/usr/share/envmap/data/" + picture, "rb") as installed:
                self.assertEqual(installed.read(), source.read(), picture)

        entries = sorted(glob.glob(root.root + "/usr/share/applications/envmap_*.desktop"))
        self.assertEqual([os.path.basename(p) for p in entries],
                         sorted(p + ".desktop" for p in e.options().programs))
        for entry in entries:
            name = os.path.basename(entry)
            with self.subTest(name), e.Session() as session:
                # The session's folder with its watcher appears in the root where it is
                # outside, and the test pictures lie over the installed ones for the run.
                # Exec is started from / as a desktop shell starts it.
                watcher = shutil.copy(e.options().watcher, session.folder)
                root.bind(session.folder, session.folder)
                session.stack.callback(root.unbind, session.folder)
                pictures = "/usr/share/envmap/data"

                def over_the_installed(folder):
                    root.bind(folder, pictures, read_only=True)
                    return lambda: root.unbind(pictures)

                check_entry_draws(self, session, entry,
                                  ["chroot", root.root, "/bin/sh", "-c", "cd / && exec $0"],
                                  over_the_installed, watcher)
            icon = desktop_entry(entry)["Icon"]
            for size in e.options().icon_sizes:
                self.assertTrue(os.path.isfile(
                    "%s/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (root.root, size, size,
                                                                      icon)))

        result = root.run("apt-get", "remove", "--yes", "envmap", check=False)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        # With no configuration files to keep, dpkg forgets the package altogether.
        status = root.run("dpkg-query", "--show", "--showformat=${db:Status-Status}", "envmap",
                          check=False).stdout.decode()
        self.assertTrue(status == "not-installed" or "no packages found" in status, status)
        left = [f for f in files if os.path.lexists(root.root + f) and
                not (os.path.isdir(root.root + f) and os.listdir(root.root + f))]
        self.assertEqual(left, [], "files of the package left after apt-get remove")


class LintianTest(unittest.TestCase):
    def test_lintian_finds_no_error_and_no_warning(self):
        result = subprocess.run(["lintian", "--display-info", "--pedantic", e.options().deb],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        tags = [line for line in result.stdout.decode(errors="replace").splitlines()
                if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
        unexpected = [t for t in tags if not (t.startswith("I:") and
                                             t.split()[2] in LINTIAN_INFO_KEPT)]
        self.assertEqual(unexpected, [])
        self.assertIn(result.returncode, (0, 1), result.stdout.decode(errors="replace"))


# What the script's run as root keeps of the environment that ctest gave it.
KEPT_FOR_ROOT = ("PYTHONDONTWRITEBYTECODE", "E2E_TIME_SCALE", "LANG")


def as_root_in_own_mount_namespace():
    """Runs this script again in a mount namespace of its own, as root, so that what the root
    test binds goes with the process, whatever way it ends. A user who may use sudo without
    being asked for a password (or who has just given it) gets root through sudo for the test
    that makes a root, and gets its artifacts back as their own."""
    if os.environ.get("ENVMAP_OWN_MOUNTS") == "1" or shutil.which("unshare") is None:
        return
    command = ["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv
    if os.geteuid() != 0:
        if DebianPackageTest.__name__ not in sys.argv[1:] or shutil.which("sudo") is None:
            return
        sudo = ["sudo", "--non-interactive", "env"]
        if subprocess.run(sudo + ["true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            return
        kept = ["%s=%s" % (name, os.environ[name]) for name in KEPT_FOR_ROOT
                if name in os.environ]
        owner = "ENVMAP_ARTIFACTS_OWNER=%d:%d" % (os.getuid(), os.getgid())
        command = sudo + kept + [owner, "ENVMAP_OWN_MOUNTS=1"] + command
        if e.options().artifacts:
            # Made here, so that the folders above it stay the user's.
            os.makedirs(e.options().artifacts, exist_ok=True)
    os.environ["ENVMAP_OWN_MOUNTS"] = "1"
    os.execvp(command[0], command)


def give_artifacts_back():
    """Makes what the run through sudo left in the artifacts folder the user's again."""
    artifacts, owner = e.options().artifacts, os.environ.get("ENVMAP_ARTIFACTS_OWNER")
    if not artifacts or not owner:
        return
    uid, gid = (int(n) for n in owner.split(":"))
    for folder, names, files in os.walk(artifacts):
        for path in [folder] + [os.path.join(folder, name) for name in names + files]:
            os.lchown(path, uid, gid)


if __name__ == "__main__":
    as_root_in_own_mount_namespace()
    atexit.register(give_artifacts_back)
    e.main(globals())
