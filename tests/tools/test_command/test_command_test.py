"""The test command (tools/test.sh) and its closing lines (tools/test_summary.py): every part runs
whatever became of the ones before it, each part's output goes to its log and the terminal gets
one line per part, and the end shows how each failed test ended, says why tests were skipped,
names what failed and fails with it.

    test_command_test.py SOURCE_ROOT

The summary reads the JUnit files in fixtures/. The command itself runs in a dry run: copied into
a folder of its own with stand-ins for the programs it calls (the package installer, the Windows
build, the Debian packages, the arm64 package, the fuzz run, cmake, ctest and xvfb-run), which
record that they ran and write a line of output each."""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
ROOT = None  # the project's source folder, from the command line


def fixture(name):
    return os.path.join(FIXTURES, name)


def summary(*args):
    return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "test_summary.py")] +
                          list(args), capture_output=True, text=True)


class SummaryTest(unittest.TestCase):
    def test_runs_that_passed_give_their_totals_and_0(self):
        result = summary(fixture("passed.xml"))
        self.assertEqual(result.stdout, "tests: 2 passed, 0 skipped, 0 failed\n")
        self.assertEqual(result.returncode, 0)

    def test_names_each_failed_test_with_its_run_and_a_test_not_run_is_failed(self):
        result = summary(fixture("passed.xml"), fixture("mixed.xml"))
        lines = result.stdout.splitlines()
        self.assertEqual(lines[lines.index("tests: 3 passed, 3 skipped, 2 failed"):], [
            "tests: 3 passed, 3 skipped, 2 failed",
            "skipped, not failed: 1 as no BMP Suite beside the project; "
            "1 as no xorg on this machine; 1 as cannot make a clean Debian root: no mmdebstrap",
            "failed test (mixed): scene.64.FrameTest.DrawsTheFloor",
            "failed test (mixed): e2e.windows.envmap_64 (not run: Unable to find executable)",
        ])
        self.assertEqual(result.returncode, 1)

    def test_a_failed_test_shows_the_end_of_its_output_before_the_totals(self):
        result = summary(fixture("failed_long.xml"))
        lines = result.stdout.splitlines()
        heading = "--- failed test (failed_long): e2e.window.envmap_64, the end of its output:"
        tail = ["    step %d of the test" % n for n in range(12, 31)]
        self.assertEqual(lines[:21], [heading] + tail +
                         ["    AssertionError: the window did not come"])
        self.assertEqual(lines[21], "tests: 0 passed, 0 skipped, 1 failed")
        self.assertNotIn("step 11 of", result.stdout)

    def test_a_run_without_tests_fails(self):
        result = summary(fixture("passed.xml"), fixture("empty.xml"))
        self.assertIn("no test ran in %s" % fixture("empty.xml"), result.stdout)
        self.assertEqual(result.returncode, 1)

    def test_a_failed_part_fails_with_its_name_and_status(self):
        with tempfile.NamedTemporaryFile("w", suffix=".parts") as parts:
            parts.write("0\tnormal build\n2\tWindows build\n0\tfuzzing the image loader\n")
            parts.flush()
            result = summary("--parts", parts.name, fixture("passed.xml"))
        self.assertEqual(result.stdout.splitlines(), [
            "tests: 2 passed, 0 skipped, 0 failed",
            "failed part: Windows build (exit status 2)",
        ])
        self.assertEqual(result.returncode, 1)

    def test_a_failed_part_shows_the_end_of_its_log_unless_its_failed_tests_do(self):
        with tempfile.TemporaryDirectory() as folder:
            build_log = os.path.join(folder, "windows-build.log")
            with open(build_log, "w") as log:
                log.write("".join("compiling file %d\n" % n for n in range(1, 31)) +
                          "error: no compiler\n")
            tests_log = os.path.join(folder, "tests.log")
            with open(tests_log, "w") as log:
                log.write("The following tests FAILED\n")
            parts = os.path.join(folder, "parts")
            with open(parts, "w") as lines:
                lines.write("2\tWindows build\t%s\t\n" % build_log)
                lines.write("8\ttests (normal build)\t%s\t%s\n" %
                            (tests_log, fixture("failed_long.xml")))
            result = summary("--parts", parts, fixture("failed_long.xml"))
        lines = result.stdout.splitlines()
        heading = "--- failed part: Windows build, the end of its log (%s):" % build_log
        self.assertIn(heading, lines)
        start = lines.index(heading)
        self.assertEqual(lines[start + 1:start + 21],
                         ["    compiling file %d" % n for n in range(12, 31)] +
                         ["    error: no compiler"])
        self.assertNotIn("The following tests FAILED", result.stdout)
        self.assertEqual(lines[-2:], [
            "failed part: Windows build (exit status 2, log: %s)" % build_log,
            "failed part: tests (normal build) (exit status 8, log: %s)" % tests_log,
        ])


