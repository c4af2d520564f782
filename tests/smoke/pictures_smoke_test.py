#!/usr/bin/env python3
"""Real pictures under Xvfb, as a user works on them.

A 3000 x 2000 picture opens with its whole frame on the 1024 x 768 screen;
End scrolls to its bottom-right corner, which the screen shows exactly as the
saved .BMP has it, at 1:1. With View > Live preview on, Inc in the editor
changes the window's pixels with no Render. DEL and then Ctrl+Z in the editor
leave the table as it was: the file written afterwards holds the same
boundaries. Ctrl+Q ends the program with exit code 0.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb cannot start).
"""

import os
import struct
import sys

from xsession import Failure, run_from_command_line, started_desktop, wait_until, write_dwells

WIDTH, HEIGHT = 3000, 2000
TITLE = "Quorvel large picture"
SCREEN = (1024, 768)
CORNER = 48  # the block of the picture's corner looked for on the screen
BOUNDS = """\
0.00    20  40 120   200 220 250
0.50   230 180  40    90  20  10
1.00     0   0   0
"""


def write_folder(folder, dwells_program):
    write_dwells(dwells_program, folder, f"{WIDTH}x{HEIGHT}", TITLE, seconds=60)
    with open(os.path.join(folder, "BOUNDS.QVL"), "w") as f:
        f.write(BOUNDS)


def bmp_corner(path):
    """The bottom-right CORNER x CORNER block of a 24-bit .BMP as rows of
    bytes (r, g, b per pixel), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack_from("<ii", data, 18)
    if (width, height) != (WIDTH, HEIGHT):
        raise Failure(f"{path} is {width} x {height}")
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for y in range(HEIGHT - CORNER, HEIGHT):
        start = 54 + (HEIGHT - 1 - y) * stride + 3 * (WIDTH - CORNER)
        bgr = data[start:start + 3 * CORNER]
        rows.append(bytes(b for i in range(0, len(bgr), 3) for b in (bgr[i + 2], bgr[i + 1], bgr[i])))
    return rows


def find_block(screen_rows, width, block):
    """(x, y) of the block's top-left in the capture, or None."""
    for top in range(len(screen_rows) - len(block) + 1):
        at = screen_rows[top].find(block[0])
        while at >= 0:
            if at % 3 == 0 and all(screen_rows[top + y][at:at + len(block[y])] == block[y]
                                   for y in range(len(block))):
                return at // 3, top
            at = screen_rows[top].find(block[0], at + 1)
    return None


def read_numbers(path):
    with open(path) as f:
        return [[float(v) for v in line.split()] for line in f if line.strip()]


def write_bounds(session, main, path):
    """File > Write BOUNDS.QVL, waiting for the file to be replaced."""
    before = os.stat(path).st_ino, os.path.getmtime(path)
    session.activate(main)
    session.keys("alt+f", "Down", "Return")
    wait_until("BOUNDS.QVL to be written", lambda: session.alive() or
               (os.stat(path).st_ino, os.path.getmtime(path)) != before)


def pictures(args, workdir):
    folder = os.path.join(workdir, "big")
    write_folder(folder, args.dwells)
    saved = os.path.join(workdir, "corner.bmp")
    shot = os.path.join(workdir, "shot.ppm")
    with started_desktop(workdir) as desktop:
        session = desktop.start_quorvel([args.quorvel], folder)
        main = session.wait_window("the main window", TITLE)

        # The frame on the screen: the window inside it, and room above for the caption.
        x, y, w, h = session.frame(main)
        if x < 0 or y <= 0 or x + w > SCREEN[0] or y + h > SCREEN[1]:
            raise Failure(f"the window at {x},{y} size {w}x{h} leaves the {SCREEN} screen")

        session.render(main)
        # The table as the program writes it, to compare with after the edits.
        bounds = os.path.join(folder, "BOUNDS.QVL")
        write_bounds(session, main, bounds)
        kept = read_numbers(bounds)
        session.save_picture(main, saved)
        corner = bmp_corner(saved)
        session.activate(main)
        session.keys("End")

        def corner_shown():
            width, height, rows = session.capture(main, shot)
            found = find_block(rows, width, corner)
            # The corner sits at the client area's bottom-right, before the scroll bars.
            return found and found[0] + CORNER > width - 40 and found[1] + CORNER > height - 40
        wait_until("the picture's bottom-right corner at 1:1 after End", corner_shown)

        # Live preview: Inc changes the window without Render.
        session.activate(main)
        session.keys("alt+v", "l")
        before = session.capture(main, shot)[2]
        editor = session.open_editor(main)
        session.select_record(editor, 1)
        session.press_inc(editor)

        def repainted():
            return session.capture(main, shot)[2] != before
        wait_until("the picture to change with live preview and no Render", repainted)

        # DEL, then Ctrl+Z: the table is what it was.
        session.select_record(editor, 1)
        session.click_in_editor(editor, 88, 181)  # "DEL": (80, 175), 16 x 12
        session.keys("ctrl+z")
        session.close_editor(editor)
        session.activate(main)
        session.keys("ctrl+z")  # and the Inc, from the main window
        write_bounds(session, main, bounds)
        written = read_numbers(bounds)
        if written != kept:
            raise Failure(f"after DEL, Ctrl+Z and Ctrl+Z the table is {written}, not {kept}")

        session.close_with(main, "ctrl+q", "Ctrl+Q")
    print("pictures: on screen, corner at 1:1, live preview repaints, undo restores, Ctrl+Q ends")


if __name__ == "__main__":
    sys.exit(run_from_command_line("pictures", pictures, __doc__))
