"""Runs the demo programs the way a user does, on X servers of the test's own.

Each test starts its own server (Xvfb for windowed runs, Xorg with the dummy video driver for
full-screen runs) on a display number the server picks itself, starts a program in a folder of
its own, drives it with real key presses through XTEST, reads the screen back and stops
everything it started on every path, timeouts and failures included.

The support is one module per concern; the test scripts take it all from here, as `e`:

  processes         waiting (E2E_TIME_SCALE), stopping a process group, signals as exceptions
  x_servers         XServer, the display mode
  windows_and_keys  the program's windows and boxes, key presses, close, minimise, restore
  screenshots       Image and the tests of its pixels
  pictures          the test pictures in data/ and the colours they show
  programs          a program under test and its watcher's records
  sessions          Session (a test's world), the command line of every test script
"""

# Re-exported for the test scripts, which use them as e.<name>.
from pictures import CEILING, FLOOR, LOAD_ORDER, PICTURE_GREYS, WHITE, make_pictures, write_bmp
from processes import TIME_SCALE, Timeout, stop_process, wait_for
from programs import Program, Watch
from screenshots import Image, is_dark, near, sphere_pixel
from sessions import SKIP, Session, SkipRun, main, options
from windows_and_keys import (TITLE, Window, answer_box, demo_windows, focus, is_viewable,
                              key_held, minimise, request_close, restore,
                              switch_display_mode, tap_key,
                              top_level_windows, wait_for_box, wait_for_demo_window,
                              windows_named)
from x_servers import XServer, display_mode
