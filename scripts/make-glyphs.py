#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draw Bootpad's tool-button, caption-band and window-icon pictures.

Every picture is written below as character art, one character per pixel,
and saved as an XPM3 file in resources/glyphs/.  Re-run this script after
editing a picture:

    python3 scripts/make-glyphs.py

Only the Python standard library is used.

Colour keys (the standard 16-colour VGA palette):

    .  background (light grey #C0C0C0 unless a picture says otherwise)
    k  black        m  maroon       G  green        o  olive
    n  navy         p  purple       t  teal         s  light grey
    g  dark grey    r  red          l  lime         y  yellow
    b  blue         f  fuchsia      c  cyan         w  white

Pictures allowed more colours (print, regedit) add their own keys.

Tool-button and caption pictures have no transparent colour: the program
treats the colour of the bottom-left pixel as transparent, so that pixel
(and the area around the subject) is the background colour.
"""

import os
import sys

VGA = {
    'k': '#000000', 'm': '#800000', 'G': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0',
    'g': '#808080', 'r': '#FF0000', 'l': '#00FF00', 'y': '#FFFF00',
    'b': '#0000FF', 'f': '#FF00FF', 'c': '#00FFFF', 'w': '#FFFFFF',
}
VGA_COLOURS = set(VGA.values())

LIGHT_GREY = '#C0C0C0'
WHITE = '#FFFFFF'
FUCHSIA = '#FF00FF'
TEAL = '#008080'

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, 'resources', 'glyphs')


# ---------------------------------------------------------------------------
# Helpers

def blank(width, height):
    """A canvas of background pixels, as a list of lists of keys."""
    return [['.'] * width for _ in range(height)]


def stamp(canvas, art, x0, y0, key=None):
    """Copy character art onto a canvas; '.' in the art leaves the canvas
    alone.  With key, every drawn pixel takes that key instead."""
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            if ch != '.':
                canvas[y0 + dy][x0 + dx] = key or ch
    return canvas


def rows_of(canvas):
    return [''.join(r) for r in canvas]


def write_xpm(name, art, background=LIGHT_GREY, extra=None, vga_only=True,
              check_corner=True):
    """Save character art as resources/glyphs/<name>.xpm."""
    palette = dict(VGA)
    palette['.'] = background
    palette.update(extra or {})
    height = len(art)
    width = len(art[0])
    for i, row in enumerate(art):
        if len(row) != width:
            sys.exit('%s: row %d is %d wide, expected %d'
                     % (name, i, len(row), width))
        for ch in row:
            if ch not in palette:
                sys.exit('%s: unknown colour key %r in row %d' % (name, ch, i))
    if check_corner and palette[art[-1][0]] != background:
        sys.exit('%s: bottom-left pixel is not the background' % name)

    # One key per distinct colour, background first, then in palette order.
    used = []
    for key in ['.'] + list(palette):
        if any(key in row for row in art) and key not in used:
            used.append(key)
    by_colour = {}
    for key in used:
        by_colour.setdefault(palette[key], key)
    remap = {key: by_colour[palette[key]] for key in used}
    art = [''.join(remap[ch] for ch in row) for row in art]
    keys = [k for k in used if remap[k] == k]
    if vga_only:
        bad = [palette[k] for k in keys if palette[k] not in VGA_COLOURS]
        if bad:
            sys.exit('%s: colours outside the VGA palette: %s' % (name, bad))

    lines = ['/* XPM */',
             'static const char *const %s_xpm[] = {' % name,
             '/* columns rows colours chars-per-pixel */',
             '"%d %d %d 1",' % (width, height, len(keys))]
    lines += ['"%s c %s",' % (k, palette[k]) for k in keys]
    lines.append('/* pixels */')
    lines += ['"%s",' % row for row in art[:-1]]
    lines.append('"%s"' % art[-1])
    lines.append('};')
    os.makedirs(OUT_DIR, exist_ok=True)
    path = os.path.join(OUT_DIR, name + '.xpm')
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%dx%d, %d colours)' % (os.path.relpath(path, ROOT),
                                            width, height, len(keys)))


# ---------------------------------------------------------------------------
# Letters used by several pictures (bold, 6 wide by 8 high)

LETTER_A = [
    "..kk..",
    ".kkkk.",
    "kk..kk",
    "kk..kk",
    "kkkkkk",
    "kk..kk",
    "kk..kk",
    "kk..kk",
]

LETTER_B = [
    "kkkkk.",
    "kk..kk",
    "kk..kk",
    "kkkkk.",
    "kk..kk",
    "kk..kk",
    "kk..kk",
    "kkkkk.",
]

LETTER_C = [
    ".kkkk.",
    "kk..kk",
    "kk....",
    "kk....",
    "kk....",
    "kk....",
    "kk..kk",
    ".kkkk.",
]

LETTER_Z = [
    "kkkkkk",
    "kkkkkk",
    "....kk",
    "...kk.",
    "..kk..",
    ".kk...",
    "kkkkkk",
    "kkkkkk",
]


# ---------------------------------------------------------------------------
# Tool-button pictures

OPEN = [  # 18x18: an open folder with a curved arrow
    "..................",
    "..................",
    "...........kkk....",
    "..........k...k.k.",
    ".........k.....kk.",
    "..............kkk.",
    "..................",
    ".kkkk.............",
    "kwwwwk............",
    "kwyyyywkkkkkk.....",
    "kwyyyyyywwwwk.....",
    "kwyyyyyyyyyyk.....",
    "kwyykkkkkkkkkkkkk.",
    "kwykyyyyyyyyyyyk..",
    "kwkyyyyyyyyyyyk...",
    "kkoooooooooook....",
    "kkkkkkkkkkkkk.....",
    "..................",
]

SAVE = [  # 16x16: a floppy disk
    "................",
    ".kkkkkkkkkkkkk..",
    ".knwwwwwwwwwnnk.",
    ".knwgggggggwnnk.",
    ".knwwwwwwwwwnnk.",
    ".knwgggggggwnnk.",
    ".knwwwwwwwwwnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnkkkkkkkknnk.",
    ".knnkwwwwwwknnk.",
    ".knnkwnnwwgknnk.",
    ".knnkwnnwwgknnk.",
    ".knnkwnnwwgknnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

SAVEAS = [  # 16x16: a floppy disk with an arrow pointing into it
    "........kkk.....",
    "........krk.....",
    "........krk.....",
    "......kkkrkkk...",
    "......krrrrrk...",
    ".......krrrk....",
    "....kkkkkrkkkk..",
    "....knwwwkwwnnk.",
    "....knwggggwnnk.",
    "....knwwwwwwnnk.",
    "....knnnnnnnnnk.",
    "....knnkkkkknnk.",
    "....knnkwnwknnk.",
    "....knnkwnwknnk.",
    "....kkkkkkkkkkk.",
    "................",
]

PRINT = [  # 16x16: a printer (24-bit: a, d are extra greys)
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwggggwk....",
    "....kwwwwwwk....",
    "..kkkwggggwkkk..",
    ".kaakkkkkkkkaak.",
    ".kwwwwwwwwwwwwk.",
    ".kwaaaaaaaaalgk.",
    ".kwaaaaaaaaaadk.",
    ".kddkkkkkkkkddk.",
    ".kkkkwwwwwwkkkk.",
    "....kwggggwk....",
    "....kwwwwwwk....",
    "....kkkkkkkk....",
    "................",
]
PRINT_COLOURS = {'a': '#DCDCDC', 'd': '#A0A0A0', 'l': '#00C000'}

UNDO = [  # 16x16: an arrow curving back to the left
    "................",
    "................",
    "....n...........",
    "...nn...........",
    "..nnn...........",
    ".nnnnnnnnnn.....",
    ".nnnnnnnnnnn....",
    "..nnn.....nnn...",
    "...nn......nnn..",
    "....n.......nn..",
    "............nn..",
    "...........nnn..",
    "......nnnnnnn...",
    "......nnnnnn....",
    "................",
    "................",
]

CUT = [  # 16x16: scissors
    "................",
    "....k.....k.....",
    "....kg...gk.....",
    "....kg...gk.....",
    ".....kg.gk......",
    ".....kg.gk......",
    "......kgk.......",
    ".......k........",
    "......k.k.......",
    "....nn...nn.....",
    "..nnnn...nnnn...",
    ".nn..n...n..nn..",
    ".n...n...n...n..",
    ".n..nn...nn..n..",
    "..nnn.....nnn...",
    "................",
]

PAGE_11X14 = [  # a page with a turned-down corner and lines of text
    "kkkkkkkk...",
    "kwwwwwwkk..",
    "kwwwwwwkwk.",
    "kwwwwwwkkkk",
    "kwwwwwwwwwk",
    "kwnnnnnnnwk",
    "kwwwwwwwwwk",
    "kwnnnnnnnwk",
    "kwwwwwwwwwk",
    "kwnnnnnnnwk",
    "kwwwwwwwwwk",
    "kwnnnnnwwwk",
    "kwwwwwwwwwk",
    "kkkkkkkkkkk",
]


def copy_picture():  # 20x20: two overlapping pages
    c = blank(20, 20)
    stamp(c, PAGE_11X14, 1, 1)
    stamp(c, PAGE_11X14, 8, 5)
    return rows_of(c)


PASTE = [  # 17x17: a clipboard with a page
    ".................",
    ".....kkk.........",
    ".kkkkkwkkkkk.....",
    ".kokwwwwwkok.....",
    ".kokkkkkkkok.....",
    ".kooooooooyk.....",
    ".koooookkkkkkkkk.",
    ".koooookwwwwwwwk.",
    ".koooookwnnnnnwk.",
    ".koooookwwwwwwwk.",
    ".koooookwnnnnnwk.",
    ".koooookwwwwwwwk.",
    ".koooookwnnnnnwk.",
    ".koooookwwwwwwwk.",
    ".kkkkkkkwnnnwwwk.",
    ".......kwwwwwwwk.",
    ".......kkkkkkkkk.",
]

FIND = [  # 17x17: a magnifying glass
    ".................",
    "....kkkkk........",
    "..kkwwccckk......",
    "..kwwcccccck.....",
    ".kwwcccccccck....",
    ".kwccccccccck....",
    ".kwccccccccck....",
    ".kcccccccccck....",
    ".kccccccccctk....",
    "..kcccccccttk....",
    "..kkcccccttkkk...",
    "....kkkkkkkkmkk..",
    "...........kmmk..",
    "............kmmk.",
    ".............kmmk",
    "..............kkk",
    ".................",
]


def font_picture():  # 20x20: the letters A, B and C
    c = blank(20, 20)
    stamp(c, LETTER_A, 0, 1, 'n')
    stamp(c, LETTER_B, 7, 6, 'm')
    stamp(c, LETTER_C, 14, 11, 'G')
    return rows_of(c)


ARROW_TO_Z = [  # drawn at (8, 3): right, then down
    "bbbbbbbbb..",
    "bbbbbbbbb..",
    ".......bb..",
    ".......bb..",
    ".....bbbbbb",
    "......bbbb.",
    ".......bb..",
]
ARROW_TO_A = [  # drawn at (1, 10): left, then up
    "..bb.......",
    ".bbbb......",
    "bbbbbb.....",
    "..bb.......",
    "..bb.......",
    "..bbbbbbbbb",
    "..bbbbbbbbb",
]


def replace_picture():  # 20x20: the letters A and Z with arrows between
    c = blank(20, 20)
    stamp(c, LETTER_A, 1, 1)
    stamp(c, LETTER_Z, 13, 11)
    stamp(c, ARROW_TO_Z, 8, 3)
    stamp(c, ARROW_TO_A, 1, 10)
    return rows_of(c)


REGEDIT_OUTLINE = [  # 19x19: T top face, L left face, R right face
    "........kkk........",
    "......kkTTTkk......",
    "....kkTTTTTTTkk....",
    "..kkTTTTTTTTTTTkk..",
    "kkTTTTTTTTTTTTTTTkk",
    "kLkkTTTTTTTTTTTkkRk",
    "kLLLkkTTTTTTTkkRRRk",
    "kLLLLLkkTTTkkRRRRRk",
    "kLLLLLLLkkkRRRRRRRk",
    "kLLLLLLLLkRRRRRRRRk",
    "kLLLLLLLLkRRRRRRRRk",
    "kLLLLLLLLkRRRRRRRRk",
    "kLLLLLLLLkRRRRRRRRk",
    "kLLLLLLLLkRRRRRRRRk",
    "kkLLLLLLLkRRRRRRRkk",
    "..kkLLLLLkRRRRRkk..",
    "....kkLLLkRRRkk....",
    "......kkLkRkk......",
    "........kkk........",
]

# Each block of the 2x2x2 cube has a hue; each face of the cube a shade.
REGEDIT_HUES = {
    'red':    ('1', '2', '3'),
    'green':  ('4', '5', '6'),
    'blue':   ('7', '8', '9'),
    'yellow': ('A', 'B', 'C'),
}
REGEDIT_COLOURS = {
    '1': '#FF7070', '2': '#E00000', '3': '#900000',
    '4': '#80FF80', '5': '#00C000', '6': '#006000',
    '7': '#8080FF', '8': '#0000E0', '9': '#000090',
    'A': '#FFFF90', 'B': '#E0D000', 'C': '#908000',
}
# block (along the right edge a, along the left edge b, layer) -> hue
REGEDIT_BLOCKS = {
    (0, 0, 0): 'red', (1, 0, 0): 'blue', (0, 1, 0): 'green',
    (1, 1, 0): 'yellow', (0, 1, 1): 'blue', (1, 1, 1): 'red',
    (1, 0, 1): 'green',
}


def regedit_picture():
    """Shade the cube outline: each pixel of a face belongs to one of the
    blocks of a 2x2x2 cube, found from its position on that face."""
    blocks = {}
    for y, row in enumerate(REGEDIT_OUTLINE):
        for x, ch in enumerate(row):
            if ch == 'T':
                # top vertex (9,0); right edge runs (9,4), left edge (-9,4)
                u = ((x - 9) / 9.0 + (y + 0.5) / 4.0) / 2.0
                v = ((y + 0.5) / 4.0 - (x - 9) / 9.0) / 2.0
                blocks[x, y] = ((int(u >= 0.5), int(v >= 0.5), 0), 0)
            elif ch == 'L':
                s = (x + 0.5) / 9.0
                t = (y + 0.5 - 4 - 4 * s) / 9.0
                blocks[x, y] = ((int(s >= 0.5), 1, int(t >= 0.5)), 1)
            elif ch == 'R':
                s = (x + 0.5 - 9) / 9.0
                t = (y + 0.5 - 8 + 4 * s) / 9.0
                blocks[x, y] = ((1, int(s < 0.5), int(t >= 0.5)), 2)
    out = []
    for y, row in enumerate(REGEDIT_OUTLINE):
        line = ''
        for x, ch in enumerate(row):
            if (x, y) not in blocks:
                line += ch
                continue
            block, shade = blocks[x, y]
            line += REGEDIT_HUES[REGEDIT_BLOCKS[block]][shade]
        out.append(line)
    return out


# ---------------------------------------------------------------------------
# Caption-band pictures

CAPCLOSE = [  # 8x9: a cross on light grey
    "........",
    "kk....kk",
    ".kk..kk.",
    "..kkkk..",
    "...kk...",
    "..kkkk..",
    ".kk..kk.",
    "kk....kk",
    "........",
]

CAPROLLUP = [  # 7x7: an upward triangle on white
    ".......",
    "...k...",
    "..kkk..",
    ".kkkkk.",
    "kkkkkkk",
    ".......",
    ".......",
]

PAGE_11X15 = [  # a page with grey lines of text
    "kkkkkkkk...",
    "kwwwwwwkk..",
    "kwwwwwwkwk.",
    "kwggggwkkkk",
    "kwwwwwwwwwk",
    "kwgggggggwk",
    "kwwwwwwwwwk",
    "kwgggggggwk",
    "kwwwwwwwwwk",
    "kwgggggggwk",
    "kwwwwwwwwwk",
    "kwgggggwwwk",
    "kwwwwwwwwwk",
    "kwgggggggwk",
    "kkkkkkkkkkk",
]

ARROW_RIGHT_9X9 = [
    "....n....",
    "....nn...",
    "nnnnnbn..",
    "nbbbbbbn.",
    "nbbbbbbbn",
    "nbbbbbbn.",
    "nnnnnbn..",
    "....nn...",
    "....n....",
]


def capmenu_picture():  # 17x17: a page with lines and a blue arrow
    c = blank(17, 17)
    stamp(c, PAGE_11X15, 1, 1)
    stamp(c, ARROW_RIGHT_9X9, 8, 7)
    return rows_of(c)


# ---------------------------------------------------------------------------
# Window icon (32x32, teal background)

GEAR = [  # 13x13
    ".....kkk.....",
    ".kk..kwk..kk.",
    ".kwkkkwskkwgk",
    ".kkwwwssssgkk",
    "..kwsskkssgk.",
    "kkwsskttksgkk",
    "kwwsktttksssk",
    "kkssskttksgkk",
    "..kssskksggk.",
    ".kkssssggggkk",
    ".kwkkgsgkkgk.",
    ".kk..kgk..kk.",
    ".....kkk.....",
]

SMALL_FONT = {  # 3x5 letters for the prompt
    'C': [".kk", "k..", "k..", "k..", ".kk"],
    ':': [".", "k", ".", "k", "."],
    '\\': ["k..", "k..", ".k.", "..k", "..k"],
    '>': ["k..", ".k.", "..k", ".k.", "k.."],
    '_': ["...", "...", "...", "...", "kkk"],
}


def icon_picture():
    c = blank(32, 32)
    # drop shadow, then the page
    for y in range(5, 31):
        for x in range(6, 28):
            c[y][x] = 'k'
    for y in range(3, 30):
        for x in range(4, 26):
            edge = x in (4, 25) or y in (3, 29)
            c[y][x] = 'k' if edge else 'w'
    # navy binding strip with spiral wire
    for x in range(5, 25):
        c[4][x] = 'n'
        c[5][x] = 'n'
        c[6][x] = 'g'
    for x in range(7, 24, 3):
        c[1][x] = 'k'
        c[2][x] = 's'
        c[3][x] = 's'
        c[4][x] = 's'
        c[5][x] = 'k'
        c[2][x + 1] = 'k'
        c[3][x + 1] = 'k'
    # a DOS prompt
    x = 7
    for ch in 'C:\\>_':
        stamp(c, SMALL_FONT[ch], x, 9)
        x += len(SMALL_FONT[ch][0]) + 1
    # lines of text
    for y, (x0, x1) in zip((16, 19, 22, 25), ((7, 22), (7, 19), (7, 21), (7, 15))):
        for x in range(x0, x1 + 1):
            c[y][x] = 'n'
    stamp(c, GEAR, 18, 18)
    return rows_of(c)


GEAR_7X7 = [
    "k.kkk.k",
    ".kwssk.",
    "kwsksgk",
    "ksktkgk",
    "kssksgk",
    ".kgggk.",
    "k.kkk.k",
]


def icon16_picture():  # the window icon drawn again for 16x16, as menus show it
    c = blank(16, 16)
    for y in range(3, 16):
        for x in range(2, 14):
            c[y][x] = 'k'
    for y in range(2, 15):
        for x in range(1, 13):
            edge = x in (1, 12) or y in (2, 14)
            c[y][x] = 'k' if edge else 'w'
    for x in range(2, 12):
        c[3][x] = 'n'
    for x in range(3, 12, 2):
        c[1][x] = 'k'
        c[2][x] = 's'
        c[3][x] = 's'
    for y, (x0, x1) in zip((6, 8, 10, 12), ((3, 10), (3, 8), (3, 7), (3, 6))):
        for x in range(x0, x1 + 1):
            c[y][x] = 'n'
    stamp(c, GEAR_7X7, 8, 8)
    return rows_of(c)


# ---------------------------------------------------------------------------

def main():
    write_xpm('open', OPEN)
    write_xpm('save', SAVE)
    write_xpm('saveas', SAVEAS)
    write_xpm('print', PRINT, extra=PRINT_COLOURS, vga_only=False)
    write_xpm('font', font_picture())
    write_xpm('undo', UNDO)
    write_xpm('cut', CUT)
    write_xpm('copy', copy_picture())
    write_xpm('paste', PASTE)
    write_xpm('find', FIND)
    write_xpm('replace', replace_picture())
    write_xpm('regedit', regedit_picture(), extra=REGEDIT_COLOURS,
              vga_only=False)
    write_xpm('capclose', CAPCLOSE)
    write_xpm('caprollup', CAPROLLUP, background=WHITE)
    write_xpm('capmenu', capmenu_picture(), background=FUCHSIA)
    write_xpm('icon', icon_picture(), background=TEAL, check_corner=False)
    write_xpm('icon16', icon16_picture(), background=TEAL, check_corner=False)


if __name__ == '__main__':
    main()
