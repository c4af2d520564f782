"""A private X desktop for driving the real program: Xvfb with a window
manager, and the program's windows reached through xdotool with keys and
clicks, waiting by polling with a bound, never by fixed sleeps."""

import argparse
import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT_SECONDS = 20  # for any one thing to happen
SKIP = 77  # the exit code ctest takes as skipped
EDITOR_TITLE = "Color Boundary Editor"


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def wait_until(what, probe, seconds=WAIT_SECONDS, interval=0.05):
    """Polls probe() until it returns something true; fails after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(interval)


class Desktop:
    """A private X server with a window manager, and xdotool on it."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.logs = []
        self.program_started = False
        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        home = os.path.join(workdir, "home")
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        # In a sanitizer build, leaks of our own code fail the run; those of
        # the system's libraries under Qt do not.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        lsan = self.env.get("LSAN_OPTIONS", "")
        self.env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "suppressions=" + suppressions

    def start(self):
        if shutil.which("Xvfb") is None:
            raise Skip("Xvfb is not installed (scripts/bootstrap installs it)")
        read_end, write_end = os.pipe()
        log = self.open_log("xvfb.log")
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=log, stderr=log)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready = select.select([read_end], [], [], max(left, 0))[0]
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                raise Skip("Xvfb could not start: " + self.log_text("xvfb.log"))
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()

        for tool in ("openbox", "xdotool", "xprop"):
            if shutil.which(tool) is None:
                raise Failure(f"{tool} is not installed (scripts/bootstrap installs it)")
        self.spawn(["openbox", "--sm-disable"], "openbox.log")
        wait_until("the window manager", lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))

    def open_log(self, name):
        log = open(os.path.join(self.workdir, name), "wb")
        self.logs.append(log)
        return log

    def spawn(self, command, log_name, cwd=None):
        log = self.open_log(log_name)
        process = subprocess.Popen(command, cwd=cwd, env=self.env, stdout=log,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *args], check=check)

    def log_text(self, name):
        try:
            with open(os.path.join(self.workdir, name), errors="replace") as f:
                return f.read().strip()
        except OSError:
            return ""

    def start_quorvel(self, command, cwd):
        """Starts the program with its output in quorvel.log; its Session."""
        self.program_started = True
        return Session(self, self.spawn(command, "quorvel.log", cwd=cwd))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for log in self.logs:
            log.close()


