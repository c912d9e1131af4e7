#!/usr/bin/env python3
"""Draws the pictures of the tutor's main window.

Writes into src/main_window/pictures/:
  background.jpg            window background, 1915 x 1535, stretched over the window
  face1_left.png,
  face1_right.png           idle button faces, first set (orange and yellow)
  face2_left.png,
  face2_right.png           idle button faces, second set (rainbow)
  anim01.png .. anim14.png  hover animation: a white glow sweeping across a
                            red face (1 far left .. 13 far right); 14 is the
                            fully lit face shown between sweeps
  icon16.png, icon32.png,
  icon48.png                window icon
  cursor.png                mouse pointer, 32 x 32, hot spot at (6, 0)
  pictures.qrc              Qt resource file listing them under /pictures

Requirements: Python 3 and Pillow from Debian's python3-pil package
(apt-get install python3-pil). Run it with the system interpreter, which is the
one that sees that package:

    /usr/bin/python3 tools/pictures/make_pictures.py

The output is deterministic: every random choice comes from a fixed seed and
no file carries a timestamp, so running it again gives identical files (with
the same Pillow and zlib versions).
"""

import colorsys
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_DIR = os.path.join(ROOT, "src", "main_window", "pictures")

# Button pictures are drawn stretched over the button (about 266 x 30 on a
# 1024 x 768 screen, larger on larger screens), so they are made a little
# bigger than that to stay sharp.
FACE_W, FACE_H = 320, 36
BG_W, BG_H = 1915, 1535


# --------------------------------------------------------------------------
# small helpers

def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(round(v))


def mix(c1, c2, t):
    """Linear blend of two RGB tuples, t = 0 gives c1, t = 1 gives c2."""
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def smoothstep(e0, e1, x):
    t = (x - e0) / (e1 - e0)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return t * t * (3 - 2 * t)


def image_from_function(w, h, fn):
    """RGB image whose pixel (x, y) is fn(x, y) (floats, clamped)."""
    img = Image.new("RGB", (w, h))
    img.putdata([tuple(clamp8(c) for c in fn(x, y)) for y in range(h) for x in range(w)])
    return img


def save_png(img, name):
    # No text chunks, no time chunk: Pillow writes neither unless asked.
    img.save(os.path.join(OUT_DIR, name), format="PNG", optimize=True)


# --------------------------------------------------------------------------
# button faces

def bevel(color, x, y, w, h):
    """Classic raised-button edge: two light pixels along the top and left,
    two dark ones along the bottom and right; the gloss lightens the upper
    half a little so the face looks rounded."""
    top, left, bottom, right = y, x, h - 1 - y, w - 1 - x
    d = min(top, left, bottom, right)
    if d < 2:
        if min(top, left) <= min(bottom, right):
            color = mix(color, (255, 255, 255), 0.60 if d == 0 else 0.30)
        else:
            color = mix(color, (40, 20, 10), 0.55 if d == 0 else 0.25)
        return color
    # soft gloss over the upper part, fading out towards the middle
    g = 1.0 - smoothstep(0.0, 0.55, y / (h - 1))
    color = mix(color, (255, 255, 255), 0.22 * g)
    # and a faint shade along the bottom
    s = smoothstep(0.65, 1.0, y / (h - 1))
    return mix(color, (60, 30, 10), 0.10 * s)


def diagonal_t(x, y, w, h, mirrored):
    """Position along a diagonal running from the top-left corner to the
    bottom-right one (or top-right to bottom-left when mirrored), 0..1.
    The slope is steep enough that the diagonal shows on a flat button."""
    if mirrored:
        x = w - 1 - x
    k = 4.0
    return (x + k * y) / ((w - 1) + k * (h - 1))


def two_colour_face(c_start, c_end, mirrored, wave=0.0):
    def fn(x, y):
        t = diagonal_t(x, y, FACE_W, FACE_H, mirrored)
        # a gentle second band keeps the gradient from looking flat
        t = min(1.0, max(0.0, t + wave * math.sin(t * math.pi * 2)))
        return bevel(mix(c_start, c_end, t), x, y, FACE_W, FACE_H)
    return image_from_function(FACE_W, FACE_H, fn)


def rainbow_face(mirrored, hue_shift):
    def fn(x, y):
        t = diagonal_t(x, y, FACE_W, FACE_H, mirrored)
        hue = (hue_shift + 0.80 * t) % 1.0
        # light, fairly saturated colours: black captions stay readable
        r, g, b = colorsys.hls_to_rgb(hue, 0.72, 0.85)
        return bevel((r * 255, g * 255, b * 255), x, y, FACE_W, FACE_H)
    return image_from_function(FACE_W, FACE_H, fn)


