// links: host runtime SDL2
// Sprite throughput of the drawing device against SDL2's 2-D renderer on its
// OpenGL driver: 10,000 textured 32 x 32 quads per frame, from one texture
// and alternating between two, drawn into the same 800 x 480 window (each
// renderer with its own OpenGL context on it). A frame is clear, draw,
// flush and glFinish, without a buffer swap, so both pay for the same
// rasterisation and nothing else. Without a display the program runs itself
// again under xvfb-run.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/graphics.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;
constexpr int kSprites = 10000;
constexpr int kSize = 32;

struct Sprite {
    float x, y;
};

SDL_Window* window = nullptr;
SDL_GLContext deviceContext = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* sdlTextures[2] = {};
Global<vivaGraphics*> device;
Global<vivaSurface*> surfaces[2];
std::vector<Sprite> sprites;

/// Seconds per frame of each case (the best repetition), for the ratios printed at the end.
double secondsPerFrame[2][2] = {};  // [0 device, 1 SDL][textures - 1]

// A soft disc: opaque in the middle, fading out to the edge; tinted per texture.
std::vector<std::uint32_t> SpritePixels(int which) {
    std::vector<std::uint32_t> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = x - 15.5f, dy = y - 15.5f;
            float d = std::sqrt(dx * dx + dy * dy) / 16.0f;
            std::uint32_t a = d >= 1 ? 0 : static_cast<std::uint32_t>(255 * (1 - d * d));
            std::uint32_t rgb = which == 0 ? 0xff8040u : 0x40a0ffu;
            out[y * kSize + x] = (a << 24) | rgb;
        }
    return out;
}

bool Setup() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The device filters linearly; make SDL pay for the same sampling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window = SDL_CreateWindow("sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                              SDL_WINDOW_OPENGL);
    if (!window) return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    if (std::strcmp(info.name, "opengl") != 0) {
        std::fprintf(stderr, "SDL picked the %s renderer, not opengl\n", info.name);
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        auto pixels = SpritePixels(i);
        sdlTextures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        SDL_UpdateTexture(sdlTextures[i], nullptr, pixels.data(), kSize * 4);
        SDL_SetTextureBlendMode(sdlTextures[i], SDL_BLENDMODE_BLEND);
    }

    deviceContext = SDL_GL_CreateContext(window);
    if (!deviceContext) return false;
    SDL_GL_MakeCurrent(window, deviceContext);
    device = new vivaGraphics();
    device->width = kWidth;
    device->height = kHeight;
    for (int i = 0; i < 2; ++i) {
        auto pixels = SpritePixels(i);
        surfaces[i] = device->CreateSurface(kSize, kSize);
        Array<Int> block(kSize * kSize);
        for (int p = 0; p < kSize * kSize; ++p) block[p] = static_cast<Int>(pixels[p]);
        device->WritePixels(surfaces[i], block, 0, 0, kSize, kSize, 0, kSize);
    }

    std::uint32_t seed = 1234;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xffffff) / 16777216.0f;
    };
    sprites.resize(kSprites);
    for (Sprite& s : sprites) s = {next() * (kWidth - kSize), next() * (kHeight - kSize)};
    return true;
}

void DeviceFrame(int textures) {
    device->BeginRender();
    device->Cls(0, 0, 0);
    for (int i = 0; i < kSprites; ++i) device->DrawSurface(surfaces[textures == 2 ? i & 1 : 0], sprites[i].x, sprites[i].y);
    device->EndRender();
    glFinish();
}

void SdlFrame(int textures) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kSprites; ++i) {
        SDL_FRect dst = {sprites[i].x, sprites[i].y, static_cast<float>(kSize), static_cast<float>(kSize)};
        SDL_RenderCopyF(renderer, sdlTextures[textures == 2 ? i & 1 : 0], nullptr, &dst);
    }
    SDL_RenderFlush(renderer);
    glFinish();
}

void Run(benchmark::State& state, int which, int textures) {
    if (which == 0) SDL_GL_MakeCurrent(window, deviceContext);
    Int callsBefore = device->drawCalls;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (which == 0) DeviceFrame(textures);
        else SdlFrame(textures);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Over repetitions the fastest counts: on a shared machine the slower
    // ones measured the other programs too.
    double perFrame = seconds / static_cast<double>(state.iterations());
    double& best = secondsPerFrame[which][textures - 1];
    if (best == 0 || perFrame < best) best = perFrame;
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                     benchmark::Counter::kIsRate);
    if (which == 0) {
        state.counters["draws/frame"] =
            static_cast<double>(device->drawCalls - callsBefore) / static_cast<double>(state.iterations());
    }
}

void BM_DeviceOneTexture(benchmark::State& state) { Run(state, 0, 1); }
void BM_SdlOneTexture(benchmark::State& state) { Run(state, 1, 1); }
void BM_DeviceTwoTextures(benchmark::State& state) { Run(state, 0, 2); }
void BM_SdlTwoTextures(benchmark::State& state) { Run(state, 1, 2); }

BENCHMARK(BM_DeviceOneTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlOneTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeviceTwoTextures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlTwoTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("GRAVENHULL_BENCH_XVFB")) {
        // No display: run again inside a virtual one.
        setenv("GRAVENHULL_BENCH_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1024x768x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_sprites: no display and no xvfb-run\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "bench_sprites: cannot open an OpenGL window\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    const char* names[2] = {"one texture", "two textures alternating"};
    for (int t = 0; t < 2; ++t) {
        double ours = secondsPerFrame[0][t], theirs = secondsPerFrame[1][t];
        if (ours > 0 && theirs > 0)
            std::printf("sprites, %s: device %.2f ms/frame, SDL2 opengl %.2f ms/frame, device throughput x%.2f "
                        "of SDL2 (target >= 1.0)\n",
                        names[t], ours * 1e3, theirs * 1e3, theirs / ours);
    }
    SDL_DestroyRenderer(renderer);
    SDL_GL_DeleteContext(deviceContext);
    SDL_DestroyWindow(window);
    SDL_Quit();
    benchmark::Shutdown();
    return 0;
}
