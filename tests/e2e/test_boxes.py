"""The German question as the X server shows it, whatever the environment the program was
started in: the whole text under the C locale, and SDL's own box with a zenity on the PATH."""

import os
import stat
import unittest

import support as e
from support import boxes

# Where no locale variable names a UTF-8 locale; empty counts as unset.
UNSET = {"LC_ALL": "", "LC_CTYPE": ""}
NOT_UTF8 = {
    "LANG=C": dict(UNSET, LANG="C"),
    "no locale at all": dict(UNSET, LANG=""),
    "LC_ALL=C": {"LC_ALL": "C"},
}
UTF8 = dict(UNSET, LANG="C.UTF-8")


def still_shot(server, window, tries=20):
    """The window's picture once two shots in a row agree: the box may still be drawing."""
    last = e.Image.grab(server, window)
    for _ in range(tries):
        shot = e.Image.grab(server, window)
        if (shot.width, shot.height, shot.pixels) == (last.width, last.height, last.pixels):
            return shot
        last = shot
    raise AssertionError("the window %s never stood still" % window.id)


def question_shown(test, session, env):
    """Starts the program in env, asks it for full screen; gives it and its question's box."""
    server = session.server
    program = session.start(env=env)
    window = e.wait_for_demo_window(server, program)
    program.wait_frames(3)
    box = boxes.ask_for_full_screen(server, program, window, 1)
    test.assertEqual(program.watch.update().boxes,
                     [(boxes.QUESTION_CAPTION, boxes.QUESTION)])
    return program, box


def write_zenity(folder, log):
    """A zenity that notes each call and answers as a user choosing the first button would."""
    path = os.path.join(folder, "zenity")
    with open(path, "w") as script:
        script.write('#!/bin/sh\necho "$@" >>"%s"\necho Ja\nexit 0\n' % log)
    os.chmod(path, stat.S_IRWXU)


class BoxesTest(unittest.TestCase):
    def question_picture(self, env):
        with e.Session() as session:
            program, box = question_shown(self, session, env)
            shot = still_shot(session.server, box)
            e.answer_box(session.server, box, "Escape", program)
            self.assertEqual(program.wait_exit(), 0)
            return shot

    def test_the_question_draws_the_same_without_a_utf8_locale(self):
        # SDL's X11 box draws in the character set of the environment's locale: under C it
        # stopped at the "ü" of "unterstützt".
        reference = self.question_picture(UTF8)
        for name, env in NOT_UTF8.items():
            with self.subTest(name):
                shot = self.question_picture(env)
                self.assertEqual((shot.width, shot.height), (reference.width, reference.height),
                                 "the box has another size than under C.UTF-8")
                different = sum(1 for i in range(0, len(shot.pixels), 3)
                                if shot.pixels[i:i + 3] != reference.pixels[i:i + 3])
                self.assertEqual(different, 0, "pixels of the box that differ from C.UTF-8's")

    def test_a_zenity_on_the_path_changes_nothing_where_there_is_a_display(self):
        with e.Session() as session:
            tools = os.path.join(session.folder, "tools")
            os.mkdir(tools)
            log = os.path.join(session.folder, "zenity.log")
            write_zenity(tools, log)
            env = {"PATH": tools + os.pathsep + os.environ.get("PATH", "")}
            program, box = question_shown(self, session, env)
            e.answer_box(session.server, box, "Return", program)
            window = e.wait_for_demo_window(session.server, program, size=(640, 480))
            e.request_close(session.server, window)
            self.assertEqual(program.wait_exit(), 0)
            self.assertFalse(os.path.exists(log), "the box was handed to zenity")


if __name__ == "__main__":
    e.main(globals())
