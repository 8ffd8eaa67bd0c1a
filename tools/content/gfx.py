"""Small drawing kit shared by the picture generators.

Everything is drawn supersampled on an RGBA canvas and scaled down at the
end, so edges come out smooth.  Shapes are filled with a light-to-dark
gradient (light from the top left) and get thin seam lines, which gives
sprites a painted, shaded look without any hand-made artwork.
"""
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def clamp(v):
    return max(0, min(255, int(round(v))))


def scale(col, k):
    """Brighten (k > 1) or darken (k < 1) a colour, keeping its alpha."""
    a = col[3] if len(col) > 3 else 255
    if k >= 1.0:
        t = k - 1.0
        rgb = [c + (255 - c) * t * 0.6 + c * t * 0.4 for c in col[:3]]
    else:
        rgb = [c * k for c in col[:3]]
    return tuple(clamp(c) for c in rgb) + (a,)


def mix(a, b, t):
    a = tuple(a) + ((255,) if len(a) == 3 else ())
    b = tuple(b) + ((255,) if len(b) == 3 else ())
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


def hexcol(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


_GRAD = {}


def gradient(w, h, angle):
    """L image of size w x h running 0 to 255 along direction angle
    (degrees, 0 = left to right, 90 = top to bottom)."""
    key = (w, h, angle)
    if key in _GRAD:
        return _GRAD[key]
    v = Image.linear_gradient("L").resize((max(1, w), max(1, h)))
    hz = v.transpose(Image.Transpose.ROTATE_90).transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    hz = hz.resize((max(1, w), max(1, h)))
    a = math.radians(angle)
    cx, cy = math.cos(a), math.sin(a)
    tot = abs(cx) + abs(cy)
    # weighted sum of the horizontal and vertical ramps
    hx = hz if cx >= 0 else ImageChops.invert(hz)
    vy = v if cy >= 0 else ImageChops.invert(v)
    g = Image.blend(hx, vy, abs(cy) / tot if tot else 0.5)
    _GRAD[key] = g
    return g


class Canvas:
    """RGBA picture of w x h pixels drawn at ss times the size."""

    def __init__(self, w, h, ss=4, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)
        self.light_angle = 55
        # placement of the drawing: x' = ox + x * k (kx < 0 mirrors)
        self.kx = self.ky = 1.0
        self.ox = self.oy = 0.0

    def place(self, k=1.0, ox=0.0, oy=0.0, mirror=False):
        self.kx = -k if mirror else k
        self.ky = k
        self.ox, self.oy = ox, oy

    def _xy(self, x, y):
        return ((self.ox + x * self.kx) * self.ss, (self.oy + y * self.ky) * self.ss)

    # -- geometry -----------------------------------------------------
    def _p(self, pts):
        return [self._xy(x, y) for x, y in pts]

    def _b(self, box):
        x0, y0 = self._xy(box[0], box[1])
        x1, y1 = self._xy(box[2], box[3])
        return (min(x0, x1), min(y0, y1), max(x0, x1) - 1, max(y0, y1) - 1)

    def mask(self, kind, geom, **kw):
        m = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(m)
        if kind == "poly":
            d.polygon(self._p(geom), fill=255)
        elif kind == "ellipse":
            d.ellipse(self._b(geom), fill=255)
        elif kind == "rect":
            d.rectangle(self._b(geom), fill=255)
        elif kind == "rrect":
            d.rounded_rectangle(self._b(geom), radius=kw.get("r", 2) * abs(self.ky) * self.ss, fill=255)
        elif kind == "line":
            d.line(self._p(geom), fill=255, width=max(1, int(kw.get("width", 1) * abs(self.ky) * self.ss)),
                   joint="curve")
        return m

    # -- filling ------------------------------------------------------
    def paint(self, m, col, light=1.35, dark=0.55, angle=None, seam=None, seam_w=0.5, clip=None):
        """Fill mask m with a shaded gradient of col."""
        if clip is not None:
            m = ImageChops.multiply(m, clip)
        bbox = m.getbbox()
        if not bbox:
            return m
        x0, y0, x1, y1 = bbox
        w, h = x1 - x0, y1 - y0
        g = gradient(w, h, self.light_angle if angle is None else angle)
        lo = Image.new("RGBA", (w, h), scale(col, light))
        hi = Image.new("RGBA", (w, h), scale(col, dark))
        layer = Image.composite(hi, lo, g)
        alpha = m.crop(bbox)
        if len(col) > 3 and col[3] < 255:
            alpha = alpha.point(lambda v: v * col[3] // 255)
        layer.putalpha(alpha)
        self.img.alpha_composite(layer, (x0, y0))
        if seam is not False:
            self.seam(m, scale(col, 0.4) if seam is None else seam, seam_w)
        return m

    def seam(self, m, col, width=0.5):
        """Thin darker line along the inside of a shape's edge."""
        k = max(3, int(width * self.ss) * 2 + 1)
        inner = m.filter(ImageFilter.MinFilter(k))
        edge = ImageChops.subtract(m, inner)
        layer = Image.new("RGBA", self.img.size, col)
        a = edge.point(lambda v: v * (col[3] if len(col) > 3 else 255) // 255)
        layer.putalpha(a)
        self.img.alpha_composite(layer)

    def flat(self, m, col):
        layer = Image.new("RGBA", self.img.size, col[:3] + (255,))
        a = m if len(col) < 4 or col[3] == 255 else m.point(lambda v: v * col[3] // 255)
        layer.putalpha(a)
        self.img.alpha_composite(layer)

    # -- shapes -------------------------------------------------------
    def poly(self, pts, col, **kw):
        return self.paint(self.mask("poly", pts), col, **kw)

    def ellipse(self, box, col, **kw):
        return self.paint(self.mask("ellipse", box), col, **kw)

    def circle(self, cx, cy, r, col, **kw):
        return self.ellipse((cx - r, cy - r, cx + r, cy + r), col, **kw)

    def rect(self, box, col, **kw):
        return self.paint(self.mask("rect", box), col, **kw)

    def rrect(self, box, r, col, **kw):
        return self.paint(self.mask("rrect", box, r=r), col, **kw)

    def line(self, pts, col, width=1.0):
        self.flat(self.mask("line", pts, width=width), col)

    def glow(self, cx, cy, r, col, strength=1.0):
        """Soft round light (engine flames, lamps)."""
        m = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(m)
        s = self.ss
        px, py = self._xy(cx, cy)
        r = r * abs(self.ky)
        steps = 8
        for i in range(steps):
            rr = r * (1 - i / steps) * s
            v = int(255 * strength * (i + 1) / steps)
            d.ellipse((px - rr, py - rr, px + rr, py + rr), fill=min(255, v))
        m = m.filter(ImageFilter.GaussianBlur(r * s * 0.25))
        self.flat(m, col)

    def text(self, xy, s, fnt, col, anchor="la"):
        d = ImageDraw.Draw(self.img)
        d.text(self._xy(*xy), s, font=fnt, fill=col, anchor=anchor)

    # -- result -------------------------------------------------------
    def result(self, outline=None, outline_px=1.0, shadow=None):
        """Scale down; optionally add a dark outline and a drop shadow."""
        img = self.img
        if outline is not None:
            a = img.getchannel("A").point(lambda v: 255 if v > 40 else 0)
            k = int(outline_px * self.ss) * 2 + 1
            grown = a.filter(ImageFilter.MaxFilter(k))
            back = Image.new("RGBA", img.size, outline)
            back.putalpha(grown)
            if shadow is not None:
                dx, dy, scol = shadow
                sh = Image.new("RGBA", img.size, scol)
                sm = Image.new("L", img.size, 0)
                sm.paste(grown, (int(dx * self.ss), int(dy * self.ss)))
                sm = sm.filter(ImageFilter.GaussianBlur(self.ss))
                sh.putalpha(sm.point(lambda v: v * scol[3] // 255))
                sh.alpha_composite(back)
                back = sh
            back.alpha_composite(img)
            img = back
        return img.resize((self.w, self.h), Image.Resampling.LANCZOS)


def save_png(img, path):
    """Save without metadata so that the bytes only depend on the pixels."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=True)


def noise_layer(w, h, seed, amount=16, blur=0.0):
    """Grey noise centred on 128, for texture."""
    rnd = random.Random(seed)
    m = Image.new("L", (w, h))
    m.putdata([128 + rnd.randint(-amount, amount) for _ in range(w * h)])
    if blur:
        m = m.filter(ImageFilter.GaussianBlur(blur))
    return m


def apply_noise(img, seed, amount=12, blur=0.0):
    """Overlay-style grain on an RGB(A) image."""
    n = noise_layer(img.width, img.height, seed, amount, blur).convert("RGB")
    rgb = img.convert("RGB")
    out = ImageChops.overlay(rgb, n)
    if img.mode == "RGBA":
        out = out.convert("RGBA")
        out.putalpha(img.getchannel("A"))
    return out


def contact_sheet(img, fw, fh, count, zoom=2, cols=8, bg=(60, 60, 70)):
    """Frames of a one-row sheet laid out in a grid, enlarged, for looking at."""
    rows = (count + cols - 1) // cols
    out = Image.new("RGB", (cols * (fw + 2) * zoom, rows * (fh + 2) * zoom), bg)
    for i in range(count):
        f = img.crop((i * fw, 0, (i + 1) * fw, fh)).resize((fw * zoom, fh * zoom), Image.Resampling.NEAREST)
        x, y = (i % cols) * (fw + 2) * zoom, (i // cols) * (fh + 2) * zoom
        out.paste(f, (x + zoom, y + zoom), f)
    return out
