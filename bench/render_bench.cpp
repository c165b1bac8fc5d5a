// Renderer timings on the software target, our compositor against SDL's own blitters.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "Engine/AssetResources.h"
#include "Engine/Renderer.h"

namespace {

using Engine::Color;
using Engine::DrawItem;
using Engine::DrawList;

// A software target drawn either by our compositor (an OffscreenTarget) or through SDL (a
// software renderer on a surface of our own).
class Target {
public:
    Target(int width, int height, bool direct) : offscreen_(width, height) {
        if (direct) {
            sdl_ = offscreen_.GetRenderer();
        } else {
            surface_ =
                SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl_ = SDL_CreateSoftwareRenderer(surface_);
        }
        renderer_ = std::make_unique<Engine::Renderer>(sdl_, resources_);
        renderer_->SetBackground(Color::Hex(0xF4F1EA));
    }
    ~Target() {
        renderer_.reset();
        if (surface_ != nullptr) {
            SDL_DestroyRenderer(sdl_);
            SDL_FreeSurface(surface_);
        }
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    Engine::Renderer& renderer() { return *renderer_; }

private:
    Engine::OffscreenTarget offscreen_;  // starts SDL's video, used or not
    Engine::AssetResources resources_{PEXILO_TEST_ASSETS_DIR};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Engine::Renderer> renderer_;
};

const std::string ROUNDED = "rounded";
const std::string FONT = "Roboto-Regular";
const std::array<std::string, 9> DIGITS = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

// The benchmark scene's frame at a window width of 1080 * scale: a grid of 10 x 20 rounded
// cells in four tints, with a digit on every other one.
DrawList GridFrame(int width, int height) {
    const float scale = static_cast<float>(width) / 1080.0f;
    const float cellW = 100.0f * scale;
    const float cellH = 90.0f * scale;
    const float step = 4.0f * scale;
    const float left = (static_cast<float>(width) - (10 * cellW + 9 * step)) / 2;
    const float top = (static_cast<float>(height) - (20 * cellH + 19 * step)) / 2;
    const Color tints[] = {Color::Hex(0xFFFFFF), Color::Hex(0xE8EEF7), Color::Hex(0x2B3A55),
                           Color::Hex(0xF2CC8F)};
    DrawList list;
    for (int i = 0; i < 200; ++i) {
        DrawItem cell;
        cell.kind = DrawItem::Kind::Sprite;
        cell.x = left + static_cast<float>(i % 10) * (cellW + step);
        cell.y = top + static_cast<float>(i / 10) * (cellH + step);
        cell.width = cellW;
        cell.height = cellH;
        cell.color = tints[i % 4];
        cell.sprite = &ROUNDED;
        list.push_back(cell);
        if (i % 2 == 0) {
            DrawItem digit = cell;
            digit.kind = DrawItem::Kind::Text;
            digit.sprite = nullptr;
            digit.text = &DIGITS[static_cast<std::size_t>(i / 2) % DIGITS.size()];
            digit.font = &FONT;
            digit.fontSize = 56.0f * scale;
            digit.color = i % 4 == 2 ? Color::Hex(0xFFFFFF) : Color::Hex(0x2B3A55);
            list.push_back(digit);
        }
    }
    return list;
}

// Args: window width and height, 1 for our compositor or 0 for SDL's blitters.
void BM_DrawGrid(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Target target(width, height, state.range(2) != 0);
    const DrawList list = GridFrame(width, height);
    target.renderer().Draw(list);  // rasterises once
    for (auto _ : state) {
        target.renderer().Draw(list);
    }
}
BENCHMARK(BM_DrawGrid)
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMillisecond);

// The same grid with a tint that changes every frame: a fade.
void BM_DrawGridFading(benchmark::State& state) {
    Target target(1080, 1920, state.range(0) != 0);
    DrawList list = GridFrame(1080, 1920);
    int frame = 0;
    for (auto _ : state) {
        const float alpha = static_cast<float>(frame++ % 256) / 255.0f;
        for (DrawItem& item : list) {
            item.color.a = alpha;
        }
        target.renderer().Draw(list);
    }
}
BENCHMARK(BM_DrawGridFading)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// An opaque full-screen background and a translucent panel over most of it, as screens have.
void BM_DrawPanels(benchmark::State& state) {
    Target target(1080, 1920, state.range(0) != 0);
    DrawItem background;
    background.width = 1080;
    background.height = 1920;
    background.color = Color::Hex(0xF4F1EA);
    DrawItem panel;
    panel.x = 40;
    panel.y = 560;
    panel.width = 1000;
    panel.height = 1160;
    panel.color = Color::Hex(0xFFFFFF, 0.5f);
    const DrawList list = {background, panel};
    for (auto _ : state) {
        target.renderer().Draw(list);
    }
}
BENCHMARK(BM_DrawPanels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
