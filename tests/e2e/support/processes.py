"""Waiting for what a test expects, and stopping what it started, on every path: timeouts and
failures included."""

import contextlib
import os
import signal
import subprocess
import time

# Slow machines may stretch every timeout; no test ever asserts a speed.
TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "1"))


class Timeout(AssertionError):
    pass


def wait_for(condition, timeout, what, interval=0.1):
    """Polls condition until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("timed out after %.0f s waiting for %s" % (timeout * TIME_SCALE, what))
        time.sleep(interval)


def _terminate_on_signals():
    # ctest ends a test that runs too long with a signal: turn it into an exception, so that
    # every clean-up below still runs.
    def handler(number, _frame):
        raise SystemExit("stopped by signal %d" % number)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, handler)


_terminate_on_signals()


def stop_process(process, grace=5.0):
    """Ends a process started with its own process group, and everything in that group."""
    if process is None:
        return
    if process.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)
    with contextlib.suppress(subprocess.TimeoutExpired):
        process.wait(grace)
