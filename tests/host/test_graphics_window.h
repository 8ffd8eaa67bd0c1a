// Test support for the drawing device: one real 800 x 480 window with an
// OpenGL context (through the host's window system, so Validate sees it),
// pixel read-back, PNG fixtures written with stb_image_write, frame captures
// for looking at, and a check that a call stops the program with a given
// runtime error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/graphics.h"
#include "host/window.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gfxtest {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

/// Opens the process's one window on first use; false without a display.
inline bool OpenTestWindow() {
    static int state = 0;  // 0 untried, 1 open, 2 failed
    if (state == 0) {
        // Captures drawn without the device's savings, to compare with.
        if (const char* plain = std::getenv("GRAVENHULL_DRAW_AS_ISSUED")) vivaGraphics::drawAsIssued = *plain == '1';
        glfwSetErrorCallback([](int code, const char* text) { std::fprintf(stderr, "GLFW error %d: %s\n", code, text); });
        WindowSystem* ws = CurrentWindowSystem();
        // Xvfb resets itself when its last client leaves, and refuses
        // connections while it does: the previous test process may just have
        // gone, so try again for a while before giving up.
        for (int attempt = 0; attempt < 50 && state != 1; ++attempt) {
            if (ws->Init() && ws->OpenWindow(800, 480)) {
                state = 1;
            } else {
                ws->Terminate();
                ::usleep(100 * 1000);
            }
        }
        if (state != 1) state = 2;
    }
    return state == 1;
}

/// The colour of one pixel of the back buffer, top-left origin.
inline Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 480 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

/// Writes the back buffer to [name] under the build folder, for looking at.
inline void Capture(const std::string& name) {
    std::vector<unsigned char> rgba(800 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string path = std::string(GRAVENHULL_BINARY_DIR) + "/" + name;
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), 800, 480, 4, rgba.data(), 800 * 4);
    stbi_flip_vertically_on_write(0);
}

/// A fresh folder for fixture files of one test.
inline std::filesystem::path FixtureDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gravenhull_gfx_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// Writes a PNG of [channels] bytes per pixel and returns its path.
inline std::string WritePng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                            int channels, const std::vector<unsigned char>& pixels) {
    std::string path = (dir / name).string();
    stbi_write_png(path.c_str(), w, h, channels, pixels.data(), w * channels);
    return path;
}

/// RGBA pixels of a w x h image whose every pixel is [fill](x, y).
template <class F>
std::vector<unsigned char> RgbaImage(int w, int h, F fill) {
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = fill(x, y);  // 0xRRGGBBAA
            unsigned char* p = &out[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c >> 24;
            p[1] = (c >> 16) & 0xff;
            p[2] = (c >> 8) & 0xff;
            p[3] = c & 0xff;
        }
    return out;
}

/// Runs [statement] with standard output sent to standard error and no
/// standard input, so the runtime error report can be matched and its
/// debug stop ends at once. [message] is a regular expression.
#define EXPECT_RUNTIME_ERROR(statement, message)                                      \
    EXPECT_EXIT(                                                                      \
        {                                                                             \
            std::fflush(stdout);                                                      \
            ::dup2(2, 1);                                                             \
            if (!std::freopen("/dev/null", "r", stdin)) std::_Exit(3);                \
            statement;                                                                \
            std::_Exit(0);                                                            \
        },                                                                            \
        ::testing::ExitedWithCode(255), "Zolvan Runtime Error : " message)

}  // namespace gfxtest

/// A device drawing into the test window, rendering a frame cleared to black.
class GraphicsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(gfxtest::OpenTestWindow()) << "no display: run the tests under xvfb-run";
        gfx = new vivaGraphics();
        ASSERT_TRUE(gfx->Validate());
        gfx->BeginRender();
        gfx->Cls(0, 0, 0);
    }

    /// Draws what is pending and reads one pixel.
    gfxtest::Rgb Pixel(int x, int y) {
        gfx->Flush();
        return gfxtest::PixelAt(x, y);
    }

    Global<vivaGraphics*> gfx;
};
