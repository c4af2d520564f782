"""The small picture of two flat bands the window smoke tests work on, its
files read back, and the check that a moved boundary changed exactly the
pixels that crossed it."""

import os
import struct

from xsession import Failure, write_dwells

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


def write_demo(workdir, dwells_program):
    """The demo folder with its files written, its dwell values, and the
    paths for the pictures before and after the move."""
    folder = os.path.join(workdir, "demo")
    write_dwells(dwells_program, folder, f"{WIDTH}x{HEIGHT}", TITLE)
    with open(os.path.join(folder, "BOUNDS.QVL"), "w") as f:
        f.write(BOUNDS_BEFORE)
    first = os.path.join(workdir, "pictures", "first.bmp")
    second = os.path.join(workdir, "pictures", "second.bmp")
    os.makedirs(os.path.dirname(first))
    return folder, read_dwells(os.path.join(folder, "ODWELLS.MAT")), first, second


def open_and_save_first(desktop, quorvel, folder, first):
    """Starts the program in the demo folder, renders and saves the picture
    before the move; the Session and the main window."""
    session = desktop.start_quorvel([quorvel], folder)
    main = session.wait_window("the main window titled " + TITLE, TITLE)
    session.render(main)
    session.save_picture(main, first)
    return session, main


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


def check_band_moved(first_path, second_path, dwells, threshold_after):
    """The boundary between the bands went from THRESHOLD_BEFORE up to
    threshold_after: exactly the pixels with dwells between the two went from
    the second band's color to the first's. Returns how many did."""
    first, second = read_bmp(first_path), read_bmp(second_path)
    moved = 0
    for row in range(HEIGHT):
        for x in range(WIDTH):
            dwell = dwells[row][x]
            before, after = first[row][x], second[row][x]
            if dwell != 0 and THRESHOLD_BEFORE <= dwell < threshold_after:
                moved += 1
                if (before, after) != (BAND1, BAND0):
                    raise Failure(f"pixel ({x}, {row}) with dwell {dwell} went from {before} "
                                  f"to {after}, expected {BAND1} to {BAND0}")
            elif before != after:
                raise Failure(f"pixel ({x}, {row}) with dwell {dwell} changed from {before} "
                              f"to {after}, outside the moved band ({THRESHOLD_BEFORE} to "
                              f"{threshold_after})")
    if moved == 0:
        raise Failure(f"no pixel has a dwell from {THRESHOLD_BEFORE} to {threshold_after}; "
                      "the move changed nothing")
    return moved
