#!/usr/bin/python3
"""Draws the farrowglint mark (an open book with a glint) as assets/logo.png.

1024 x 1024, 8-bit RGBA. Shapes are signed distance fields, so every edge is
antialiased by its exact pixel coverage. Run with /usr/bin/python3 (numpy).
"""
import os
import struct
import sys
import zlib

import numpy as np

SIZE = 1024
yy, xx = np.mgrid[0:SIZE, 0:SIZE].astype(np.float64) + 0.5


def coverage(dist):
    return np.clip(0.5 - dist, 0.0, 1.0)


def round_box(cx, cy, hw, hh, r):
    qx = np.abs(xx - cx) - (hw - r)
    qy = np.abs(yy - cy) - (hh - r)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - r


def polygon(points):
    """Signed distance to a closed polygon (negative inside), even-odd rule."""
    pts = np.asarray(points, dtype=np.float64)
    d = np.full(xx.shape, np.inf)
    inside = np.zeros(xx.shape, dtype=bool)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = xx - ax, yy - ay
        t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0)
        d = np.minimum(d, np.hypot(wx - ex * t, wy - ey * t))
        crosses = ((ay > yy) != (by > yy)) & (xx < (bx - ax) * (yy - ay) / (by - ay + 1e-12) + ax)
        inside ^= crosses
    return np.where(inside, -d, d)


def over(dst, rgb, alpha):
    """Source-over of a flat or per-pixel colour with the given alpha."""
    a = alpha[..., None]
    out_a = a + dst[..., 3:4] * (1 - a)
    safe = np.where(out_a > 0, out_a, 1)
    dst[..., :3] = (np.asarray(rgb) * a + dst[..., :3] * dst[..., 3:4] * (1 - a)) / safe
    dst[..., 3:4] = out_a


def hex_rgb(h):
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5)])


def vertical_gradient(top, bottom, y0, y1):
    t = np.clip((yy - y0) / (y1 - y0), 0, 1)[..., None]
    return hex_rgb(top) * (1 - t) + hex_rgb(bottom) * t


def star(cx, cy, outer, inner, points=4, rotation=0.0):
    verts = []
    for k in range(points * 2):
        ang = rotation + k * np.pi / points
        r = outer if k % 2 == 0 else inner
        verts.append((cx + r * np.sin(ang), cy - r * np.cos(ang)))
    return polygon(verts)


def draw():
    img = np.zeros((SIZE, SIZE, 4))

    # Tile: a dark rounded square with a faint rim.
    tile = round_box(512, 512, 464, 464, 208)
    over(img, vertical_gradient("#1C1A1C", "#0C0B0C", 48, 976), coverage(tile))
    rim = np.abs(tile + 6) - 3
    over(img, hex_rgb("#FFFFFF"), coverage(rim) * 0.08)

    # Open book: two leaves meeting at a spine, tilted like wings.
    spine_top, spine_bottom = (512, 372), (512, 772)
    left = [spine_top, (262, 300), (222, 700), spine_bottom]
    right = [spine_top, (762, 300), (802, 700), spine_bottom]
    pink = vertical_gradient("#F0B5CE", "#C97A9E", 300, 780)
    for leaf in (left, right):
        d = polygon(leaf) - 18  # rounded corners
        over(img, pink, coverage(d))
    # Page lines on each leaf.
    for i in range(3):
        f = 0.34 + i * 0.16
        for (ox, oy), (ix, iy) in (((262, 300), (222, 700)), ((762, 300), (802, 700))):
            sx, sy = ox + (ix - ox) * f, oy + (iy - oy) * f
            ex = 512 + (sx - 512) * 0.18
            ey = spine_top[1] + (spine_bottom[1] - spine_top[1]) * f
            line = polygon([(sx, sy - 7), (ex, ey - 7), (ex, ey + 7), (sx, sy + 7)])
            over(img, hex_rgb("#0E0C0E"), coverage(line) * 0.28)
    spine = np.abs(xx - 512) - 5
    spine = np.maximum(spine, np.maximum(yy - spine_bottom[1] - 8, spine_top[1] - yy + 8))
    over(img, hex_rgb("#0E0C0E"), coverage(spine) * 0.55)

    # The glint: a four-pointed sparkle above the right leaf, with a soft halo.
    gx, gy = 730, 236
    halo = np.hypot(xx - gx, yy - gy)
    over(img, hex_rgb("#FFE3EF"), np.clip(1 - halo / 150, 0, 1) ** 2 * 0.35)
    over(img, hex_rgb("#FFF7FA"), coverage(star(gx, gy, 118, 22)))
    over(img, hex_rgb("#FFF7FA"), coverage(star(850, 380, 44, 9)) * 0.9)
    return img


def png_bytes(img):
    rgba = np.round(np.clip(img, 0, 1) * 255).astype(np.uint8)
    raw = b"".join(b"\x00" + rgba[y].tobytes() for y in range(SIZE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "logo.png")
    with open(out, "wb") as f:
        f.write(png_bytes(draw()))
    print(out)


if __name__ == "__main__":
    main()
