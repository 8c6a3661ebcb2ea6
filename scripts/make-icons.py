#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draw Bootpad's desktop icons from its window-icon pixel art.

Usage: python3 scripts/make-icons.py OUT_DIR

Writes OUT_DIR/<size>x<size>/apps/bootpad.png for the hicolor icon theme at 16,
32, 48, 64, 128 and 256 pixels.  Each size is resources/glyphs/icon16.xpm or
icon.xpm (32x32) enlarged by a whole factor, every pixel becoming a square
block, so the pictures stay as crisp as the art; the teal background becomes
transparent.  OUT_DIR/scalable/apps/bootpad.svg is icon.xpm as squares of a
scalable picture, for any other size.  Only the Python standard library is
used.
"""

import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GLYPHS = os.path.join(ROOT, 'resources', 'glyphs')

# size: (picture, whole factor)
SIZES = {16: ('icon16', 1), 32: ('icon', 1), 48: ('icon16', 3),
         64: ('icon', 2), 128: ('icon', 4), 256: ('icon', 8)}
BACKGROUND = (0x00, 0x80, 0x80)


def read_xpm(name):
    """The pixels of one of our XPM files (one character per pixel) as rows
    of RGBA tuples."""
    with open(os.path.join(GLYPHS, name + '.xpm'), encoding='ascii') as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, colours, cpp = (int(v) for v in strings[0].split())
    if cpp != 1:
        sys.exit('%s: one character per pixel expected' % name)
    palette = {}
    for line in strings[1:1 + colours]:
        key, _, value = line[0], line[1:].split()[0], line[1:].split()[1]
        rgb = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        palette[key] = rgb + ((0,) if rgb == BACKGROUND else (255,))
    rows = strings[1 + colours:1 + colours + height]
    if len(rows) != height or any(len(r) != width for r in rows):
        sys.exit('%s: the pixels do not match %dx%d' % (name, width, height))
    return [[palette[ch] for ch in row] for row in rows]


def enlarge(pixels, factor):
    out = []
    for row in pixels:
        wide = [p for p in row for _ in range(factor)]
        out.extend(list(wide) for _ in range(factor))
    return out


def png(pixels):
    """An RGBA PNG of the pixels."""
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def svg(pixels):
    """A scalable picture of the pixels: one square per pixel, the runs of one
    colour along a row drawn as one rectangle, edges kept sharp at any size."""
    height, width = len(pixels), len(pixels[0])
    shapes = []
    for y, row in enumerate(pixels):
        x = 0
        while x < width:
            end = x
            while end < width and row[end] == row[x]:
                end += 1
            r, g, b, a = row[x]
            if a:
                shapes.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                              % (x, y, end - x, r, g, b))
            x = end
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d" shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (width, height, width, height, '\n'.join(shapes)))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make-icons.py OUT_DIR')
    for size, (name, factor) in sorted(SIZES.items()):
        pixels = enlarge(read_xpm(name), factor)
        if len(pixels) != size or len(pixels[0]) != size:
            sys.exit('%s x %d is not %d pixels' % (name, factor, size))
        folder = os.path.join(sys.argv[1], '%dx%d' % (size, size), 'apps')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, 'bootpad.png'), 'wb') as f:
            f.write(png(pixels))
    folder = os.path.join(sys.argv[1], 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'bootpad.svg'), 'w', encoding='ascii') as f:
        f.write(svg(read_xpm('icon')))


if __name__ == '__main__':
    main()
