#!/usr/bin/env python3
"""Drives the real program under Xvfb as a user would.

Starts a private X server and a window manager, opens quorvel in a fresh
folder, renders and saves through the menu and the save dialog, checks that
the screen shows the picture at 1:1, moves a boundary in the editor, renders
and saves again, and closes the window. The two pictures must be valid .BMP
files, the ones quorvel-render writes, that differ exactly in the pixels whose
dwell lies between the boundary's old and new threshold.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb cannot start).
"""

import os
import subprocess
import sys

from two_bands import (BOUNDS_AFTER, BOUNDS_BEFORE, HEIGHT, THRESHOLD_AFTER, WIDTH,
                       check_band_moved, open_and_save_first, read_bmp, write_demo)
from xsession import WAIT_SECONDS, Failure, run_from_command_line, started_desktop, wait_until


def check_window_shows(session, main, picture_path, scratch):
    """The window shows the saved picture at 1:1 at the left edge, under the
    menu bar, as the X server has it on screen."""
    # Top row first, as on screen, in the capture's bytes.
    picture = [bytes(c for pixel in row for c in pixel)
               for row in reversed(read_bmp(picture_path))]
    shot = os.path.join(scratch, "window.ppm")

    def shown():
        screen = session.capture(main, shot)[2]
        for top in range(len(screen) - HEIGHT + 1):
            if all(screen[top + y][:3 * WIDTH] == picture[y] for y in range(HEIGHT)):
                return True
        return False
    wait_until("the window to show the rendered picture at 1:1", shown)


def check_same_as_renderer(render_program, folder, bounds_text, picture, scratch):
    """The window's Save writes what quorvel-render writes for the same files."""
    bounds = os.path.join(scratch, "bounds.qvl")
    expected = os.path.join(scratch, "expected.bmp")
    with open(bounds, "w") as f:
        f.write(bounds_text)
    subprocess.run([render_program, "--dwells", os.path.join(folder, "ODWELLS.MAT"),
                    "--bounds", bounds, "--output", expected],
                   check=True, timeout=WAIT_SECONDS)
    with open(expected, "rb") as a, open(picture, "rb") as b:
        if a.read() != b.read():
            raise Failure(f"{picture} differs from what quorvel-render writes")


def smoke(args, workdir):
    folder, dwells, first, second = write_demo(workdir, args.dwells)
    with started_desktop(workdir) as desktop:
        session, main = open_and_save_first(desktop, args.quorvel, folder, first)
        check_window_shows(session, main, first, workdir)
        editor = session.open_editor(main)
        session.select_record(editor, 1)
        session.press_inc(editor)
        session.close_editor(editor)
        session.render(main)
        session.save_picture(main, second)
        session.close_with(main, "alt+F4", "its window was closed")  # the window manager's close

    moved = check_band_moved(first, second, dwells, THRESHOLD_AFTER)
    check_same_as_renderer(args.render, folder, BOUNDS_BEFORE, first, workdir)
    check_same_as_renderer(args.render, folder, BOUNDS_AFTER, second, workdir)
    print(f"smoke: both pictures saved; {moved} pixels moved from band 1 to band 0")


if __name__ == "__main__":
    sys.exit(run_from_command_line("smoke", smoke, __doc__, "render"))
