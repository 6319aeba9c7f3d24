// Our full-screen weather: snow, rain, the heavier shower and the smoke haze, drawn from a
// frame of an effect's particles as the draw list carries them (runtime/weather_particles.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/draw_list.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

class WeatherRenderer {
 public:
  WeatherRenderer() = default;
  ~WeatherRenderer();
  WeatherRenderer(const WeatherRenderer&) = delete;
  WeatherRenderer& operator=(const WeatherRenderer&) = delete;

  void Draw(SDL_Renderer* r, const DrawItem& d, const View& view);

 private:
  void DrawSnow(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v);
  void DrawRain(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v);
  void DrawSmoke(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v, float darkening);
  void MakeTextures(SDL_Renderer* r);

  SDL_Renderer* texturesOf_ = nullptr;
  SDL_Texture* flake_ = nullptr;
  bool software_ = false;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // Smoke is a haze field computed at a low resolution on the CPU, the noise and the darkening
  // folded in, and drawn as one texture over the canvas: big soft puffs drawn one by one cost
  // far more pixels than a frame has time for on the software renderer.
  std::vector<float> field_;
  std::vector<Uint32> cells_;
  struct Column {
    int x0, x1;
    Uint32 f;
  };
  std::vector<Column> columns_;
  std::vector<Uint32> wide_;
  std::vector<float> noise_;  // a tileable grain, made once
  SDL_Texture* haze_ = nullptr;
  int hazeW_ = 0, hazeH_ = 0;
};

}  // namespace rt::sdl
