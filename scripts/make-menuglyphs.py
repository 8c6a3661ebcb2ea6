#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draw Bootpad's menu glyph sheet, resources/glyphs/menuglyphs.xpm.

The sheet is 160x512 pixels: a grid of 10 columns by 32 rows of 16x16
cells on light grey.  Cell n sits at column n % 10, row n // 10, with its
top-left pixel at (16 * column, 16 * row).  The bottom-left pixel of every
cell stays light grey, since the program treats that colour as transparent.

Each cell below is 16x16 character art, one character per pixel.  Re-run
after editing:

    python3 scripts/make-menuglyphs.py

Only the Python standard library is used.

Colour keys (the standard 16-colour VGA palette):

    .  light grey (background)
    k  black        m  maroon       G  green        o  olive
    n  navy         p  purple       t  teal         s  light grey
    g  dark grey    r  red          l  lime         y  yellow
    b  blue         f  fuchsia      c  cyan         w  white
"""

import os
import sys

PALETTE = {
    '.': '#C0C0C0',
    'k': '#000000', 'm': '#800000', 'G': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0',
    'g': '#808080', 'r': '#FF0000', 'l': '#00FF00', 'y': '#FFFF00',
    'b': '#0000FF', 'f': '#FF00FF', 'c': '#00FFFF', 'w': '#FFFFFF',
}

COLUMNS = 10
ROWS = 32
CELL = 16

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_PATH = os.path.join(ROOT, 'resources', 'glyphs', 'menuglyphs.xpm')


# ---------------------------------------------------------------------------
# Helpers

def blank():
    return [['.'] * CELL for _ in range(CELL)]


def stamp(canvas, art, x0, y0):
    """Copy art onto canvas; '.' in the art leaves the canvas alone and
    pixels falling outside the canvas are dropped."""
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            x, y = x0 + dx, y0 + dy
            if ch != '.' and 0 <= x < len(canvas[0]) and 0 <= y < len(canvas):
                canvas[y][x] = ch
    return canvas


def rows_of(canvas):
    return [''.join(r) for r in canvas]


# ---------------------------------------------------------------------------
# Cells

OPEN = [
    "................",
    "................",
    ".........kkk....",
    "........k...k.k.",
    ".............kk.",
    "............kkk.",
    ".kkkk...........",
    "kwwwwk..........",
    "kwyyyywkkkkk....",
    "kwyyyyyywwwk....",
    "kwyykkkkkkkkkkk.",
    "kwykyyyyyyyyyk..",
    "kwkyyyyyyyyyk...",
    "kkoooooooook....",
    "kkkkkkkkkkk.....",
    "................",
]

SAVE_A = [  # navy floppy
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

SAVE_B = [  # black floppy
    "................",
    ".kkkkkkkkkkkkk..",
    ".kgwwwwwwwwwkkk.",
    ".kgwnnnnnnnwkkk.",
    ".kgwwwwwwwwwkkk.",
    ".kgwnnnnnnnwkkk.",
    ".kgwwwwwwwwwkkk.",
    ".kgkkkkkkkkkkkk.",
    ".kgkkkkkkkkkkkk.",
    ".kgkwwwwwwwgkkk.",
    ".kgkwkkwwwwgkkk.",
    ".kgkwkkwwwwgkkk.",
    ".kgkwkkwwwwgkkk.",
    ".kgkwwwwwwwgkkk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

SAVE_AS = [  # floppy with an arrow going into it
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

UNDO = [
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

CUT = [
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

PAGE_9X11 = [
    "kkkkkk...",
    "kwwwwkk..",
    "kwwwwkwk.",
    "kwwwwkkkk",
    "kwwwwwwwk",
    "kwnnnnnwk",
    "kwwwwwwwk",
    "kwnnnnnwk",
    "kwwwwwwwk",
    "kwnnnnwwk",
    "kkkkkkkkk",
]


def copy_cell():
    c = blank()
    stamp(c, PAGE_9X11, 1, 1)
    stamp(c, PAGE_9X11, 6, 4)
    return rows_of(c)


PASTE = [
    "....kkk.........",
    ".kkkkwkkkk......",
    ".kokwwwkok......",
    ".kokkkkkok......",
    ".kooooooyk......",
    ".kooookkkkkkkkk.",
    ".kooookwwwwwwwk.",
    ".kooookwnnnnnwk.",
    ".kooookwwwwwwwk.",
    ".kooookwnnnnnwk.",
    ".kooookwwwwwwwk.",
    ".kooookwnnnnnwk.",
    ".kkkkkkwwwwwwwk.",
    "......kwnnnwwwk.",
    "......kkkkkkkkk.",
    "................",
]

FIND = [
    "................",
    "...kkkkk........",
    "..kwwccck.......",
    ".kwwccccck......",
    ".kwcccccck......",
    ".kwcccccck......",
    ".kccccccck......",
    ".kcccccctk......",
    "..kcccttkk......",
    "...kkkkkkmk.....",
    ".........kmk....",
    "..........kmk...",
    "...........kmk..",
    "............kmk.",
    ".............kk.",
    "................",
]

ARROW_RIGHT_7X7 = [
    "...n...",
    "...nn..",
    "nnnnnn.",
    "nnnnnnn",
    "nnnnnn.",
    "...nn..",
    "...n...",
]


def find_next_cell():
    c = blank()
    stamp(c, FIND, 1, -1)
    stamp(c, ARROW_RIGHT_7X7, 1, 9)
    return rows_of(c)


REPLACE = [
    "................",
    "..k.............",
    ".k.k............",
    "k...k.bbbbbbbb..",
    "k...k........b..",
    "kkkkk......bbbbb",
    "k...k.......bbb.",
    "k...k........b..",
    "..b........kkkkk",
    ".bbb...........k",
    "bbbbb.........k.",
    "..b..........k..",
    "..bbbbbbbb..k...",
    "...........k....",
    "...........kkkkk",
    "................",
]

DOOR = [
    "................",
    "......kkkkkkkkk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmyyk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "......kmmmmmmmk.",
    "....kkkkkkkkkkk.",
    "................",
]

ARROW_LEFT_9X7 = [
    "...k.....",
    "..kGkkkkk",
    ".kGGGGGGk",
    "kGGGGGGGk",
    ".kGGGGGGk",
    "..kGkkkkk",
    "...k.....",
]


def exit_cell():
    c = [list(r) for r in DOOR]
    stamp(c, ARROW_LEFT_9X7, 1, 5)
    return rows_of(c)


ABOUT = [  # a white "i" on a blue disc
    "................",
    ".....nnnnnn.....",
    "....nbbbbbbn....",
    "...nbbbwwbbbn...",
    "..nbbbbwwbbbbn..",
    ".nbbbbbbbbbbbbn.",
    ".nbbbbwwwbbbbbn.",
    ".nbbbbbwwbbbbbn.",
    ".nbbbbbwwbbbbbn.",
    ".nbbbbbwwbbbbbn.",
    ".nbbbbbwwbbbbbn.",
    "..nbbbwwwwbbbn..",
    "...nbbbbbbbbn...",
    "....nbbbbbbn....",
    ".....nnnnnn.....",
    "................",
]

CELLS = {
    51: OPEN,
    52: SAVE_A,
    53: SAVE_B,
    55: SAVE_AS,
    58: UNDO,
    61: CUT,
    62: copy_cell(),
    63: PASTE,
    68: find_next_cell(),
    204: REPLACE,
    213: FIND,
    245: exit_cell(),
    270: ABOUT,
}


# ---------------------------------------------------------------------------

def build_sheet():
    sheet = [['.'] * (COLUMNS * CELL) for _ in range(ROWS * CELL)]
    for n, art in sorted(CELLS.items()):
        if not 0 <= n < COLUMNS * ROWS:
            sys.exit('cell %d is off the sheet' % n)
        if len(art) != CELL or any(len(r) != CELL for r in art):
            sys.exit('cell %d is not %dx%d' % (n, CELL, CELL))
        for row in art:
            for ch in row:
                if ch not in PALETTE:
                    sys.exit('cell %d: unknown colour key %r' % (n, ch))
        if PALETTE[art[-1][0]] != PALETTE['.']:
            sys.exit('cell %d: bottom-left pixel is not light grey' % n)
        x0 = CELL * (n % COLUMNS)
        y0 = CELL * (n // COLUMNS)
        for dy, row in enumerate(art):
            sheet[y0 + dy][x0:x0 + CELL] = list(row)
    return [''.join(r) for r in sheet]


def write_xpm(rows):
    # light grey is written as '.', whichever key drew it
    rows = [r.replace('s', '.') for r in rows]
    keys = [k for k in PALETTE if k != 's' and any(k in r for r in rows)]
    lines = ['/* XPM */',
             'static const char *const menuglyphs_xpm[] = {',
             '/* columns rows colours chars-per-pixel */',
             '"%d %d %d 1",' % (len(rows[0]), len(rows), len(keys))]
    lines += ['"%s c %s",' % (k, PALETTE[k]) for k in keys]
    lines.append('/* pixels */')
    lines += ['"%s",' % r for r in rows[:-1]]
    lines.append('"%s"' % rows[-1])
    lines.append('};')
    os.makedirs(os.path.dirname(OUT_PATH), exist_ok=True)
    with open(OUT_PATH, 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%dx%d, %d colours)'
          % (os.path.relpath(OUT_PATH, ROOT), len(rows[0]), len(rows),
             len(keys)))


if __name__ == '__main__':
    write_xpm(build_sheet())
