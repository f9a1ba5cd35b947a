"""The demo installed as a user gets it: with cmake --install into a prefix of any name, and as
the Debian package in a clean Debian 12 root made for the test, where apt-get must find every
library the package needs from its Depends alone. Each menu entry's Exec line, started from
another folder than the pictures', opens the window and draws the scene; Escape ends it with 0;
removing the package leaves none of its files. lintian judges the package."""

import configparser
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import support as e
from support import debian_root, scene_checks

# The info tag that lintian may give, and why it is kept: the seven pictures (4.8 MB) are the
# programs' only data, and an architecture-independent package of them for a package of one
# architecture would bring nothing.
LINTIAN_INFO_KEPT = {"arch-dep-package-has-big-usr-share"}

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


class DebianPackageTest(unittest.TestCase):
    def test_the_package_installs_in_a_clean_root_its_entries_draw_and_removal_is_clean(self):
        reason = debian_root.cannot_make_a_root()
        if reason:
            raise e.SkipRun("cannot make a clean Debian root: " + reason)
        root = debian_root.DebianRoot()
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


if __name__ == "__main__":
    debian_root.in_own_mount_namespace()
    e.main(globals())
