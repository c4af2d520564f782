#!/usr/bin/env python3
"""Starts quorvel the way the desktop launcher does, under Xvfb.

The launcher runs its Exec line in the home folder, where there is no
ODWELLS.MAT, so the program asks for a folder first. Cancel ends it with exit
code 0 and no window; choosing the demo folder opens the picture there.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb cannot start).
"""

import argparse
import os
import shlex
import subprocess
import sys

from xsession import WAIT_SECONDS, Desktop, Failure, Session, run_test, wait_until

TITLE = "Quorvel launcher test"


def launcher_command(desktop_file, program):
    """The launcher's Exec line, its program found where the build put it."""
    with open(desktop_file) as f:
        lines = [line.strip() for line in f if line.startswith("Exec=")]
    if len(lines) != 1:
        raise Failure(f"{desktop_file} has {len(lines)} Exec lines")
    words = [w for w in shlex.split(lines[0][len("Exec="):]) if not w.startswith("%")]
    if words[0] != os.path.basename(program):
        raise Failure(f"the launcher runs {words[0]}, not {os.path.basename(program)}")
    return [program] + words[1:]


def wait_for_exit(program, what):
    try:
        code = program.wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"quorvel did not end after {what}")
    if code != 0:
        raise Failure(f"quorvel ended with exit code {code} after {what}")


def start_from_launcher(desktop, command):
    """Starts the program in the home folder; returns it and its folder dialog."""
    program = desktop.spawn(command, "quorvel.log", cwd=desktop.env["HOME"])
    session = Session(desktop, program)
    dialog = session.wait_new_window("the folder dialog", [])
    if session.window_named(TITLE):
        raise Failure("the program opened a picture before a folder was chosen")
    session.activate(dialog)
    return program, session, dialog


def launcher(args, workdir):
    folder = os.path.join(workdir, "pictures", "demo")
    os.makedirs(folder)
    subprocess.run([args.dwells, "--size", "64x48", "--title", TITLE,
                    "--output", os.path.join(folder, "ODWELLS.MAT")],
                   check=True, timeout=WAIT_SECONDS, stdout=subprocess.DEVNULL)

    desktop = Desktop(workdir)
    command = launcher_command(args.desktop_file, args.quorvel)
    try:
        desktop.start()
        program, session, _ = start_from_launcher(desktop, command)
        session.keys("Escape")
        wait_for_exit(program, "Cancel in the folder dialog")

        program, session, _ = start_from_launcher(desktop, command)
        session.desktop.xdotool("type", "--delay", "5", folder)
        session.keys("Return")
        main = wait_until("the picture's window",
                          lambda: session.alive() or session.window_named(TITLE))
        session.activate(main)
        session.keys("alt+F4")
        wait_for_exit(program, "its window was closed")
    except Failure:
        print("--- quorvel output ---\n" + desktop.log_text("quorvel.log"), file=sys.stderr)
        raise
    finally:
        desktop.stop()
    print("launcher: Cancel ends the program; a chosen folder opens its picture")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--dwells", required=True)
    parser.add_argument("--desktop-file", required=True)
    args = parser.parse_args()
    return run_test("launcher", launcher, args)


if __name__ == "__main__":
    sys.exit(main())
