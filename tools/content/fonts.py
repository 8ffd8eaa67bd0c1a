"""Bitmap fonts baked from the DejaVu faces.

- vell_font.png: the framework's fixed-width font, 96 cells of 10 x 16
  pixels for the characters 32 to 127; each cell has one empty pixel
  column left and right (the framework cuts 8-pixel glyphs from x + 1).
- images/normalfont and images/normalfonthighlighted: proportional
  fonts, a glyph atlas (.png) and a description (.txt) with one row per
  glyph "id,x,y,width,height,xoffset,yoffset,xadvance,page,chnl" and one
  row per kerning pair "first,second,amount".  Offsets are relative to
  the pen at the top left of the line.
"""
from PIL import Image, ImageDraw

from gfx import font

FIRST, LAST = 32, 126


def bake_fixed():
    cell_w, cell_h = 10, 16
    f = font("DejaVuSansMono.ttf", 13)
    img = Image.new("RGBA", (cell_w * 96, cell_h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(96):
        ch = chr(32 + i)
        if i == 95:
            # character 127 has no picture: a small block marks it
            d.rectangle((i * cell_w + 2, 4, i * cell_w + 7, 12), outline=(255, 255, 255, 255))
            continue
        w = f.getlength(ch)
        x = i * cell_w + 1 + (8 - w) / 2.0
        d.text((x, 12), ch, font=f, fill=(255, 255, 255, 255), anchor="ls")
    # keep every glyph inside its 8 visible columns
    for i in range(96):
        for y in range(cell_h):
            img.putpixel((i * cell_w, y), (0, 0, 0, 0))
            img.putpixel((i * cell_w + 9, y), (0, 0, 0, 0))
    return img


def bake_proportional(fill, outline, size=14, face="DejaVuSansCondensed-Bold.ttf", atlas_w=256):
    """Returns (atlas image, description text)."""
    f = font(face, size)
    stroke = 1
    pad = 1
    glyphs = []
    for code in range(FIRST, LAST + 1):
        ch = chr(code)
        adv = int(round(f.getlength(ch)))
        if ch == " ":
            glyphs.append((code, None, 0, 0, adv))
            continue
        x0, y0, x1, y1 = f.getbbox(ch, anchor="la", stroke_width=stroke)
        glyphs.append((code, (x0, y0, x1, y1), x1 - x0, y1 - y0, adv))
    # shelf packing, in code order so that the output is stable
    line_h = max(g[3] for g in glyphs) + pad
    x, y = pad, pad
    places = {}
    for code, bbox, w, h, adv in glyphs:
        if bbox is None:
            continue
        if x + w + pad > atlas_w:
            x, y = pad, y + line_h
        places[code] = (x, y)
        x += w + pad
    atlas_h = y + line_h + pad
    atlas_h = 1 << (atlas_h - 1).bit_length()
    img = Image.new("RGBA", (atlas_w, atlas_h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    rows = ["id,x,y,width,height,xoffset,yoffset,xadvance,page,chnl"]
    for code, bbox, w, h, adv in glyphs:
        if bbox is None:
            # the space draws a single clear pixel in the atlas corner
            rows.append("%d,%d,%d,%d,%d,%d,%d,%d,0,15" % (code, 0, 0, 1, 1, 0, 0, adv))
            continue
        px, py = places[code]
        d.text((px - bbox[0], py - bbox[1]), chr(code), font=f, fill=fill, anchor="la",
               stroke_width=stroke, stroke_fill=outline)
        rows.append("%d,%d,%d,%d,%d,%d,%d,%d,0,15" % (code, px, py, w, h, bbox[0], bbox[1], adv))
    # kerning: what the face's pair adjustments add to the plain advances
    kern = []
    for a in range(FIRST, LAST + 1):
        for b in range(FIRST, LAST + 1):
            pair = chr(a) + chr(b)
            k = int(round(f.getlength(pair) - f.getlength(chr(a)) - f.getlength(chr(b))))
            if k:
                kern.append("%d,%d,%d" % (a, b, k))
    if kern:
        rows.append("first,second,amount")
        rows.extend(kern)
    return img, "\n".join(rows) + "\n"
