#!/usr/bin/env python3
"""Render Dunmarrow text-grid sprite sheets into a PNG contact sheet.

Pure Python (standard library only). Reads content/Sprites/<sheet>.json and the palette it
names in content/Palettes/, resolves `like` (+ `flipX`) and `derive: "locked"`, and draws
every sprite scaled up with its name underneath, on a checkerboard so transparency shows.
The pivot is marked with small magenta ticks outside the frame (bottom edge = x, left edge = y);
nine-slice `border` lines are drawn in cyan over the sprite.

Usage:
    python3 scripts/sprite_preview.py                      # every sheet -> /tmp/sprites.png
    python3 scripts/sprite_preview.py hero enemies -o /tmp/a.png
    python3 scripts/sprite_preview.py content/Sprites/hero.json --scale 6 --only 'walk_'
    python3 scripts/sprite_preview.py hero --check         # validate only, no PNG

Options:
    -o/--out PATH     output PNG (default /tmp/sprites.png, or /tmp/<sheet>.png for one sheet)
    --scale N         pixel scale (default 4)
    --width PX        wrap the contact sheet at about this many pixels (default 1400)
    --only REGEX      only sprites whose name matches REGEX (re.search)
    --bg dark|light|check   background behind sprites (default check)
    --no-marks        do not draw pivot ticks / border lines
    --check           only validate and print problems (exit 1 if any error)

The "locked" derivation: the source sprite's opaque pixels become "K"; those on the silhouette's
rim (touching a transparent pixel or the sprite's edge, 4-neighbourhood) become "g".
Colours may be "#rgb", "#rrggbb" or "#rrggbbaa"; alpha is blended over the background here.
"""
import argparse
import json
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES_DIR = os.path.join(ROOT, "content", "Sprites")
PALETTES_DIR = os.path.join(ROOT, "content", "Palettes")

# ---------------------------------------------------------------------------------------------
# Tiny 3x5 font for labels (upper case; lower case maps onto it).
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111",
    "0": "111101101101111", "1": "010110010010111", "2": "110001010100111", "3": "110001010001110",
    "4": "101101111001001", "5": "111100110001110", "6": "011100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001110",
    "_": "000000000000111", "-": "000000111000000", ".": "000000000000010", ":": "000010000010000",
    "/": "001001010100100", "(": "010100100100010", ")": "010001001001010", "x": "000101010101000",
    " ": "000000000000000", "+": "000010111010000", "[": "110100100100110", "]": "011001001001011",
    ",": "000000000010100", "#": "101111101111101", "?": "110001010000010", "!": "010010010000010",
}
FONT_SCALE = 2
GLYPH_W = 3 * FONT_SCALE
GLYPH_H = 5 * FONT_SCALE
GLYPH_ADV = 4 * FONT_SCALE


def text_width(s):
    return max(0, len(s) * GLYPH_ADV - FONT_SCALE)


class Canvas:
    def __init__(self, w, h, rgb):
        self.w, self.h = w, h
        self.px = bytearray(bytes(rgb + (255,)) * (w * h))

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            a = rgba[3]
            if a >= 255:
                self.px[i:i + 4] = bytes((rgba[0], rgba[1], rgba[2], 255))
            elif a > 0:
                for c in range(3):
                    self.px[i + c] = (rgba[c] * a + self.px[i + c] * (255 - a)) // 255

    def rect(self, x, y, w, h, rgba):
        for yy in range(max(0, y), min(self.h, y + h)):
            for xx in range(max(0, x), min(self.w, x + w)):
                self.put(xx, yy, rgba)

    def text(self, x, y, s, rgba):
        for ch in s:
            g = FONT.get(ch) or FONT.get(ch.upper()) or FONT["?"]
            for r in range(5):
                for c in range(3):
                    if g[r * 3 + c] == "1":
                        self.rect(x + c * FONT_SCALE, y + r * FONT_SCALE, FONT_SCALE, FONT_SCALE, rgba)
            x += GLYPH_ADV

    def png(self):
        raw = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * stride:(y + 1) * stride]

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
def parse_color(v):
    """Return (r, g, b, a) or None for transparent."""
    if v is None:
        return None
    if isinstance(v, str):
        s = v.strip().lower()
        if s in ("transparent", "none", ""):
            return None
        if s.startswith("#"):
            h = s[1:]
            if len(h) in (3, 4):
                h = "".join(ch * 2 for ch in h)
            if len(h) == 6:
                h += "ff"
            if len(h) == 8 and re.fullmatch(r"[0-9a-f]{8}", h):
                t = tuple(int(h[i:i + 2], 16) for i in range(0, 8, 2))
                return None if t[3] == 0 else t
    raise ValueError("bad colour %r" % (v,))