# Stand-ins for what tools/test.sh calls. Each writes its name and arguments to $DRY_LOG and a
# line of output (NOISE) to its standard output and error; ctest copies $DRY_JUNIT to the file
# of --output-junit and ends with $DRY_CTEST_STATUS.
NOISE = "output of the stand-in for %s"
STAND_INS = {
    "tools/install_deps.sh": 'echo "install_deps $*" >>"$DRY_LOG"; exit "${DRY_INSTALL_STATUS:-0}"',
    "tools/build_windows.sh": 'echo "build_windows" >>"$DRY_LOG"; exit "${DRY_WINDOWS_STATUS:-0}"',
    "tools/package_deb.sh": 'echo "package_deb" >>"$DRY_LOG"',
    "tools/build_arm64.sh": 'echo "build_arm64" >>"$DRY_LOG"; echo "arm64 output"; '
                            'exit "${DRY_ARM64_STATUS:-0}"',
    "tests/fuzz/run_fuzz.sh": 'echo "run_fuzz" >>"$DRY_LOG"',
    "bin/cmake": 'echo "cmake $*" >>"$DRY_LOG"',
    "bin/ctest": textwrap.dedent("""\
        echo "ctest $*" >>"$DRY_LOG"
        while [ $# -gt 0 ]; do
            if [ "$1" = --output-junit ]; then cp "$DRY_JUNIT" "$2"; fi
            shift
        done
        exit "${DRY_CTEST_STATUS:-0}"
        """),
    # xvfb-run -a -s ARGUMENTS command...
    "bin/xvfb-run": 'shift 3; exec "$@"',
}


class DryRunTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="test-command-")
        self.addCleanup(shutil.rmtree, self.root, True)
        for name in ("tools/test.sh", "tools/test_summary.py"):
            os.makedirs(os.path.join(self.root, os.path.dirname(name)), exist_ok=True)
            shutil.copy(os.path.join(ROOT, name), os.path.join(self.root, name))
        for name, body in STAND_INS.items():
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            noise = NOISE % os.path.basename(name)
            with open(path, "w") as script:
                script.write("#!/bin/sh\necho '%s'\necho '%s' >&2\n%s\n" % (noise, noise, body))
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.log = os.path.join(self.root, "dry.log")

    def run_command(self, **env):
        environment = dict(os.environ, DRY_LOG=self.log, DRY_JUNIT=fixture("passed.xml"),
                           ENVMAP_JOBS="1",
                           PATH=os.path.join(self.root, "bin") + os.pathsep + os.environ["PATH"])
        environment.update(env)
        result = subprocess.run(["bash", os.path.join(self.root, "tools/test.sh")],
                                env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=60)
        with open(self.log) as log:
            calls = [line.split()[0] for line in log]
        return result, calls

    def read_log(self, name):
        with open(os.path.join(self.root, "build", "test-logs", name)) as log:
            return log.read()

    def test_every_part_runs_and_passes_one_line_each_with_its_log(self):
        result, calls = self.run_command()
        # The arm64 package is built beside the normal and sanitizer builds: after the source
        # package it is built from, before the tests that run it.
        self.assertEqual([call for call in calls if call != "build_arm64"],
                         ["install_deps", "build_windows", "package_deb", "cmake", "cmake",
                          "cmake", "cmake", "ctest", "ctest", "run_fuzz"])
        self.assertEqual(calls.count("build_arm64"), 1, calls)
        self.assertLess(calls.index("package_deb"), calls.index("build_arm64"))
        self.assertLess(calls.index("build_arm64"), calls.index("ctest"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = result.stdout.splitlines()
        part_line = re.compile(
            r"^== (.*): passed in \d+ s \(log: (build/test-logs/[a-z0-9-]+\.log)\)$")
        parts = [part_line.match(line) for line in lines[:9]]
        self.assertTrue(all(parts), lines)
        self.assertEqual([match.group(1) for match in parts], [
            "packages", "Windows build", "Debian package", "normal build", "sanitizer build",
            "arm64 package", "tests (normal build)",
            "tests (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)",
            "fuzzing the image loader"])
        self.assertRegex(lines[9], r"^== the test command took \d+ s$")
        self.assertEqual(lines[10:], ["tests: 4 passed, 0 skipped, 0 failed"])
        self.assertEqual(result.stderr, "")
        logs = {match.group(1): match.group(2) for match in parts}
        for part, stand_in in (("packages", "install_deps.sh"),
                               ("Windows build", "build_windows.sh"),
                               ("arm64 package", "build_arm64.sh"),
                               ("tests (normal build)", "ctest"),
                               ("fuzzing the image loader", "run_fuzz.sh")):
            log = self.read_log(os.path.basename(logs[part]))
            self.assertEqual(log.count(NOISE % stand_in), 2, part)

    def test_the_arm64_part_gives_its_line_before_the_tests_and_fails_with_its_name(self):
        result, calls = self.run_command(DRY_ARM64_STATUS="4")
        self.assertEqual(calls[-3:], ["ctest", "ctest", "run_fuzz"], "parts after it did not run")
        lines = result.stdout.splitlines()
        starts = [line.split(":")[0] for line in lines]
        self.assertLess(starts.index("== arm64 package"), starts.index("== tests (normal build)"))
        self.assertRegex(lines[starts.index("== arm64 package")],
                         r"^== arm64 package: FAILED, exit status 4 in \d+ s ")
        self.assertIn("    arm64 output", lines)  # the end of its log
        self.assertNotEqual(result.returncode, 0)
        log = os.path.join(self.root, "build", "test-logs", "arm64-package.log")
        self.assertIn("failed part: arm64 package (exit status 4, log: %s)" % log, lines)

    def test_a_failing_part_lets_the_others_run_and_fails_the_command_with_its_name(self):
        result, calls = self.run_command(DRY_WINDOWS_STATUS="3")
        self.assertEqual(calls[-3:], ["ctest", "ctest", "run_fuzz"], "parts after it did not run")
        self.assertNotEqual(result.returncode, 0)
        lines = result.stdout.splitlines()
        self.assertRegex(lines[1], r"^== Windows build: FAILED, exit status 3 in \d+ s "
                                   r"\(log: build/test-logs/windows-build\.log\)$")
        log = os.path.join(self.root, "build", "test-logs", "windows-build.log")
        self.assertIn("--- failed part: Windows build, the end of its log (%s):" % log, lines)
        self.assertIn("    " + NOISE % "build_windows.sh", lines)
        self.assertIn("tests: 4 passed, 0 skipped, 0 failed", lines)
        self.assertIn("failed part: Windows build (exit status 3, log: %s)" % log, lines)

    def test_without_the_packages_nothing_else_runs(self):
        result, calls = self.run_command(DRY_INSTALL_STATUS="100")
        self.assertEqual(calls, ["install_deps"])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("    " + NOISE % "install_deps.sh", result.stdout.splitlines())

    def test_failed_tests_are_named_at_the_end_and_fail_the_command(self):
        result, calls = self.run_command(DRY_JUNIT=fixture("mixed.xml"), DRY_CTEST_STATUS="8")
        self.assertEqual(calls[-1], "run_fuzz")
        self.assertNotEqual(result.returncode, 0)
        lines = result.stdout.splitlines()
        self.assertIn("failed test (normal): scene.64.FrameTest.DrawsTheFloor", lines)
        self.assertIn("failed test (sanitize): scene.64.FrameTest.DrawsTheFloor", lines)
        self.assertIn("--- failed test (normal): scene.64.FrameTest.DrawsTheFloor, the end of its "
                      "output:", lines)
        self.assertIn("    frame_test.cpp:10: Failure", lines)
        # The tests' failures say it all: the end of ctest's log would only repeat them.
        self.assertNotIn("--- failed part: tests (normal build)", result.stdout)

    def test_a_run_that_finds_no_test_fails_the_command(self):
        result, _ = self.run_command(DRY_JUNIT=fixture("empty.xml"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no test ran in", result.stdout)


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
