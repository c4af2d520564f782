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

import argparse
import os
import struct
import subprocess
import sys

from xsession import WAIT_SECONDS, Desktop, Failure, Session, run_test, wait_until


WIDTH, HEIGHT = 160, 120  # pixelCount 19200: halves and quarters are whole
PIXEL_COUNT = WIDTH * HEIGHT
TITLE = "Quorvel smoke test"

# Two flat bands, so that moving the boundary between them changes exactly the
# pixels that cross it. "Inc" on record 1 moves 0.50 to 0.75.
BAND0, BAND1 = (20, 40, 120), (230, 180, 40)
BOUNDS_BEFORE = """\
0.00    20  40 120
0.50   230 180  40
1.00     0   0   0
"""
BOUNDS_AFTER = BOUNDS_BEFORE.replace("0.50", "0.75")
# Whole numbers, so the file's rounded rule and Inc's truncated rule agree.
THRESHOLD_BEFORE = PIXEL_COUNT // 2
THRESHOLD_AFTER = PIXEL_COUNT * 3 // 4


def write_demo_folder(folder, dwells_program):
    os.makedirs(folder)
    subprocess.run([dwells_program, "--size", f"{WIDTH}x{HEIGHT}", "--title", TITLE,
                    "--output", os.path.join(folder, "ODWELLS.MAT")],
                   check=True, timeout=WAIT_SECONDS, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "BOUNDS.QVL"), "w") as f:
        f.write(BOUNDS_BEFORE)


def read_dwells(path):
    """The dwell values as rows bottom first, as the picture holds them."""
    with open(path, "rb") as f:
        data = f.read()
    header_size, height, width, reserved, title_length = struct.unpack_from("<5I", data)
    assert (header_size, reserved, width, height) == (20, 0, WIDTH, HEIGHT)
    stored = struct.unpack_from(f"<{width * height}i", data, 20 + title_length)
    # Stored by columns from the left, each from the top row down.
    return [[stored[x * height + (height - 1 - row)] for x in range(width)]
            for row in range(height)]


def read_bmp(path):
    """The pixel rows of a 24-bit bottom-up .BMP as (r, g, b), bottom row first."""
    with open(path, "rb") as f:
        data = f.read()
    stride = (WIDTH * 3 + 3) & ~3
    expected_size = 54 + HEIGHT * stride
    if len(data) != expected_size:
        raise Failure(f"{path}: {len(data)} bytes, expected {expected_size}")
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data)
    info = struct.unpack_from("<IiiHHIIiiII", data, 14)
    if (magic, file_size, offset) != (b"BM", expected_size, 54):
        raise Failure(f"{path}: bad file header {magic!r} {file_size} {offset}")
    if info != (40, WIDTH, HEIGHT, 1, 24, 0, 0, 0, 0, 0, 0):
        raise Failure(f"{path}: bad bitmap header {info}")
    rows = []
    for row in range(HEIGHT):
        start = 54 + row * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                     for x in range(WIDTH)])
        if any(data[start + 3 * WIDTH:start + stride]):
            raise Failure(f"{path}: row {row} has pad bytes that are not zero")
    return rows


def read_ppm(path):
    """A binary PPM as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maximum, pixels = data.split(maxsplit=4)
    if magic != b"P6" or maximum != b"255":
        raise Failure(f"{path} is not an 8-bit PPM")
    width, height = int(width), int(height)
    return [[tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) for x in range(width)]
            for y in range(height)]


def check_window_shows(session, main, picture_path, scratch):
    """The window shows the saved picture at 1:1 at the left edge, under the
    menu bar, as the X server has it on screen."""
    picture = list(reversed(read_bmp(picture_path)))  # top row first, as on screen
    shot = os.path.join(scratch, "window.ppm")

    def shown():
        session.desktop.run(["import", "-window", main, "-depth", "8", shot])
        screen = read_ppm(shot)
        for top in range(len(screen) - HEIGHT + 1):
            if all(screen[top + y][:WIDTH] == picture[y] for y in range(HEIGHT)):
                return True
        return False
    wait_until("the window to show the rendered picture at 1:1", shown)


def check_pictures(first_path, second_path, dwells):
    first, second = read_bmp(first_path), read_bmp(second_path)
    moved = 0
    for row in range(HEIGHT):
        for x in range(WIDTH):
            dwell = dwells[row][x]
            before, after = first[row][x], second[row][x]
            crosses = dwell != 0 and THRESHOLD_BEFORE <= dwell < THRESHOLD_AFTER
            if crosses:
                moved += 1
                if (before, after) != (BAND1, BAND0):
                    raise Failure(f"pixel ({x}, {row}) with dwell {dwell} went from {before} "
                                  f"to {after}, expected {BAND1} to {BAND0}")
            elif before != after:
                raise Failure(f"pixel ({x}, {row}) with dwell {dwell} changed from {before} "
                              f"to {after}, but its band did not move")
    if moved == 0:
        raise Failure("no pixel has a dwell between the two thresholds; the view is too dark")
    return moved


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
    folder = os.path.join(workdir, "demo")
    write_demo_folder(folder, args.dwells)
    dwells = read_dwells(os.path.join(folder, "ODWELLS.MAT"))
    first = os.path.join(workdir, "pictures", "first.bmp")
    second = os.path.join(workdir, "pictures", "second.bmp")
    os.makedirs(os.path.dirname(first))

    desktop = Desktop(workdir)
    session = None
    try:
        desktop.start()
        program = desktop.spawn([args.quorvel], "quorvel.log", cwd=folder)
        session = Session(desktop, program)
        main = wait_until("the main window titled " + TITLE,
                          lambda: session.alive() or session.window_named(TITLE))

        session.render(main)
        session.save_picture(main, first)
        check_window_shows(session, main, first, workdir)
        editor = session.open_editor(main)
        session.select_record(editor, 1)
        session.press_inc(editor)
        session.close_editor(editor)
        session.render(main)
        session.save_picture(main, second)

        session.activate(main)
        session.keys("alt+F4")  # the window manager's close
        try:
            code = program.wait(WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("quorvel did not end after its window was closed")
        if code != 0:
            raise Failure(f"quorvel ended with exit code {code}")
    except Failure:
        if session:
            print("visible windows: " + session.describe_windows(), file=sys.stderr)
        print("--- quorvel output ---\n" + desktop.log_text("quorvel.log"), file=sys.stderr)
        raise
    finally:
        desktop.stop()

    moved = check_pictures(first, second, dwells)
    check_same_as_renderer(args.render, folder, BOUNDS_BEFORE, first, workdir)
    check_same_as_renderer(args.render, folder, BOUNDS_AFTER, second, workdir)
    print(f"smoke: both pictures saved; {moved} pixels moved from band 1 to band 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--dwells", required=True)
    parser.add_argument("--render", required=True)
    args = parser.parse_args()
    return run_test("smoke", smoke, args)


if __name__ == "__main__":
    sys.exit(main())
