#!/usr/bin/env python3
"""Starts quorvel the way the desktop launcher does, under Xvfb.

The launcher runs its Exec line in the home folder, where there is no
ODWELLS.MAT, so the program asks for a folder first. Cancel ends it with exit
code 0 and no window; choosing the demo folder opens the picture there.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb cannot start).
"""

import os
import shlex
import sys

from xsession import Failure, run_from_command_line, started_desktop, wait_for_exit, write_dwells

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


def start_from_launcher(desktop, command):
    """Starts the program in the home folder; returns its Session and the folder dialog."""
    session = desktop.start_quorvel(command, desktop.env["HOME"])
    dialog = session.wait_new_window("the folder dialog", [])
    if session.window_named(TITLE):
        raise Failure("the program opened a picture before a folder was chosen")
    session.activate(dialog)
    return session, dialog


def launcher(args, workdir):
    folder = os.path.join(workdir, "pictures", "demo")
    write_dwells(args.dwells, folder, "64x48", TITLE)

    command = launcher_command(args.desktop_file, args.quorvel)
    with started_desktop(workdir) as desktop:
        session, _ = start_from_launcher(desktop, command)
        session.keys("Escape")
        wait_for_exit(session.program, "Cancel in the folder dialog")

        session, _ = start_from_launcher(desktop, command)
        desktop.xdotool("type", "--delay", "5", folder)
        session.keys("Return")
        main = session.wait_window("the picture's window", TITLE)
        session.close_with(main, "alt+F4", "its window was closed")
    print("launcher: Cancel ends the program; a chosen folder opens its picture")


if __name__ == "__main__":
    sys.exit(run_from_command_line("launcher", launcher, __doc__, "desktop-file"))