ORANGE = (255, 150, 40)
YELLOW = (255, 232, 110)


def make_faces():
    # Left column: orange at the left, yellow at the right; the right
    # column's face is nearly its mirror image (a touch warmer yellow).
    save_png(two_colour_face(ORANGE, YELLOW, False, 0.04), "face1_left.png")
    save_png(two_colour_face(ORANGE, (255, 222, 95), True, 0.04), "face1_right.png")
    # Rainbow: red..violet from the left on the left face, from the right on
    # the right face, the right one starting slightly further round the wheel.
    save_png(rainbow_face(False, 0.00), "face2_left.png")
    save_png(rainbow_face(True, 0.03), "face2_right.png")


# --------------------------------------------------------------------------
# hover animation

RED_A = (232, 62, 50)
RED_B = (246, 104, 78)
GLOW = (255, 252, 240)
SWEEP_FRAMES = 13


def glow_frame(centre_x):
    """Red face with a soft white glow centred at centre_x (pixels)."""
    sx, sy = 40.0, 15.0
    cy = FACE_H * 0.45

    def fn(x, y):
        base = mix(RED_A, RED_B, diagonal_t(x, y, FACE_W, FACE_H, False))
        dx, dy = (x - centre_x) / sx, (y - cy) / sy
        core = math.exp(-(dx * dx + dy * dy))
        # a faint horizontal streak trailing either side of the glow
        streak = 0.22 * math.exp(-(dx * dx) / 9.0 - dy * dy * 1.5)
        a = 0.80 * core + streak * (1.0 - core)
        return bevel(mix(base, GLOW, a), x, y, FACE_W, FACE_H)
    return image_from_function(FACE_W, FACE_H, fn)


def lit_frame():
    """The fully lit face: the whole button brightened, brightest along its
    middle, shown before and between the sweeps."""
    def fn(x, y):
        base = mix(RED_A, RED_B, diagonal_t(x, y, FACE_W, FACE_H, False))
        u = (x - (FACE_W - 1) / 2) / (FACE_W * 0.55)
        v = (y - FACE_H * 0.45) / (FACE_H * 0.55)
        a = 0.30 + 0.38 * math.exp(-(u * u + v * v) * 1.6)
        return bevel(mix(base, GLOW, a), x, y, FACE_W, FACE_H)
    return image_from_function(FACE_W, FACE_H, fn)


def make_animation():
    # Frames 1..13 move the glow evenly from the far left edge to the far
    # right edge, so that played in order (and back) it sweeps smoothly.
    for k in range(1, SWEEP_FRAMES + 1):
        cx = (k - 1) / (SWEEP_FRAMES - 1) * (FACE_W - 1)
        save_png(glow_frame(cx), "anim%02d.png" % k)
    save_png(lit_frame(), "anim14.png")


# --------------------------------------------------------------------------
# background

BG_TOP_LEFT = (74, 118, 196)      # soft blue
BG_BOTTOM_RIGHT = (54, 162, 166)  # teal
BG_LIGHT = (236, 246, 250)


