#!/usr/bin/env python3
"""Draws the program's two pointer pictures and writes them beside this script:

  HAND-M.CUR  the hand shown over the push buttons (32x32, hotspot on the fingertip)
  drag.ico    the list's pointer while an entry is dragged (32x32)

Both are single 32-bit images with an AND mask, the form every reader knows.
Run it again after changing a drawing; the output is byte for byte repeatable.
"""
import os
import struct

SIZE = 32
CLEAR = None
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (32, 96, 192)
GREY = (128, 128, 128)

# The hand: '#' outline, '-' fill, '.' clear. Hotspot: the top of the index finger.
HAND = """
.....##.........
....#--#........
....#--#........
....#--#........
....#--#........
....#--###......
....#--#--###...
....#--#--#--##.
....#--#--#--#-#
###.#--#--#--#-#
#--##--------#-#
#---#----------#
.#--#----------#
..#------------#
..#------------#
...#-----------#
...#----------#.
....#---------#.
....#--------#..
.....#-------#..
.....#-------#..
.....#########..
"""
HAND_HOTSPOT = (5, 0)


def hand_pixels():
    rows = HAND.strip().splitlines()
    canvas = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(rows):
        for x, mark in enumerate(row):
            canvas[y][x] = {"#": BLACK, "-": WHITE, ".": CLEAR}[mark]
    return canvas


def paint(canvas, inside, colour):
    """Fills the shape `inside(x, y)` with colour and gives it a black rim."""
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside(x, y):
                continue
            rim = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            canvas[y][x] = BLACK if rim else colour


def arrow(up):
    """An arrow head of rows 0..8 plus a shaft, pointing up, mirrored for down."""
    def inside(x, y):
        if not up:
            y = SIZE - 1 - y
        if 0 <= y <= 8:
            return abs(x - 15.5) <= y + 0.5
        return 9 <= y <= 11 and 13 <= x <= 18
    return inside


def drag_pixels():
    canvas = [[CLEAR] * SIZE for _ in range(SIZE)]
    paint(canvas, arrow(True), BLUE)
    paint(canvas, arrow(False), BLUE)
    paint(canvas, lambda x, y: 3 <= x <= 28 and 11 <= y <= 20, WHITE)  # one list row
    for y, last in ((14, 24), (17, 19)):  # its text
        for x in range(6, last + 1):
            canvas[y][x] = GREY
    return canvas


def bitmap_image(canvas):
    """BITMAPINFOHEADER, 32-bit colours bottom-up, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    mask = bytearray()
    for row in reversed(canvas):
        bits = 0
        for x, pixel in enumerate(row):
            if pixel is CLEAR:
                colours += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                r, g, b = pixel
                colours += bytes((b, g, r, 255))
        mask += struct.pack(">I", bits)
    return header + bytes(colours) + bytes(mask)


def write_picture(path, canvas, kind, field1, field2):
    """kind 1 icon (fields: planes, bits), kind 2 cursor (fields: hotspot x, y)."""
    image = bitmap_image(canvas)
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, field1, field2, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_picture(os.path.join(here, "HAND-M.CUR"), hand_pixels(), 2, *HAND_HOTSPOT)
    write_picture(os.path.join(here, "drag.ico"), drag_pixels(), 1, 1, 32)