class Sheet:
    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.errors = []
        self.warnings = []
        with open(path, encoding="utf-8") as f:
            self.data = json.load(f)
        if self.data.get("type") != "SpriteSheet":
            self.warnings.append("type is %r, expected 'SpriteSheet'" % self.data.get("type"))
        self.ppu = self.data.get("pixelsPerUnit", 16)
        self.colors = self._load_colors()
        self.raw = self.data.get("sprites", {})
        self.sprites = {}  # name -> dict(grid=[[key]], pivot, border, info)
        for name in self.raw:
            self._resolve(name, [])

    def _load_colors(self):
        colors = {".": None}
        pal = self.data.get("palette")
        if pal:
            ppath = os.path.join(PALETTES_DIR, pal + ".json")
            try:
                with open(ppath, encoding="utf-8") as f:
                    pdata = json.load(f)
                for k, v in pdata.get("colors", {}).items():
                    colors[k] = parse_color(v)
            except FileNotFoundError:
                self.errors.append("palette %r not found (%s)" % (pal, ppath))
            except ValueError as e:
                self.errors.append("palette %r: %s" % (pal, e))
        for k, v in self.data.get("colors", {}).items():
            if len(k) != 1:
                self.errors.append("colour key %r must be one character" % k)
            try:
                colors[k] = parse_color(v)
            except ValueError as e:
                self.errors.append("sheet colour %r: %s" % (k, e))
        return colors

    def _resolve(self, name, stack):
        if name in self.sprites:
            return self.sprites[name]
        if name in stack:
            self.errors.append("%s: cycle through %s" % (name, " -> ".join(stack + [name])))
            return None
        spec = self.raw.get(name)
        if spec is None:
            return None
        stack = stack + [name]
        info = ""
        grid = None
        pivot = spec.get("pivot")
        border = spec.get("border")
        if "rows" in spec:
            rows = spec["rows"]
            if not rows:
                self.errors.append("%s: empty rows" % name)
                return None
            w = len(rows[0])
            for i, r in enumerate(rows):
                if len(r) != w:
                    self.errors.append("%s: row %d has length %d, expected %d" % (name, i, len(r), w))
                for ch in r:
                    if ch not in self.colors:
                        self.errors.append("%s: row %d uses unknown key %r" % (name, i, ch))
                        break
            grid = [list(r.ljust(w, "."))[:w] for r in rows]
        elif "like" in spec:
            src = self._resolve(spec["like"], stack)
            if src is None:
                self.errors.append("%s: like %r does not resolve" % (name, spec["like"]))
                return None
            grid = [list(r) for r in src["grid"]]
            if pivot is None:
                pivot = list(src["pivot"])
                if spec.get("flipX"):
                    pivot = [1.0 - pivot[0], pivot[1]]
            if border is None and src["border"] is not None:
                border = list(src["border"])
                if spec.get("flipX"):
                    border = [border[2], border[1], border[0], border[3]]
            info = "like " + spec["like"]
        elif spec.get("derive") == "locked":
            src = self._resolve(spec.get("of", ""), stack)
            if src is None:
                self.errors.append("%s: derive of %r does not resolve" % (name, spec.get("of")))
                return None
            grid = derive_locked(src["grid"], self.colors)
            # like the engine: the sheet's K and g, or the default dark greys when absent
            self.colors.setdefault(LOCK_FILL, self.colors.get("K") or (0x3a, 0x38, 0x46, 255))
            self.colors.setdefault(LOCK_RIM, self.colors.get("g") or (0x5b, 0x5a, 0x6a, 255))
            if pivot is None:
                pivot = list(src["pivot"])
            if border is None:
                border = src["border"]
            info = "locked " + spec.get("of", "")
        else:
            self.errors.append("%s: needs rows, like or derive" % name)
            return None
        if spec.get("flipX"):
            grid = [list(reversed(r)) for r in grid]
            info += " flipX"
        if pivot is None:
            pivot = [0.5, 0.0]
        if (not isinstance(pivot, list) or len(pivot) != 2
                or not all(isinstance(v, (int, float)) and 0 <= v <= 1 for v in pivot)):
            self.errors.append("%s: pivot %r must be [x, y] in 0..1" % (name, pivot))
            pivot = [0.5, 0.0]
        if border is not None:
            h, w = len(grid), len(grid[0])
            if (not isinstance(border, list) or len(border) != 4
                    or border[0] + border[2] > w or border[1] + border[3] > h
                    or min(border) < 0):
                self.errors.append("%s: border %r does not fit %dx%d" % (name, border, w, h))
                border = None
        for k in spec:
            if k not in ("rows", "like", "flipX", "derive", "of", "pivot", "border", "note"):
                self.warnings.append("%s: unknown field %r" % (name, k))
        s = {"grid": grid, "pivot": pivot, "border": border, "info": info.strip()}
        self.sprites[name] = s
        return s


