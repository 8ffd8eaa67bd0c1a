// Pictures on the drawing device (see graphics.h): image files decoded with
// stb_image through the host's "zolvan://" paths (files.h), their upload as
// textures, premultiplied and marked opaque or not, surfaces made empty for
// pixel writes, and blocks of pixels read from and written to the frame.
#include "host/graphics.h"

#include <GL/gl.h>
#include <GL/glext.h>  // the 1.2 names, which Windows' gl.h lacks

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

GLenum format_for_depth(Int depth) {
    switch (depth) {
        case 1: return GL_LUMINANCE;
        case 2: return GL_LUMINANCE_ALPHA;
        case 3: return GL_RGB;
        default: return GL_RGBA;
    }
}

// Premultiplies the colour bytes of each pixel by its alpha byte, in place.
void premultiply(unsigned char* p, Int width, Int height, Int depth) {
    if (depth != 2 && depth != 4) return;
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i, p += depth) {
        unsigned a = p[depth - 1];
        for (Int c = 0; c < depth - 1; ++c) p[c] = static_cast<unsigned char>(p[c] * a / 255);
    }
}

// True when every pixel has full alpha (always for formats without alpha).
bool all_opaque(const unsigned char* p, Int width, Int height, Int depth) {
    if (depth != 2 && depth != 4) return true;
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    unsigned char all = 255;
    for (std::size_t i = 0; i < n; ++i, p += depth) all &= p[depth - 1];
    return all == 255;
}

Int next_power_of_two(Int n) {
    Int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

void clear_gl_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Allocates level 0 of the bound texture; false when OpenGL refuses.
bool allocate_level(GLenum format, Int width, Int height) {
    clear_gl_errors();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    return glGetError() == GL_NO_ERROR;
}

// True when [w] rows of [h] elements at [offset] with [pitch] lie inside [length].
bool block_fits(Int length, Int w, Int h, Int offset, Int pitch) {
    if (w <= 0 || h <= 0) return true;
    if (offset < 0 || pitch < w) return false;
    std::int64_t last = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(h - 1) * pitch + w;
    return last <= length;
}

}  // namespace

// ---- vivaSurface -------------------------------------------------------------

unsigned int NewClampedTexture(bool nearest) {
    GLuint name = 0;
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

vivaSurface::~vivaSurface() { Discard(); }

Int vivaSurface::Discard() {
    // Batches kept for later still name this texture: they draw first.
    if (keptDraws > 0 && vivaGraphics::current) vivaGraphics::current->Flush();
    if (texture) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
        texture = 0;
    }
    if (data) {
        stbi_image_free(data);
        data = nullptr;
    }
    return 0;
}

Bool vivaSurface::UploadTexture() {
    GLenum format = format_for_depth(depth);
    if (data) premultiply(data, width, height, depth);
    opaque = data && all_opaque(data, width, height, depth);
    nearest = false;

    GLuint name = NewClampedTexture(false);

    Int texWidth = width, texHeight = height;
    bool ok = !emulateNoNpot && allocate_level(format, texWidth, texHeight);
    if (!ok) {
        texWidth = next_power_of_two(width);
        texHeight = next_power_of_two(height);
        ok = allocate_level(format, texWidth, texHeight);
    }
    if (!ok) {
        glDeleteTextures(1, &name);
        if (data) stbi_image_free(data);
        data = nullptr;
        return false;
    }
    texture = name;
    // Padding around the image holds undefined texels that filtering can reach.
    if (texWidth != width || texHeight != height) opaque = false;
    if (data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
        stbi_image_free(data);
        data = nullptr;
    }
    uscale = 1.0f / static_cast<Float>(texWidth);
    vscale = 1.0f / static_cast<Float>(texHeight);
    return true;
}

// ---- vivaGraphics: pixels and surfaces ------------------------------------------

Int vivaGraphics::ReadPixels(const Array<Int>& pixels, Int x, Int y, Int w, Int h, Int offset, Int pitch) {
    Flush();
    if (w <= 0 || h <= 0) return 0;
    // The array is the caller's: a block that does not fit would be written
    // past its end, so it stops the program instead.
    if (!block_fits(pixels.Length(), w, h, offset, pitch)) Error(String("ReadPixels: the pixel array is too small for the block"));
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height - y - h, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // OpenGL returns the bottom row first.
    for (Int row = 0; row < h; ++row) {
        const std::uint32_t* src = rows.data() + static_cast<std::size_t>(h - 1 - row) * w;
        Int* dst = &pixels[offset + row * pitch];
        std::memcpy(dst, src, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    }
    return 0;
}

Int vivaGraphics::WritePixels(vivaSurface* surface, const Array<Int>& pixels, Int x, Int y, Int w, Int h,
                              Int offset, Int pitch) {
    Flush();
    if (!surface || !surface->texture || w <= 0 || h <= 0) return 0;
    if (!block_fits(pixels.Length(), w, h, offset, pitch)) Error(String("WritePixels: the pixel array is too small for the block"));
    std::vector<std::uint32_t> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (Int row = 0; row < h; ++row) {
        for (Int col = 0; col < w; ++col) {
            std::uint32_t p = static_cast<std::uint32_t>(pixels[offset + row * pitch + col]);
            std::uint32_t a = p >> 24;
            std::uint32_t red = ((p >> 16) & 0xff) * a / 255;
            std::uint32_t green = ((p >> 8) & 0xff) * a / 255;
            std::uint32_t blue = (p & 0xff) * a / 255;
            block[static_cast<std::size_t>(row) * w + col] = (a << 24) | (red << 16) | (green << 8) | blue;
        }
    }
    // Written texels may be transparent.
    surface->opaque = false;
    glBindTexture(GL_TEXTURE_2D, surface->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, block.data());
    return 0;
}

vivaSurface* vivaGraphics::LoadSurfaceData(vivaSurface* surface, const String& path) {
    std::FILE* file = OpenFile(path, String("rb"));
    if (!file) {
        std::printf("Cannot open image '%s'\n", path.ToNarrow().c_str());
        std::fflush(stdout);
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
    std::fclose(file);
    if (!pixels) {
        std::printf("Cannot decode image '%s': %s\n", path.ToNarrow().c_str(), stbi_failure_reason());
        std::fflush(stdout);
        return nullptr;
    }
    if (surface->data) stbi_image_free(surface->data);
    surface->data = pixels;
    surface->width = w;
    surface->height = h;
    surface->depth = channels;
    return surface;
}

vivaSurface* vivaGraphics::LoadSurface(const String& path) {
    vivaSurface* surface = new vivaSurface();
    if (!LoadSurfaceData(surface, path)) return nullptr;
    if (!surface->UploadTexture()) {
        std::printf("Cannot create a texture for image '%s'\n", path.ToNarrow().c_str());
        std::fflush(stdout);
        return nullptr;
    }
    return surface;
}

vivaSurface* vivaGraphics::CreateSurface(Int w, Int h) {
    if (w <= 0 || h <= 0) return nullptr;
    vivaSurface* surface = new vivaSurface();
    surface->width = w;
    surface->height = h;
    surface->depth = 4;
    if (!surface->UploadTexture()) return nullptr;
    return surface;
}
