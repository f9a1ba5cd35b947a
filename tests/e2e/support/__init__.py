"""Runs the demo programs the way a user does, on X servers of the test's own.

Each test starts its own server (Xvfb for windowed runs, Xorg with the dummy video driver for
full-screen runs) on a display number that no one else has, starts a program in a folder of
its own, drives it with real key presses through XTEST, reads the screen back and stops
everything it started on every path, timeouts and failures included.

The support is one module per concern; the test scripts take the common names from here, as
`import support as e`, and the checks from their modules (`from support import scene_checks`):

  processes         waiting (E2E_TIME_SCALE), stopping a process group, signals as exceptions
  x_servers         XServer, the display numbers no one else has, the display mode, the dummy
                    driver's desktop and full-screen modes
  wayland           Weston, a Wayland desktop in an Xvfb, and the Xwayland display it serves
  windows_and_keys  the program's windows and boxes, key presses, close, minimise, restore
  screenshots       Image and the tests of its pixels
  pictures          the test pictures in data/, the colours they show, and broken ones
  programs          a program under test and its watcher's records
  boxes             the program's message boxes: captions, texts, answers
  sessions          Session (a test's world), the command line of every test script (options)
  scene_checks      what the picture must show, with the thresholds it is judged by
  both_builds       the cases the Linux build and the Windows build under Wine must pass alike
  frozen_picture    two builds' pictures at the same frozen moment, and how alike they must be
  wine              the Windows build under Wine: World (X server and prefix), WineSession
  debian_root       a clean Debian root made with mmdebstrap, the mount namespace it needs
  arm64             the arm64 package in a multiarch root, its programs under qemu: Arm64Session
"""

# Re-exported for the test scripts, which use them as e.<name>.
from .pictures import CEILING, FLOOR, LOAD_ORDER, PICTURE_GREYS, WHITE, make_pictures, write_bmp
from .processes import (MEASURED_SECONDS, MOST_CPU_SHARE, TIME_SCALE, Timeout, cpu_share,
                        stop_process, wait_for)
from .programs import Program, Watch
from .screenshots import Image, is_dark, near, sphere_pixel
from .sessions import SKIP, Session, SharedWorld, SkipRun, main, options
from .windows_and_keys import (TITLE, Window, answer_box, demo_windows, focus, is_viewable,
                               key_held, minimise, request_close, restore,
                               switch_display_mode, tap_key,
                               top_level_windows, wait_for_box, wait_for_demo_window,
                               windows_named)
from .x_servers import DESKTOP, FULL_SCREEN, XServer, display_mode, start_on_free_display
