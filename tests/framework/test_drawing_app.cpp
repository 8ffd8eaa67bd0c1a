// One whole frame through the host's main loop: the application loads an
// image when it starts, draws shapes, the image and text in the built-in
// font in OnRender, and the frame that reaches the window shows them.
#include <string>

#include "framework/app.h"
#include "framework/graphics.h"
#include "host/app.h"
#include "host/scripted_window.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

class DrawingApp : public App {
public:
    explicit DrawingApp(std::string imagePath) : imagePath_(std::move(imagePath)) {}
    Int OnCreate() override {
        image = LoadImage(String(imagePath_.c_str()), 1, Image::MidHandle);
        SetUpdateRate(60);
        return 0;
    }
    Int OnRender() override {
        Cls(20, 40, 60);
        SetColor(255, 0, 0);
        DrawRect(10, 10, 50, 30);
        SetColor(255, 255, 255);
        DrawImage(image, 400, 100);
        DrawText(String("GRAVENHULL"), 400, 300, 0.5f, 0.5f);
        return 0;
    }
    void Mark() override {
        App::Mark();
        gc_mark(image);
    }

    Ref<Image> image;

private:
    std::string imagePath_;
};

// The app object lives in a root between callbacks.
Global<DrawingApp*> app;

}  // namespace

TEST(DrawingAppTest, AFrameRenderedByTheHostShowsWhatOnRenderDrew) {
    gc_run_global_inits();
    ScriptedWindow win;
    SetWindowSystem(&win);
    ASSERT_TRUE(win.Init());
    ASSERT_TRUE(win.OpenWindow(800, 480));

    auto dir = gfxtest::FixtureDir();
    std::string png = gfxtest::WritePng(dir, "disc.png", 32, 32, 4,
                                        gfxtest::RgbaImage(32, 32, [](int, int) { return 0x00ff00ffu; }));
    app = new DrawingApp(png);

    Rgb rect{}, image{}, outside{};
    int lit = 0;
    win.AtFrame(2, [&] {
        rect = gfxtest::PixelAt(30, 20);
        image = gfxtest::PixelAt(400, 100);
        outside = gfxtest::PixelAt(420, 100);
        for (int x = 330; x < 470; ++x)
            for (int y = 290; y < 310; ++y) lit += gfxtest::PixelAt(x, y).r > 128;
        gfxtest::Capture("drawing_app_frame.png");
    });
    win.CloseAfterUpdates(3);
    runHook();

    EXPECT_EQ(rect, (Rgb{255, 0, 0}));
    EXPECT_EQ(image, (Rgb{0, 255, 0}));
    EXPECT_EQ(outside, (Rgb{20, 40, 60}));
    EXPECT_GT(lit, 20) << "no text where the built-in font should have drawn it";
    EXPECT_EQ(renderDevice.get(), nullptr);

    win.Terminate();
    SetWindowSystem(nullptr);
    app = nullptr;
    device = nullptr;
    hostApp = nullptr;
    runHook = nullptr;
}