def make_background():
    rng = random.Random(19151535)

    # 1. Smooth colour field, computed at a quarter of the size and scaled
    #    up (it has no detail that would suffer): diagonal blue-to-teal
    #    gradient, lighter in the middle where panes and buttons lie.
    sw, sh = BG_W // 5, BG_H // 5

    def field(x, y):
        u, v = x / (sw - 1), y / (sh - 1)
        t = smoothstep(0.0, 1.0, 0.55 * u + 0.45 * v)
        c = mix(BG_TOP_LEFT, BG_BOTTOM_RIGHT, t)
        # light ellipse over the central area (about 18..82 % across,
        # 14..92 % down, which holds the two button columns and the panes)
        du, dv = (u - 0.5) / 0.40, (v - 0.54) / 0.46
        r2 = du * du + dv * dv
        light = 0.62 * math.exp(-r2 * 1.7)
        c = mix(c, BG_LIGHT, light)
        # slightly darker corners
        vig = smoothstep(0.55, 1.5, r2)
        return mix(c, (30, 60, 110), 0.22 * vig)

    img = image_from_function(sw, sh, field).resize((BG_W, BG_H), Image.BICUBIC)

    # 2. Large translucent circles, mostly towards the edges, some filled,
    #    some only rings.
    def overlay(draw_fn, colour, alpha, blur):
        mask = Image.new("L", (BG_W, BG_H), 0)
        draw_fn(ImageDraw.Draw(mask))
        if blur:
            mask = mask.filter(ImageFilter.GaussianBlur(blur))
        if alpha < 1.0:
            mask = mask.point(lambda p: int(p * alpha + 0.5))
        img.paste(Image.new("RGB", (BG_W, BG_H), colour), (0, 0), mask)

    # They keep to the borders so that no edge runs behind the buttons.
    circles = [
        # centre x, centre y (fractions), radius (fraction of width), alpha
        (0.05, 0.08, 0.17, 0.10),
        (0.95, 0.16, 0.15, 0.09),
        (0.93, 0.90, 0.20, 0.08),
        (0.07, 0.87, 0.13, 0.09),
        (0.50, 0.02, 0.09, 0.07),
    ]
    for cx, cy, r, a in circles:
        cx, cy, r = cx * BG_W, cy * BG_H, r * BG_W
        overlay(lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255),
                (255, 255, 255), a, 3)

    rings = [
        (0.05, 0.08, 0.205, 10, 0.12),
        (0.95, 0.16, 0.185, 6, 0.10),
        (0.93, 0.90, 0.235, 12, 0.09),
        (0.28, 1.00, 0.09, 5, 0.10),
        (0.985, 0.55, 0.07, 4, 0.12),
        (0.015, 0.45, 0.05, 4, 0.12),
    ]
    for cx, cy, r, width, a in rings:
        cx, cy, r = cx * BG_W, cy * BG_H, r * BG_W
        overlay(lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r),
                                    outline=255, width=width),
                (255, 255, 255), a, 2)

    # a scatter of small soft dots along the top and bottom bands
    def dots(d):
        for _ in range(46):
            x = rng.uniform(0, BG_W)
            band = rng.choice((0, 1))
            y = rng.uniform(0.0, 0.13) * BG_H if band == 0 else rng.uniform(0.90, 1.0) * BG_H
            r = rng.uniform(4, 16)
            d.ellipse((x - r, y - r, x + r, y + r), fill=255)
    overlay(dots, (255, 255, 255), 0.16, 2)

    # 3. Waves along the bottom: translucent bands between sine curves.
    def wave(d, base, amp, length, phase):
        pts = []
        for i in range(0, BG_W + 21, 20):
            y = base + amp * math.sin(2 * math.pi * i / length + phase) \
                + amp * 0.35 * math.sin(2 * math.pi * i / (length * 0.47) + phase * 1.7)
            pts.append((i, y))
        pts += [(BG_W + 20, BG_H + 20), (-20, BG_H + 20)]
        d.polygon(pts, fill=255)

    overlay(lambda d: wave(d, BG_H * 0.86, 34, 900, 0.4), (255, 255, 255), 0.10, 3)
    overlay(lambda d: wave(d, BG_H * 0.91, 26, 640, 2.1), (40, 150, 160), 0.22, 3)
    overlay(lambda d: wave(d, BG_H * 0.95, 18, 520, 4.0), (255, 255, 255), 0.12, 3)
    # and one thin wave across the top
    def top_wave(d):
        pts = [(-20, -20)]
        for i in range(0, BG_W + 21, 20):
            pts.append((i, BG_H * 0.07 + 22 * math.sin(2 * math.pi * i / 780 + 1.0)))
        pts.append((BG_W + 20, -20))
        d.polygon(pts, fill=255)
    overlay(top_wave, (30, 80, 150), 0.18, 3)

    # 4. A trace of fine grain keeps the smooth gradients from banding.
    grain = Image.new("L", (256, 256))
    grain.putdata([128 + rng.randint(-2, 2) for _ in range(256 * 256)])
    tiled = Image.new("L", (BG_W, BG_H))
    for ty in range(0, BG_H, 256):
        for tx in range(0, BG_W, 256):
            tiled.paste(grain, (tx, ty))
    tiled = Image.merge("RGB", (tiled, tiled, tiled))
    img = ImageChops.add(img, tiled, 1.0, -128)

    img.save(os.path.join(OUT_DIR, "background.jpg"), format="JPEG",
             quality=85, optimize=True, progressive=False, subsampling=2)


# --------------------------------------------------------------------------
# icon

