"""Started with standard input, output or error closed, as a careless launcher or a shell's
`<&- >&- 2>&-` starts it: each closed stream is /dev/null while the program runs, it draws, and
Escape ends it with 0. Under LIBGL_DEBUG=verbose Mesa writes to standard error at start-up:
with the streams closed that text went into an X connection, and the start-up hung."""

import os
import unittest

import support as e

CASES = [
    ("standard input", (0,)),
    ("standard output", (1,)),
    ("standard error", (2,)),
    ("all three", (0, 1, 2)),
]


def stream_target(pid, stream):
    return os.readlink("/proc/%d/fd/%d" % (pid, stream))


class ClosedStreamsTest(unittest.TestCase):
    def test_each_closed_stream_is_dev_null_and_the_program_runs(self):
        for name, closed in CASES:
            with self.subTest(closed=name), e.Session() as session:
                server = session.server
                program = session.start(env={"LIBGL_DEBUG": "verbose"}, closed=closed)
                window = e.wait_for_demo_window(server, program)
                program.wait_frames(3)
                for stream in closed:
                    self.assertEqual(stream_target(program.pid, stream), "/dev/null",
                                     "stream %d" % stream)
                e.tap_key(server, "Escape", window)
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e.main(globals())