class Session:
    """The program's windows as the user reaches them with keys and clicks."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program

    def visible_windows(self):
        out = self.desktop.xdotool("search", "--onlyvisible", "--pid",
                                   str(self.program.pid), check=False)
        return out.split()

    def window_named(self, name):
        out = self.desktop.xdotool("search", "--onlyvisible", "--name", f"^{name}$",
                                   check=False)
        return out.split()[0] if out.split() else None

    def name_of(self, window):
        return self.desktop.xdotool("getwindowname", window, check=False).strip()

    def describe_windows(self):
        """The visible windows that have names, for a failure report."""
        out = self.desktop.xdotool("search", "--onlyvisible", "--name", ".", check=False)
        return ", ".join(repr(self.name_of(w)) for w in out.split()) or "none"

    def alive(self):
        if self.program.poll() is not None:
            raise Failure(f"quorvel ended early with exit code {self.program.returncode}")

    def wait_window(self, what, name):
        return wait_until(what, lambda: self.alive() or self.window_named(name))

    def wait_new_window(self, what, before):
        def probe():
            self.alive()
            fresh = [w for w in self.visible_windows() if w not in before]
            return fresh[0] if fresh else None
        return wait_until(what, probe)

    def activate(self, window):
        self.desktop.xdotool("windowactivate", "--sync", window)

    def keys(self, *keys):
        self.desktop.xdotool("key", "--clearmodifiers", *keys)

    def click(self, window, x, y):
        self.desktop.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def geometry(self, window):
        return self.frame(window)[2:]

    def frame(self, window):
        """x, y, width, height of the window on the screen."""
        out = self.desktop.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def capture(self, window, path):
        """The window as the X server has it on screen: width, height and
        its rows as bytes, r, g, b per pixel, top row first."""
        self.desktop.run(["import", "-window", window, "-depth", "8", path])
        with open(path, "rb") as f:
            data = f.read()
        magic, width, height, maximum, pixels = data.split(maxsplit=4)
        if magic != b"P6" or maximum != b"255":
            raise Failure(f"{path} is not an 8-bit PPM")
        width, height = int(width), int(height)
        return width, height, [pixels[3 * width * y:3 * width * (y + 1)] for y in range(height)]

    def close_with(self, window, key, what):
        """Presses key in window and waits for the program to end with 0."""
        self.activate(window)
        self.keys(key)
        wait_for_exit(self.program, what)

    def save_picture(self, main, path):
        """File > Save .BMP picture, then the path typed into the save dialog."""
        self.activate(main)
        before = self.visible_windows()
        self.keys("alt+f")
        self.wait_new_window("the File menu", before)
        before = self.visible_windows()
        # The popup opens on its first item; the save item is the third.
        self.keys("Down", "Down", "Return")
        dialog = self.wait_new_window("the save dialog", before + [main])
        name = self.name_of(dialog)
        if name == "Not Rendered":
            raise Failure("Save found no rendered picture: the Render command did not run")
        self.activate(dialog)
        self.keys("ctrl+a")
        self.desktop.xdotool("type", "--delay", "5", path)
        self.keys("Return")
        wait_until(f"{path} to be written after typing it into {name!r}",
                   lambda: self.alive() or os.path.exists(path))

    def open_editor(self, main):
        self.activate(main)
        self.keys("alt+e")
        editor = self.wait_window("the boundary editor", EDITOR_TITLE)
        self.activate(editor)
        return editor

    def click_in_editor(self, editor, x_units, y_units):
        """Clicks at a point of the editor's template, in dialog units: the
        template's 150 x 200 units are spread evenly over its client area."""
        width, height = self.geometry(editor)
        self.click(editor, round(width * x_units / 150), round(height * y_units / 200))

    def select_record(self, editor, index):
        # Radio button of record i: (10, 20 + 20 i), 20 x 10 units.
        self.click_in_editor(editor, 20, 25 + 20 * index)

    def press_inc(self, editor):
        self.click_in_editor(editor, 48, 181)  # "Inc": (40, 175), 16 x 12

    def close_editor(self, editor):
        self.click_in_editor(editor, 134, 179)  # "OK": (125, 172), 18 x 14
        wait_until("the editor to close",
                   lambda: self.alive() or not self.window_named(EDITOR_TITLE))

    def render(self, main):
        self.activate(main)
        self.keys("alt+r")


def wait_for_exit(program, what):
    try:
        code = program.wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"quorvel did not end after {what}")
    if code != 0:
        raise Failure(f"quorvel ended with exit code {code} after {what}")


def write_dwells(dwells_program, folder, size, title, seconds=WAIT_SECONDS):
    """Makes folder and writes its ODWELLS.MAT with quorvel-dwells."""
    os.makedirs(folder)
    subprocess.run([dwells_program, "--size", size, "--title", title,
                    "--output", os.path.join(folder, "ODWELLS.MAT")],
                   check=True, timeout=seconds, stdout=subprocess.DEVNULL)


@contextlib.contextmanager
def started_desktop(workdir):
    """A started Desktop, stopped afterwards. A failure inside first reports
    the visible windows and what the program printed."""
    desktop = Desktop(workdir)
    try:
        desktop.start()
        yield desktop
    except Failure:
        if desktop.program_started:
            print("visible windows: " + Session(desktop, None).describe_windows(),
                  file=sys.stderr)
        print("--- quorvel output ---\n" + desktop.log_text("quorvel.log"), file=sys.stderr)
        raise
    finally:
        desktop.stop()


def run_from_command_line(name, test, doc, *more_paths):
    """The command line every smoke test takes, --quorvel and --dwells and
    the paths named in more_paths ("render" for --render), then run_test."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    for path in ("quorvel", "dwells") + more_paths:
        parser.add_argument(f"--{path}", required=True)
    return run_test(name, test, parser.parse_args())


def run_test(name, test, args):
    """Runs test(args, workdir) in a fresh folder and turns its outcome into
    the exit code ctest reads: 0 passed, 1 failed, SKIP skipped."""
    workdir = tempfile.mkdtemp(prefix=f"quorvel-{name}-")
    try:
        test(args, workdir)
        return 0
    except Skip as skip:
        print(f"{name}: SKIPPED: {skip}")
        return SKIP
    except Failure as failure:
        print(f"{name}: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
