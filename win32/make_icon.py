#!/usr/bin/env python3
"""Packs the application icon's PNG images (ui/icon) into one .ico file.

Usage: win32/make_icon.py OUTPUT.ico  (the file is checked in as win32/tailsweep.ico)
Each image is stored as PNG inside the icon, as the system reads icons since
Windows Vista."""
import pathlib
import struct
import sys

ICON_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "ui" / "icon"
SIZES = (32, 48, 128, 256)


def main(output):
    images = [(size, (ICON_FOLDER / f"tailsweep-{size}.png").read_bytes()) for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    pathlib.Path(output).write_bytes(header + entries + data)


if __name__ == "__main__":
    main(sys.argv[1])
