#!/usr/bin/env python3
"""Drags a boundary in the gradient view with the mouse under Xvfb.

Opens quorvel in a fresh folder with two flat bands, renders and saves,
opens the gradient view (Ctrl+G), drags the handle of the boundary at 0.50
to the right with xdotool, renders and saves again. The two pictures must
differ exactly in the pixels whose dwell lies between the boundary's old and
new threshold, which went from the second band's color to the first's.

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb cannot start).
"""

import struct
import sys

from two_bands import PIXEL_COUNT, check_band_moved, open_and_save_first, write_demo
from xsession import run_from_command_line, started_desktop

GRADIENT_TITLE = "Gradient( - .*)?"  # the caption names the selected boundary
# The view's layout (ui/gradient_layout.cpp): an 8-pixel margin, the strip of
# fractions 0 to 1, a gap of 2 and the closing record's block of 16 at the
# right.
MARGIN, CLOSING, GAP = 8, 16, 2


def float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def smoke(args, workdir):
    folder, dwells, first, second = write_demo(workdir, args.dwells)
    with started_desktop(workdir) as desktop:
        session, main = open_and_save_first(desktop, args.quorvel, folder, first)

        session.activate(main)
        session.keys("ctrl+g")
        view = session.wait_window("the gradient view", GRADIENT_TITLE)
        session.activate(view)
        width, _ = session.geometry(view)
        strip = width - 2 * MARGIN - CLOSING - GAP
        start_x = MARGIN + int(0.5 * strip + 0.5)
        dx = round(0.25 * strip)
        # Halfway down the strip's band of rows, well below any menu bar and
        # above the handles: a press within 5 columns of a boundary grabs it.
        y = 70
        desktop.xdotool("mousemove", "--window", view, str(start_x), str(y), "mousedown", "1")
        for step in range(1, 6):
            desktop.xdotool("mousemove", "--window", view, str(start_x + dx * step // 5), str(y))
        desktop.xdotool("mouseup", "1")

        session.render(main)
        session.save_picture(main, second)
        session.close_with(main, "alt+F4", "its window was closed")

    # Where the drag put the boundary: dx * 1000 / strip thousandths on, the
    # fraction k * 0.001 as a float and its threshold truncated.
    k = 500 + int(dx * 1000 / strip + 0.5)
    after = int(PIXEL_COUNT * float32(k * 0.001))
    moved = check_band_moved(first, second, dwells, after)
    print(f"gradient drag: the boundary went to {k} thousandths; {moved} pixels changed band, "
          "no other pixel changed")


if __name__ == "__main__":
    sys.exit(run_from_command_line("gradient-drag", smoke, __doc__))
