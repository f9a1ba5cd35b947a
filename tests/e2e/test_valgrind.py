"""A program under valgrind's memcheck under Xvfb: a few hundred frames, one F8 switch (answered
Yes), more frames, Escape. No memory that our own code allocated may be definitely lost, and
our code may make no invalid access. E2E_VALGRIND_FRAMES sets the number of frames (200)."""

import os
import shutil
import unittest
import xml.etree.ElementTree as ElementTree

import support as e
from support import boxes

FRAMES = int(os.environ.get("E2E_VALGRIND_FRAMES", "200"))
# A software renderer under memcheck takes one to two seconds a frame and half a minute to
# start or to switch; the timeouts leave room for a slow machine that runs other tests too.
START_SECONDS = 300
SECONDS_PER_FRAME = 5

ACCESS_ERRORS = ("InvalidRead", "InvalidWrite", "InvalidFree", "MismatchedFree",
                 "InvalidJump", "Overlap", "UninitCondition", "UninitValue", "SyscallParam")
OUR_FOLDERS = ("app", "platform", "textures", "scene")


def in_our_folders(frame):
    folder = frame.findtext("dir") or ""
    root = e.options().source_root
    if not root or not folder.startswith(root + os.sep):
        return False
    return os.path.relpath(folder, root).split(os.sep)[0] in OUR_FOLDERS


def is_stand_in(frame):
    """Frames that act for their caller: valgrind's own malloc, new and string functions, the
    C and C++ libraries and the dynamic loader, and library templates compiled into the
    caller."""
    obj = os.path.basename(frame.findtext("obj") or "")
    folder = frame.findtext("dir") or ""
    return (obj.startswith(("vgpreload_", "libstdc++.so", "libc.so", "ld-linux")) or
            folder.startswith("/usr/include"))


def is_ours(error):
    """Our code allocated the block, or made the access, itself. Every stack leads back to
    main, so a library's own allocation below a call of ours is the library's."""
    for frame in error.find("stack").findall("frame"):
        if not is_stand_in(frame):
            return in_our_folders(frame)
    return False


def describe(error):
    lines = [error.findtext("kind") + ": " +
             (error.findtext("xwhat/text") or error.findtext("what") or "")]
    repeats = 0
    for frame in error.find("stack").findall("frame")[:16]:
        where = frame.findtext("file")
        where = "%s:%s" % (where, frame.findtext("line")) if where else \
            os.path.basename(frame.findtext("obj") or "?")
        line = "    %s (%s)" % (frame.findtext("fn") or "?", where)
        if line == lines[-1]:
            repeats += 1  # frames of code without symbols, JIT code among them
            continue
        if repeats:
            lines[-1] += " x%d" % (repeats + 1)
            repeats = 0
        lines.append(line)
    if repeats:
        lines[-1] += " x%d" % (repeats + 1)
    return "\n".join(lines)


def read_report(path):
    """The whole report, as one document: one that ends early lost its leak summary."""
    try:
        report = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        raise AssertionError("valgrind's report %s is not complete: %s" % (path, error))
    states = [status.findtext("state") for status in report.iter("status")]
    if states[-1:] != ["FINISHED"]:
        raise AssertionError("valgrind did not finish its report %s: %s" % (path, states))
    return report


class MemcheckTest(unittest.TestCase):
    def test_frames_and_a_switch_leak_nothing_of_ours(self):
        if shutil.which("valgrind") is None:
            raise e.SkipRun("no valgrind on this machine")
        with e.Session() as session:
            server = session.server
            report_path = os.path.join(session.folder, "memcheck.xml")
            # The message boxes run in a forked child, whose exit would write a second report
            # into the same file; LP_NUM_THREADS=0 lets llvmpipe draw on the program's thread,
            # which valgrind runs faster than a pool of threads taking turns.
            program = session.start(wrapper=[
                "valgrind", "--tool=memcheck", "--leak-check=full",
                "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                "--child-silent-after-fork=yes", "--num-callers=40", "--xml=yes",
                "--xml-file=" + report_path], env={"LP_NUM_THREADS": "0"})
            window = e.wait_for_demo_window(server, program, timeout=START_SECONDS)
            before = FRAMES * 3 // 4
            program.wait_frames(before, timeout=START_SECONDS + SECONDS_PER_FRAME * before)
            box = boxes.ask_for_full_screen(server, program, window, 1, START_SECONDS)
            e.answer_box(server, box, "Return", program, START_SECONDS)
            window = e.wait_for_demo_window(server, program, other_than=window,
                                            timeout=START_SECONDS)
            after = FRAMES - before
            program.wait_frames(after, timeout=START_SECONDS + SECONDS_PER_FRAME * after)
            frames = program.frames()
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(timeout=START_SECONDS), 0)
            report = read_report(report_path)
            if e.options().artifacts:
                shutil.copy(report_path, e.options().artifacts)

        errors = report.findall("error")
        kinds = {}
        for error in errors:
            kinds[error.findtext("kind")] = kinds.get(error.findtext("kind"), 0) + 1
        leaks = [x for x in errors if x.findtext("kind") == "Leak_DefinitelyLost"]
        our_leaks = [x for x in leaks if is_ours(x)]
        our_access = [x for x in errors if x.findtext("kind") in ACCESS_ERRORS and is_ours(x)]
        lost = sum(int(x.findtext("xwhat/leakedbytes") or 0) for x in leaks)
        print("memcheck: %d frames and one switch; error kinds %s; definitely lost %d bytes in "
              "%d records, %d of them allocated by our code; %d access errors in our code" %
              (frames, kinds, lost, len(leaks), len(our_leaks), len(our_access)))
        for leak in leaks:
            print(describe(leak))
        self.assertEqual([describe(x) for x in our_leaks], [])
        self.assertEqual([describe(x) for x in our_access], [])


if __name__ == "__main__":
    e.main(globals())
