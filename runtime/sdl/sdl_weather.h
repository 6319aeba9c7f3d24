// Our full-screen weather: snow, rain, the heavier shower and the smoke haze, drawn
// from the settings of an rt::WeatherEffect. Each effect object that is in the draw list has a
// particle system here, stepped by the frame time; it is dropped once the object stops showing,
// and starts full (particles spread over the screen) when it shows again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "runtime/components.h"
#include "runtime/draw_list.h"
#include "runtime/object.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

class WeatherRenderer {
 public:
  WeatherRenderer() = default;
  ~WeatherRenderer();
  WeatherRenderer(const WeatherRenderer&) = delete;
  WeatherRenderer& operator=(const WeatherRenderer&) = delete;

  void Draw(SDL_Renderer* r, const DrawItem& d, const View& view, double dt, std::uint64_t frame);
  // Drops the systems that were not drawn in `frame`.
  void Forget(std::uint64_t frame);
  std::size_t systemCount() const { return systems_.size(); }

 private:
  struct Particle {
    float x = 0, y = 0;  // canvas units, inside the wrapping field
    float depth = 1;     // 0..1: far particles are smaller, slower and fainter
    float phase = 0;
    float age = 0, life = 0;  // smoke puffs fade in and out over their life
  };
  struct System {
    ObjectRef owner;
    WeatherKind kind = WeatherKind::Snow;
    std::vector<Particle> particles;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    std::uint64_t lastFrame = 0;
    double time = 0;
  };

  float Uniform(System& s);
  void Spawn(System& s, Particle& p, const WeatherEffect& w, bool anywhere);
  void Step(System& s, const WeatherEffect& w, float dt);
  void DrawSnow(SDL_Renderer* r, System& s, const WeatherEffect& w, const Color& c, const View& v, Vec2 shift);
  void DrawRain(SDL_Renderer* r, System& s, const WeatherEffect& w, const Color& c, const View& v, Vec2 shift);
  void DrawSmoke(SDL_Renderer* r, System& s, const WeatherEffect& w, const Color& c, const View& v, Vec2 shift,
                 float darkening);
  void MakeTextures(SDL_Renderer* r);

  std::map<const WeatherEffect*, System> systems_;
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