LOCK_FILL, LOCK_RIM = "\x01", "\x02"   # internal keys, never valid in rows


def derive_locked(grid, colors):
    h, w = len(grid), len(grid[0])

    def opaque(x, y):
        return 0 <= x < w and 0 <= y < h and colors.get(grid[y][x]) is not None

    out = []
    for y in range(h):
        row = []
        for x in range(w):
            if not opaque(x, y):
                row.append(".")
            elif all(opaque(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append(LOCK_FILL)
            else:
                row.append(LOCK_RIM)
        out.append(row)
    return out


# ---------------------------------------------------------------------------------------------
BG = (40, 38, 52)
CHECK = ((92, 90, 108), (112, 110, 128))
LIGHT = (200, 200, 210)
TEXT = (235, 232, 240, 255)
DIM = (150, 148, 165, 255)
PIVOT = (255, 60, 220, 255)
BORDER = (60, 230, 255, 200)


def render(sheets, out, scale, width, only, bg, marks):
    pad = 10
    label_h = GLYPH_H + 6
    # Layout: per sheet a title, then rows of cells.
    blocks = []
    y = pad
    total_w = 0
    for sh in sheets:
        names = [n for n in sh.raw if n in sh.sprites and (not only or re.search(only, n))]
        title = "%s  (%d sprites, %d px/unit)" % (sh.name, len(names), sh.ppu)
        cells = []
        x = pad
        row_h = 0
        y += GLYPH_H + 10
        for n in names:
            s = sh.sprites[n]
            gw, gh = len(s["grid"][0]) * scale, len(s["grid"]) * scale
            cw = max(gw + 8, text_width(n) + 4)
            ch = gh + 8 + label_h
            if x + cw > width and x > pad:
                x = pad
                y += row_h + 8
                row_h = 0
            cells.append((n, s, x, y, cw, gw, gh))
            x += cw + 8
            row_h = max(row_h, ch)
            total_w = max(total_w, x)
        blocks.append((sh, title, cells))
        y += row_h + 16
        total_w = max(total_w, pad + text_width(title) + pad)
    total_h = y + pad
    cv = Canvas(max(total_w + pad, 64), max(total_h, 32), BG)

    ty = pad
    for sh, title, cells in blocks:
        # title sits just above its first cell row
        if cells:
            ty = cells[0][3] - GLYPH_H - 8
        cv.text(pad, ty, title, TEXT)
        for n, s, x, cy, cw, gw, gh in cells:
            sx = x + (cw - gw) // 2
            sy = cy + 4
            # background
            for yy in range(gh):
                for xx in range(gw):
                    if bg == "check":
                        c = CHECK[((xx // 8) + (yy // 8)) & 1]
                    elif bg == "light":
                        c = LIGHT
                    else:
                        c = BG
                    cv.put(sx + xx, sy + yy, c + (255,))
            grid = s["grid"]
            for gy, row in enumerate(grid):
                for gx, key in enumerate(row):
                    col = sh.colors.get(key)
                    if col is not None:
                        cv.rect(sx + gx * scale, sy + gy * scale, scale, scale, col)
            if marks:
                px = sx + int(round(s["pivot"][0] * gw))
                py = sy + gh - int(round(s["pivot"][1] * gh))
                cv.rect(px - 1, sy + gh + 1, 2, 3, PIVOT)
                cv.rect(sx - 4, py - 1, 3, 2, PIVOT)
                b = s["border"]
                if b:
                    l, bo, r, t = (v * scale for v in b)
                    for xx in range(gw):
                        if (xx // 2) & 1:
                            cv.put(sx + xx, sy + t, BORDER)
                            cv.put(sx + xx, sy + gh - bo, BORDER)
                    for yy in range(gh):
                        if (yy // 2) & 1:
                            cv.put(sx + l, sy + yy, BORDER)
                            cv.put(sx + gw - r, sy + yy, BORDER)
            cv.text(x + (cw - text_width(n)) // 2, sy + gh + 6, n, TEXT if not s["info"] else DIM)
    with open(out, "wb") as f:
        f.write(cv.png())


def find_sheet(arg):
    if os.path.isfile(arg):
        return arg
    p = os.path.join(SPRITES_DIR, arg if arg.endswith(".json") else arg + ".json")
    if os.path.isfile(p):
        return p
    raise SystemExit("sheet not found: %s" % arg)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Render text-grid sprite sheets to a PNG contact sheet.")
    ap.add_argument("sheets", nargs="*", help="sheet names (hero) or paths; default: every sheet")
    ap.add_argument("-o", "--out")
    ap.add_argument("--scale", type=int, default=4)
    ap.add_argument("--width", type=int, default=1400)
    ap.add_argument("--only")
    ap.add_argument("--bg", choices=("check", "dark", "light"), default="check")
    ap.add_argument("--no-marks", action="store_true")
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args(argv)

    if a.sheets:
        paths = [find_sheet(s) for s in a.sheets]
    else:
        paths = sorted(os.path.join(SPRITES_DIR, f) for f in os.listdir(SPRITES_DIR) if f.endswith(".json"))
    sheets = []
    bad = False
    for p in paths:
        try:
            sh = Sheet(p)
        except (ValueError, OSError) as e:
            print("%s: cannot read: %s" % (p, e), file=sys.stderr)
            bad = True
            continue
        for w in sh.warnings:
            print("%s: warning: %s" % (sh.name, w), file=sys.stderr)
        for e in sh.errors:
            print("%s: error: %s" % (sh.name, e), file=sys.stderr)
            bad = True
        sheets.append(sh)
    if a.check:
        print("%d sheet(s), %d sprite(s)%s" % (len(sheets), sum(len(s.sprites) for s in sheets),
                                               ", problems found" if bad else ", ok"))
        return 1 if bad else 0
    out = a.out or ("/tmp/%s.png" % sheets[0].name if len(sheets) == 1 else "/tmp/sprites.png")
    render(sheets, out, max(1, a.scale), a.width, a.only, a.bg, not a.no_marks)
    print("wrote %s" % out)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