def make_icon(size):
    ss = 8                     # drawn large, then scaled down for smooth edges
    n = size * ss
    s = n / 48.0               # design coordinates run from 0 to 48
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def P(x, y):
        return (x * s, y * s)

    # blue rounded tile with a darker rim
    d.rounded_rectangle((P(1, 1), P(47, 47)), radius=9 * s, fill=(28, 78, 160, 255))
    d.rounded_rectangle((P(2.5, 2.5), P(45.5, 45.5)), radius=8 * s, fill=(52, 118, 206, 255))
    # a lighter upper half for depth
    d.rounded_rectangle((P(4, 4), P(44, 24)), radius=7 * s, fill=(78, 144, 224, 255))

    # open book: orange cover under two cream pages
    d.polygon([P(5, 27), P(24, 31), P(43, 27), P(43, 42), P(24, 45), P(5, 42)],
              fill=(240, 128, 24, 255))
    d.polygon([P(7, 25), P(23, 28.5), P(23, 42), P(7, 39)], fill=(255, 250, 236, 255))
    d.polygon([P(25, 28.5), P(41, 25), P(41, 39), P(25, 42)], fill=(255, 250, 236, 255))
    if size >= 32:
        # lines of text on the pages
        for i in range(3):
            y = 31 + i * 3
            d.line([P(10, y - 0.3), P(20, y + 1.6)], fill=(150, 170, 200, 255), width=max(1, int(0.9 * s)))
            d.line([P(28, y + 1.6), P(38, y - 0.3)], fill=(150, 170, 200, 255), width=max(1, int(0.9 * s)))

    # speech bubble above the book
    d.ellipse((P(17, 5), P(43, 21)), fill=(255, 158, 40, 255))
    d.polygon([P(21, 16), P(19, 25), P(28, 19)], fill=(255, 158, 40, 255))
    # three dots inside it
    for cx in ((23.5, 30, 36.5) if size >= 32 else ()):
        r = 2.2
        d.ellipse((P(cx - r, 13 - r), P(cx + r, 13 + r)), fill=(255, 255, 255, 255))

    return img.resize((size, size), Image.LANCZOS)


def make_icons():
    for size in (16, 32, 48):
        save_png(make_icon(size), "icon%d.png" % size)


# --------------------------------------------------------------------------
# cursor

# Classic arrow pointer: B black outline, W white fill, O orange accent,
# '.' transparent. Its tip is the first pixel of the first row.
ARROW = [
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWWWWWB",
    "BWWWWWWWWWWB",
    "BWWWWWWBBBBB",
    "BWWWBOOB",
    "BWWB.BOOB",
    "BWB..BOOB",
    "BB....BOOB",
    "B.....BOOB",
    ".......BOOB",
    ".......BOOB",
    "........BB",
]
CURSOR_HOTSPOT = (6, 0)


def make_cursor():
    colours = {
        "B": (0, 0, 0, 255),
        "W": (255, 255, 255, 255),
        "O": (255, 140, 20, 255),
    }
    hx, hy = CURSOR_HOTSPOT
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    # faint drop shadow, one pixel down and right of the arrow
    shadow = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch in colours:
                shadow.putpixel((hx + x + 1, hy + y + 1), (0, 0, 0, 70))
                shadow.putpixel((hx + x + 2, hy + y + 2), (0, 0, 0, 35))
    img = Image.alpha_composite(img, shadow)
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch in colours:
                img.putpixel((hx + x, hy + y), colours[ch])
    assert img.getpixel(CURSOR_HOTSPOT)[3] == 255
    save_png(img, "cursor.png")


# --------------------------------------------------------------------------
# resource file

def picture_names():
    names = ["background.jpg",
             "face1_left.png", "face1_right.png",
             "face2_left.png", "face2_right.png"]
    names += ["anim%02d.png" % k for k in range(1, 15)]
    names += ["icon16.png", "icon32.png", "icon48.png", "cursor.png"]
    return names


def make_qrc():
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '<qresource prefix="/pictures">']
    for name in picture_names():
        lines.append('    <file alias="%s">%s</file>' % (name, name))
    lines += ["</qresource>", "</RCC>", ""]
    with open(os.path.join(OUT_DIR, "pictures.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    make_background()
    make_faces()
    make_animation()
    make_icons()
    make_cursor()
    make_qrc()
    for name in picture_names() + ["pictures.qrc"]:
        path = os.path.join(OUT_DIR, name)
        print("%-16s %8d bytes" % (name, os.path.getsize(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
