// A small program written against App alone: it opens the window, spins a
// sprite from a sheet, draws shapes under the matrix stack and writes text in
// the built-in font. Run it from the staged folder: `cd build/run/game/bin &&
// ../../../gravenhull_demo` (Escape or closing the window ends it).
#include "framework/app.h"
#include "framework/graphics.h"
#include "framework/input.h"
#include "host/entry.h"

namespace {

class Demo : public App {
public:
    Ref<Image> backdrop;
    Ref<Image> sprites;
    Int ticks = 0;

    Int OnCreate() override {
        SetUpdateRate(60);
        backdrop = LoadImage(String("images/menu.png"));
        sprites = LoadImage(String("images/vehicleicons.png"), 32, Image::MidHandle);
        return 0;
    }
    Int OnUpdate() override {
        ++ticks;
        if (KeyHit(KEY_ESCAPE)) Error(String());
        return 0;
    }
    Int OnRender() override {
        Cls(16, 20, 40);
        if (backdrop) DrawImage(backdrop, 0, 0);
        SetAlpha(0.6f);
        SetColor(0, 0, 0);
        DrawRect(200, 140, 400, 240);
        SetAlpha(1);
        SetColor(255, 255, 255);
        if (sprites) {
            for (Int i = 0; i < 8; ++i) {
                PushMatrix();
                Translate(260.0f + 40.0f * i, 200);
                Rotate(static_cast<Float>(ticks * 2 + i * 45));
                Scale(1.5f, 1.5f);
                DrawImage(sprites, 0, 0, i);
                PopMatrix();
            }
        }
        SetColor(120, 200, 255);
        DrawOval(230, 290, 70, 50);
        SetColor(255, 255, 255);
        DrawText(String("GravenHull framework demo"), 400, 300, 0.5f, 0.5f);
        DrawText(String("Updates: ") + String(ticks), 400, 330, 0.5f, 0.5f);
        DrawText(String("Mouse ") + String(static_cast<Int>(MouseX())) + String(",") +
                     String(static_cast<Int>(MouseY())),
                 400, 350, 0.5f, 0.5f);
        return 0;
    }
    void Mark() override {
        App::Mark();
        gc_mark(backdrop);
        gc_mark(sprites);
    }
};

Global<Demo*> demo;

void CreateDemo() { demo = new Demo(); }

}  // namespace

int main(int argc, char** argv) { return zolvan_main(argc, argv, CreateDemo); }
