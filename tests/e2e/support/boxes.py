"""The program's message boxes as the tests expect them (captions and texts, the system's own),
the answers the watcher records, and the boxes a test waits for and answers."""

from .windows_and_keys import answer_box, key_held, wait_for_box, wait_for_demo_window, \
    windows_named

# MessageBoxA's answers, as the watcher records them.
IDOK, IDYES, IDNO = 1, 6, 7

# F8 where the display offers no 640x480: the question whether to go on in a window.
QUESTION_CAPTION = "Kavrion: OpenGL"
QUESTION = "Vollbild Modus wird nicht unterstützt. Weiter im Fenster ?"

# A start-up that cannot go on: its one box, then the end.
ERROR_CAPTION = "Kavrion: Error"
NO_WINDOW = "Fenster konnte nicht erzeugt werden"
NO_PIXEL_FORMAT = "Es wurde kein passendes Pixelformat gefunden"
NO_CONTEXT = "Es konnte kein OpenGL Rendering Context erzeugt werden"

# The image loader: one box for each picture that it cannot read.
LOADER_CAPTION = "Error"


def open_failure(name):
    """The loader's text for a picture of data/ that cannot be opened."""
    return "Failed to open DIB file ./data/%s.\n" % name


def ask_for_full_screen(server, program, window, number, timeout=60):
    """F8, held until the program's number-th question is on the screen."""
    with key_held(server, "F8", window):
        return wait_for_box(server, QUESTION_CAPTION, program, number, timeout)


def answer_loader_boxes(test, server, program, count):
    """Answers count loader boxes, one after the other, with OK; gives the demo's window and
    the boxes shown so far."""
    for number in range(1, count + 1):
        box = wait_for_box(server, LOADER_CAPTION, program, number)
        answer_box(server, box, "Return", program)
    window = wait_for_demo_window(server, program)
    # Once the demo draws, start-up is over: no box may follow.
    program.wait_frames(5)
    test.assertEqual(windows_named(server, LOADER_CAPTION, exact=True), [])
    return window, program.watch.update().boxes
