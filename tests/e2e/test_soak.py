"""A few minutes of a program under Xvfb with an F8 every few seconds, each answered Yes: it
keeps drawing its pictures, and its resident memory stays flat once the first switches have
warmed everything up. E2E_SOAK_SECONDS sets the length (180 by default)."""

import os
import time
import unittest

import support as e
from support import boxes, scene_checks

SECONDS = float(os.environ.get("E2E_SOAK_SECONDS", "180"))
PERIOD = 4.0  # seconds from one switch to the next
MIN_SWITCHES = 30  # however short the run: enough for the second half to tell
# The pictures are 256 x 256, 192 KiB each as the loader hands them over, so that even one of
# them lost at each reload shows, as would a context or a window.
PICTURE_SIZE = 256
LEAK_TO_CATCH_KIB = PICTURE_SIZE * PICTURE_SIZE * 3 // 1024  # one picture a switch
# Allocator and driver caches grow the resident size in steps of about a MiB (1028 KiB seen
# most often), most during the first switches but now and then as late as the 36th of 45, in
# today's build and in older ones alike; so the second half of the run may climb above the
# first half's peak by half of what the leak to catch would add over it (2.1 MiB for the
# second half of a 180 s run, 22 switches), room for a step or two and none for the leak.
# Measured against the peak, not against one reading: the resident size also dips by up to
# 3 MiB for a switch or two when the allocator hands pages back, and a dip at the start of the
# second half would pass for growth. The resident size hides a small leak that fills freed
# holes first; the heap in use does not: at the same point of every switch it grows by a few
# hundred bytes (the GL dispatch library remembers every window it swapped), and a leak adds
# its whole size each time.
ALLOWED_HEAP_KIB_PER_SWITCH = 2


class SoakTest(unittest.TestCase):
    def test_switching_for_minutes_keeps_drawing_and_memory_flat(self):
        with e.Session(picture_size=PICTURE_SIZE) as session:
            server = session.server
            program, window = session.start_drawing()
            started = time.monotonic()
            rss = []  # KiB after each switch, once its window draws
            while time.monotonic() - started < SECONDS or len(rss) < MIN_SWITCHES:
                next_switch = time.monotonic() + PERIOD
                box = boxes.ask_for_full_screen(server, program, window, len(rss) + 1)
                e.answer_box(server, box, "Return", program)
                window = e.wait_for_demo_window(server, program, other_than=window,
                                                size=(640, 480))
                scene_checks.check_textured(self, server, program, window)
                rss.append(program.rss_kib())
                time.sleep(max(0.0, next_switch - time.monotonic()))
            frames = program.frames()
            heap = program.watch.update().heap  # bytes, one figure a context
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

        first_half, last_half = rss[:len(rss) // 2], rss[len(rss) // 2:]
        growth = max(last_half) - max(first_half)
        allowed_growth = LEAK_TO_CATCH_KIB * len(last_half) / 2
        heap_half = heap[len(heap) // 2:]
        heap_per_switch = (heap_half[-1] - heap_half[0]) / 1024 / (len(heap_half) - 1)
        report = ("soak: %d switches in %.0f s, %d frames; resident KiB after each switch: %s; "
                  "after the first: %d KiB, after switch %d: %d KiB, at the end: %d KiB, "
                  "peak of the last %d switches over the peak before %+d KiB (at most %d); heap in use as "
                  "each context was made (KiB): %s, growth over the last %d switches %+.2f KiB "
                  "per switch" %
                  (len(rss), time.monotonic() - started, frames, " ".join(map(str, rss)),
                   rss[0], len(rss) - len(last_half) + 1, last_half[0], rss[-1],
                   len(last_half), growth, allowed_growth, " ".join(str(size // 1024) for size in heap),
                   len(heap_half) - 1, heap_per_switch))
        print(report)
        if e.options().artifacts:
            with open(os.path.join(e.options().artifacts, "soak-rss.txt"), "w") as out:
                out.write(report + "\n")
        self.assertLess(growth, allowed_growth, report)
        self.assertLess(heap_per_switch, ALLOWED_HEAP_KIB_PER_SWITCH, report)


if __name__ == "__main__":
    e.main(globals())
