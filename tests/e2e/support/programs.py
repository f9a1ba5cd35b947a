"""A program under test: started in a folder and a process group of its own, watched through
the records of the preloaded watcher (boxes, answers, frames), and stopped on every path."""

import os
import re
import subprocess
import time

from .processes import TIME_SCALE, stop_process, wait_for


class Watch:
    """Reads the records that the preloaded watcher writes: boxes, answers and frames."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.boxes = []  # (caption, text)
        self.answers = []
        self.frames = 0
        self.heap = []  # bytes in use as each rendering context was made

    def update(self):
        if not os.path.exists(self.path):
            return self
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        end = data.rfind(b"\n") + 1
        self.offset += end
        for line in data[:end].decode("utf-8", "replace").splitlines():
            fields = line.split("\t")
            if fields[0] == "box":
                self.boxes.append(tuple(_unescape(f) for f in fields[1:3]))
            elif fields[0] == "answer":
                self.answers.append(int(fields[2]))
            elif fields[0] == "frame":
                self.frames = int(fields[1])
            elif fields[0] == "heap":
                self.heap.append(int(fields[1]))
        return self


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


class Program:
    def __init__(self, server, binary, cwd, watcher=None, wrapper=(), env=None,
                 closed_output=False, closed=()):
        self.server, self.binary, self.cwd = server, binary, cwd
        self.closed = tuple(closed)  # standard streams (0, 1, 2) the program starts without
        self.watch_path = os.path.join(cwd, "watch.log")
        self.watch = Watch(self.watch_path)
        extra = dict(env or {})
        if watcher:
            # Beside what the test preloads itself.
            extra["LD_PRELOAD"] = " ".join(filter(None, [watcher, extra.get("LD_PRELOAD")]))
            extra["E2E_WATCH_LOG"] = self.watch_path
        # Standard output and error a pipe whose reader is gone, as after `| head -1`.
        self.closed_output = closed_output
        self.env = server.env(extra)
        self.command = list(wrapper) + [binary]
        self.process = None
        self.output_path = os.path.join(cwd, "program.out")

    def start(self):
        if self.closed_output:
            read_end, write_end = os.pipe()
            os.close(read_end)
            with open(self.output_path, "wb"):
                pass  # nothing can be read of what the program writes
            self._popen(write_end)
            os.close(write_end)
        else:
            with open(self.output_path, "wb") as out:
                self._popen(out)
        return self

    def _popen(self, out):
        def close_streams():
            for stream in self.closed:
                os.close(stream)

        self.process = subprocess.Popen(self.command, cwd=self.cwd, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=subprocess.STDOUT, start_new_session=True,
                                        preexec_fn=close_streams if self.closed else None)

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        with open(self.output_path, "rb") as out:
            return out.read().decode("utf-8", "replace")

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError("%s ended unexpectedly with exit code %d; output:\n%s" %
                                 (os.path.basename(self.binary), self.process.returncode,
                                  self.output()))

    def wait_exit(self, timeout=30):
        wait_for(lambda: self.process.poll() is not None, timeout,
                 "%s to end" % os.path.basename(self.binary))
        return self.process.returncode

    def frames(self):
        return self.watch.update().frames

    def wait_frames(self, count, timeout=60):
        """Waits until count more frames have been presented."""
        target = self.frames() + count
        wait_for(lambda: (self.check_running() or self.frames() >= target), timeout,
                 "%d frames" % count)

    def wait_frames_stop(self, quiet=0.5, timeout=30):
        """Waits until no frame has come for quiet seconds; gives the count of frames."""
        last = [self.frames(), time.monotonic()]

        def stopped():
            self.check_running()
            count = self.frames()
            if count != last[0]:
                last[:] = [count, time.monotonic()]
                return None
            return time.monotonic() - last[1] >= quiet * TIME_SCALE

        wait_for(stopped, timeout, "the frames to stop")
        return last[0]

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS for %d" % self.pid)

    def stop(self):
        stop_process(self.process)
