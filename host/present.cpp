// The frame's presentation (see present.h). The offscreen picture is a
// framebuffer object when the context offers one (OpenGL 3, the framebuffer
// extensions, WebGL); otherwise the frame is drawn at the bottom-left of the
// back buffer and copied into the picture, which OpenGL 1.1 can do.
#include "host/present.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "host/graphics.h"
#include "host/window.h"

namespace {

// The picture is a power of two so that every context can hold it; the
// frame uses its bottom-left 800 x 480.
constexpr int kPictureWidth = 1024, kPictureHeight = 512;

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC del = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
};

// Looks the calls up once per picture: the core names first, then the
// extension's (same signatures).
FramebufferCalls LookUpFramebufferCalls() {
    WindowSystem* ws = CurrentWindowSystem();
    auto find = [ws](const char* core, const char* ext) {
        void* p = ws->GetProcAddress(core);
        return p ? p : ws->GetProcAddress(ext);
    };
    FramebufferCalls calls;
    calls.gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(find("glGenFramebuffers", "glGenFramebuffersEXT"));
    calls.del = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(find("glDeleteFramebuffers", "glDeleteFramebuffersEXT"));
    calls.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(find("glBindFramebuffer", "glBindFramebufferEXT"));
    calls.attach =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(find("glFramebufferTexture2D", "glFramebufferTexture2DEXT"));
    calls.status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(
        find("glCheckFramebufferStatus", "glCheckFramebufferStatusEXT"));
    if (!calls.gen || !calls.del || !calls.bind || !calls.attach || !calls.status) return {};
    return calls;
}

FramebufferCalls framebufferCalls;

void SetFrameProjection(int x, int y, int width, int height, int frameWidth, int frameHeight) {
    glViewport(x, y, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, frameWidth, frameHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

FramePresenter::~FramePresenter() {
    // The context may be gone by now; the textures went with it.
}

bool FramePresenter::Resize(int windowWidth, int windowHeight) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    fit_ = FitFrame(windowWidth, windowHeight);
    presenting_ = !fit_.Identity();
    return presenting_;
}

bool FramePresenter::Allocate() {
    if (texture_ || unavailable_) return texture_ != 0;
    // Sharp: each game pixel becomes a block of whole window pixels.
    texture_ = NewClampedTexture(true);
    while (glGetError() != GL_NO_ERROR) {}
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPictureWidth, kPictureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
        unavailable_ = true;
        return false;
    }
    framebufferCalls = LookUpFramebufferCalls();
    if (framebufferCalls.gen) {
        framebufferCalls.gen(1, &framebuffer_);
        framebufferCalls.bind(GL_FRAMEBUFFER, framebuffer_);
        framebufferCalls.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        if (framebufferCalls.status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            framebufferCalls.bind(GL_FRAMEBUFFER, 0);
            framebufferCalls.del(1, &framebuffer_);
            framebuffer_ = 0;
        }
    }
    return true;
}

void FramePresenter::BindTarget(int width, int height) {
    if (!presenting_) {
        SetFrameProjection(0, 0, width, height, width, height);
        return;
    }
    if (!Allocate()) {
        // No picture at all: draw each primitive at scale straight into the
        // window, which looks the same apart from lines and points.
        int bottom = windowHeight_ - fit_.top - fit_.Height();
        SetFrameProjection(fit_.left, bottom, fit_.Width(), fit_.Height(), kFrameWidth, kFrameHeight);
        return;
    }
    if (framebuffer_) framebufferCalls.bind(GL_FRAMEBUFFER, framebuffer_);
    SetFrameProjection(0, 0, kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight);
}

void FramePresenter::CopyFromBackBuffer() {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kFrameWidth, kFrameHeight);
}

// Clears what lies around the frame; the frame itself is drawn over whole.
void FramePresenter::ClearBorder() {
    const int right = fit_.left + fit_.Width(), bottom = fit_.top + fit_.Height();
    // Rectangles in OpenGL's bottom-up rows: above, below, left, right.
    const int strips[4][4] = {
        {0, windowHeight_ - fit_.top, windowWidth_, fit_.top},
        {0, 0, windowWidth_, windowHeight_ - bottom},
        {0, windowHeight_ - bottom, fit_.left, fit_.Height()},
        {right, windowHeight_ - bottom, windowWidth_ - right, fit_.Height()},
    };
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    for (const auto& strip : strips) {
        if (strip[2] <= 0 || strip[3] <= 0) continue;
        glScissor(strip[0], strip[1], strip[2], strip[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void FramePresenter::Present() {
    if (!presenting_ || !texture_) return;
    if (framebuffer_) framebufferCalls.bind(GL_FRAMEBUFFER, 0);
    else CopyFromBackBuffer();

    // The device's scissor box is its own state: put it back afterwards.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glViewport(0, 0, windowWidth_, windowHeight_);
    ClearBorder();

    // One textured quad: on Mesa's software renderer it costs a quarter less
    // than a framebuffer blit of the same pixels, and WebGL 1 has no blit.
    DrawPicture();
    glScissor(box[0], box[1], box[2], box[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void FramePresenter::DrawPicture() {
    SetFrameProjection(0, 0, windowWidth_, windowHeight_, windowWidth_, windowHeight_);
    // The frame's top row is the picture's row 479: flip while drawing.
    const float l = static_cast<float>(fit_.left), t = static_cast<float>(fit_.top);
    const float r = l + static_cast<float>(fit_.Width()), b = t + static_cast<float>(fit_.Height());
    const float u = static_cast<float>(kFrameWidth) / kPictureWidth;
    const float v = static_cast<float>(kFrameHeight) / kPictureHeight;
    static vivaVertex quad[4];
    quad[0] = {l, t, 0, v, 0xffffffffu};
    quad[1] = {l, b, 0, 0, 0xffffffffu};
    quad[2] = {r, t, u, v, 0xffffffffu};
    quad[3] = {r, b, u, 0, 0xffffffffu};
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The texels as they are: no colour to multiply by.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, sizeof(vivaVertex), &quad[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(vivaVertex), &quad[0].u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void FramePresenter::Release() {
    if (framebuffer_ && framebufferCalls.del) framebufferCalls.del(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
}
