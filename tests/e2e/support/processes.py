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


# How long a program's use of the processor is watched.
MEASURED_SECONDS = 3.0
# A program that polls an empty queue takes a whole core; one that sleeps takes next to none.
# A tenth leaves room for a busy shared machine and still tells the two apart.
MOST_CPU_SHARE = 0.1


def cpu_seconds(pid):
    """User and system time of a process so far, from /proc/PID/stat."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # After the name: state is field 3, utime field 14 and stime field 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(program, seconds, pid=None):
    """The share of one core the program used over the next few seconds; pid: the process that
    runs it, where that is not the one started (a Windows program under Wine)."""
    pid = pid or program.pid
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    program.check_running()
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)
