"""The demo installed as a user gets it: with cmake --install into a prefix of any name, and as
the Debian packages (envmap, the programs, and envmap-data, the pictures) in a clean Debian 12
root made for the test, where apt-get must find every library the packages need from their
Depends alone. Each menu entry's Exec line, started from another folder than the pictures',
opens the window and draws the scene; Escape ends it with 0; removing the packages leaves none
of their files. lintian judges the source package and both binary packages; the packages'
autopkgtest (debian/tests/) runs in a clean root of its own, where this script, as
InstalledPackageTest, checks the packages installed on the system it runs on."""

import configparser
import datetime
import email.utils
import filecmp
import glob
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

import support as e
from support import debian_root, scene_checks


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def check_entry_texts(test, path):
    """A menu entry is valid, with an English comment by default and the German one for
    German desktops, a generic name and keywords."""
    result = subprocess.run(["desktop-file-validate", path], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    test.assertEqual((result.returncode, result.stdout.decode()), (0, ""), path)
    entry = desktop_entry(path)
    test.assertNotEqual(entry["Comment"], entry["Comment[de]"], path)
    for key in ("GenericName", "Keywords", "Keywords[de]"):
        test.assertTrue(entry.get(key), "%s: no %s" % (path, key))


def newest_changelog_date():
    """The date of debian/changelog's newest entry, as dpkg-buildpackage takes it for
    SOURCE_DATE_EPOCH: the first trailer line's, in UTC."""
    with open(os.path.join(e.options().source_root, "debian", "changelog"),
              encoding="utf-8") as changelog:
        trailer = next(line for line in changelog if line.startswith(" -- "))
    when = email.utils.parsedate_to_datetime(trailer.split(">", 1)[1].strip())
    return when.astimezone(datetime.timezone.utc).strftime("%Y-%m-%d")


def check_manual_page(test, text, prefix):
    """The manual page carries debian/changelog's date, and its FILES section names the
    folders under the prefix that it was installed in."""
    test.assertIn('.TH ENVMAP 6 "%s" ' % newest_changelog_date(), text)
    files = text.split(".SH FILES", 1)[1].split(".SH ", 1)[0]
    named = [line.split(None, 1)[1].strip('"') for line in files.splitlines()
             if line.startswith(".I ")]
    test.assertEqual(named, [os.path.join(prefix, "share", "envmap", "data"),
                             os.path.join(prefix, "libexec", "envmap"),
                             os.path.join(prefix, "share", "doc", "envmap")])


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
                check_entry_texts(self, entry)
                with open(os.path.join(prefix, "share", "man", "man6", program + ".6"),
                          encoding="utf-8") as page:
                    check_manual_page(self, page.read(), prefix)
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


class ThisSystem:
    """The system the test runs on, as a DebianRoot is seen: the testbed of the packages'
    autopkgtest, where the packages are installed. What is bound goes with the test's mount
    namespace (debian_root.in_own_mount_namespace)."""

    wrapper = ["/bin/sh", "-c", "cd / && exec $0"]

    @staticmethod
    def path(inside):
        return inside

    @staticmethod
    def share(folder):
        return lambda: None

    @staticmethod
    def bind(source, inside, read_only=False):
        subprocess.run(["mount", "--bind"] + (["-o", "ro"] if read_only else []) +
                       [source, inside], check=True)

    @staticmethod
    def unbind(inside):
        subprocess.run(["umount", inside], check=True)


def with_a_root(test, check):
    """Runs check(root) in a clean Debian root made for it, or skips where none can be made."""
    reason = debian_root.cannot_make_a_root()
    if reason:
        raise e.SkipRun("cannot make a clean Debian root: " + reason)
    root = debian_root.DebianRoot()
    try:
        root.make()
        check(root)
    finally:
        root.remove()


def check_packages_installed(test, system, programs):
    """On a system (a DebianRoot or ThisSystem) where the packages are installed: the pictures
    are the project's, each program has its manual page, the menu entries are the programs',
    each draws the scene from its Exec line and ends with 0 on Escape, with the test pictures
    bound over the installed ones, and each entry's icon is there in every size."""
    pictures = "/usr/share/envmap/data"
    for picture in e.LOAD_ORDER:
        with open(os.path.join(e.options().source_root, "data", picture), "rb") as source, \
                open(system.path(pictures + "/" + picture), "rb") as installed:
            test.assertEqual(installed.read(), source.read(), picture)

    entries = sorted(glob.glob(system.path("/usr/share/applications/envmap_*.desktop")))
    test.assertEqual([os.path.basename(p) for p in entries],
                     sorted(p + ".desktop" for p in programs))
    for program in programs:
        with gzip.open(system.path("/usr/share/man/man6/%s.6.gz" % program), "rt",
                       encoding="utf-8") as page:
            check_manual_page(test, page.read(), "/usr")
    for entry in entries:
        check_entry_texts(test, entry)
        name = os.path.basename(entry)
        with test.subTest(name), e.Session() as session:
            # The session's folder with its watcher is where the programs see it.
            watcher = shutil.copy(e.options().watcher, session.folder)
            session.stack.callback(system.share(session.folder))

            def over_the_installed(folder):
                system.bind(folder, pictures, read_only=True)
                return lambda: system.unbind(pictures)

            check_entry_draws(test, session, entry, system.wrapper, over_the_installed,
                              watcher)
        icon = desktop_entry(entry)["Icon"]
        for size in e.options().icon_sizes:
            test.assertTrue(os.path.isfile(system.path(
                "/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, icon))), size)


def package_name(deb):
    return os.path.basename(deb).split("_")[0]


def debs():
    return [f for f in e.options().package if f.endswith(".deb")]


class DebianPackageTest(unittest.TestCase):
    def test_the_packages_install_in_a_clean_root_their_entries_draw_and_removal_is_clean(self):
        with_a_root(self, self.installs_draws_and_goes)

    def installs_draws_and_goes(self, root):
        inside = root.copy_in(debs())
        for command in (["apt-get", "update"], ["apt-get", "install", "--yes"] + inside):
            result = root.run(*command, check=False)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        names = [package_name(deb) for deb in debs()]
        files = root.run("dpkg-query", "--listfiles", *names).stdout.decode().split("\n")
        files = [f for f in files if f.startswith("/")]
        check_packages_installed(self, root, e.options().programs)

        # The programs go first: the pictures stay for as long as a program needs them.
        for name in sorted(names, key=lambda n: n != "envmap"):
            result = root.run("apt-get", "remove", "--yes", name, check=False)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
            # With no configuration files to keep, dpkg forgets the package altogether.
            status = root.run("dpkg-query", "--show", "--showformat=${db:Status-Status}", name,
                              check=False).stdout.decode()
            self.assertTrue(status == "not-installed" or "no packages found" in status, status)
        left = [f for f in files if os.path.lexists(root.root + f) and
                not (os.path.isdir(root.root + f) and os.listdir(root.root + f))]
        self.assertEqual(left, [], "files of the packages left after apt-get remove")


class InstalledPackageTest(unittest.TestCase):
    """The autopkgtest (debian/tests/control): on the system this runs on, where the packages
    are installed."""

    def test_the_installed_entries_draw(self):
        listed = subprocess.run(["dpkg-query", "--listfiles", "envmap"], check=True,
                                stdout=subprocess.PIPE).stdout.decode().split("\n")
        programs = [os.path.basename(f)[:-len(".desktop")] for f in listed
                    if f.startswith("/usr/share/applications/") and f.endswith(".desktop")]
        self.assertTrue(programs, "no menu entry in the package envmap")
        check_packages_installed(self, ThisSystem(), programs)


class LintianTest(unittest.TestCase):
    def test_lintian_finds_no_tag_in_the_source_package_and_the_binary_packages(self):
        result = subprocess.run(["lintian", "--display-info", "--pedantic"] +
                                e.options().package,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        tags = [line for line in result.stdout.decode(errors="replace").splitlines()
                if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
        self.assertEqual(tags, [])
        self.assertIn(result.returncode, (0, 1), result.stdout.decode(errors="replace"))


class AutopkgtestTest(unittest.TestCase):
    """The packages' own test (debian/tests/control), run by autopkgtest in a clean root with
    the chroot runner, from this machine: the null runner would need autopkgtest installed in
    the root and run from there. The root is made for the test and thrown away after it, so
    the runner's lack of a reset does not matter; autopkgtest installs the packages and what
    the test needs in it as on any testbed."""

    def test_the_autopkgtest_passes_in_a_clean_root(self):
        if shutil.which("autopkgtest") is None:
            raise e.SkipRun("no autopkgtest (tools/install_deps.sh --tests installs it)")
        with_a_root(self, self.passes)

    def passes(self, root):
        result = root.run("apt-get", "update", check=False)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        result = subprocess.run(["autopkgtest"] + e.options().package +
                                ["--", "chroot", root.root],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        self.assertEqual(result.returncode, 0,
                         result.stdout[-20000:].decode(errors="replace"))


def source_package_files(dsc):
    """The .dsc and the files it names (its Files: field), which lie beside it."""
    files, listing = [dsc], False
    with open(dsc, encoding="utf-8") as text:
        for line in text:
            if not line.startswith(" "):
                listing = line.startswith("Files:")
            elif listing:
                files.append(os.path.join(os.path.dirname(dsc), line.split()[2]))
    return files


# The two builds of ReproducibleTest: where each builds and what differs between them besides.
# The second runs a year and a month later by its clock (faketime), in another time zone
# (POSIX form, as the root has no zone files), locale and umask, with another number of jobs
# (three in all: the test's PROCESSORS in tests/e2e/CMakeLists.txt).
BUILDS = (
    {"folder": "/build/first", "clock": None,
     "env": {"TZ": "UTC0", "LC_ALL": "C.UTF-8", "DEB_BUILD_OPTIONS": "parallel=2"},
     "umask": "022"},
    {"folder": "/var/tmp/a/second/build/somewhere/else", "clock": "+400d",
     "env": {"TZ": "XXX-14", "LC_ALL": "C", "DEB_BUILD_OPTIONS": "parallel=1"},
     "umask": "002"},
)


class ReproducibleTest(unittest.TestCase):
    """dpkg-buildpackage -us -uc in a clean root, from the source package, twice at once in
    two folders (BUILDS): each gives both binary packages, and every .deb of one build is byte
    for byte the one of the other, so debian/changelog's date is the only clock and no build
    path is kept."""

    def test_two_builds_in_a_clean_root_give_the_same_packages(self):
        with_a_root(self, self.builds_twice)

    def builds_twice(self, root):
        dsc = [f for f in e.options().package if f.endswith(".dsc")][0]
        inside = root.copy_in(source_package_files(dsc))
        for command in (["apt-get", "update"],
                        ["apt-get", "install", "--yes", "--no-install-recommends",
                         "build-essential", "faketime"],
                        ["apt-get", "build-dep", "--yes", inside[0]]):
            result = root.run(*command, check=False)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        version = os.path.basename(dsc)[:-len(".dsc")].split("_")[1]
        builds = []
        for build in BUILDS:
            source = "%s/envmap-%s" % (build["folder"], version)
            root.run("mkdir", "-p", build["folder"])
            result = root.run("dpkg-source", "-x", inside[0], source, check=False)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
            script = "umask %s && cd %s && exec %s dpkg-buildpackage -us -uc" % (
                build["umask"], source, "faketime -f %s" % build["clock"] if build["clock"]
                else "")
            log = open(os.path.join(root.folder, "build-%d.log" % len(builds)), "w+b")
            builds.append((root.start(["env"] + ["%s=%s" % kv for kv in build["env"].items()] +
                                      ["sh", "-c", script], log), log))
        for process, log in builds:
            process.wait()
            log.seek(0)
            self.assertEqual(process.returncode, 0, log.read()[-20000:].decode(errors="replace"))
            log.close()

        made = [sorted(os.path.basename(f)
                       for f in glob.glob(root.path(build["folder"] + "/*.deb")))
                for build in BUILDS]
        self.assertEqual(made[0], made[1])
        self.assertEqual(sorted(package_name(f) for f in made[0] if "-dbgsym_" not in f),
                         ["envmap", "envmap-data"])
        differ = [name for name in made[0]
                  if not filecmp.cmp(*(root.path(b["folder"] + "/" + name) for b in BUILDS),
                                     shallow=False)]
        self.assertEqual(differ, [], "\n".join(self.differences(root, name) for name in differ))

    @staticmethod
    def differences(root, name):
        """diffoscope's account of how the two builds of a package differ, where it is here."""
        if shutil.which("diffoscope") is None:
            return name + " differs (diffoscope, not installed here, would say how)"
        result = subprocess.run(["diffoscope", "--text", "-"] +
                                [root.path(b["folder"] + "/" + name) for b in BUILDS],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return result.stdout.decode(errors="replace")[:20000]


# The tests that make a Debian root (with_a_root), which takes root.
ROOT_MAKERS = (DebianPackageTest, AutopkgtestTest, ReproducibleTest)

if __name__ == "__main__":
    debian_root.in_own_mount_namespace([test.__name__ for test in ROOT_MAKERS])
    e.main(globals())
