// The particles of a full-screen weather effect (snow, rain, the heavier shower, smoke haze),
// moved on the game thread as the frame's draw list is built, so the list carries them as
// values and a renderer only draws them. A field starts full (particles spread over the
// screen) when its effect shows, moves with the frame time while it keeps showing, and starts
// afresh once it has not shown for a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/math.h"

namespace rt {

// The kinds of full-screen weather the front end draws.
enum class WeatherKind { Snow, Rain, Shower, Smoke };

// What a layout sets on a weather effect.
struct WeatherSettings {
  WeatherKind kind = WeatherKind::Snow;
  Color tint = Color::White();
  float density = 1;         // particles per 10,000 square canvas units
  float speed = 300;         // canvas units per second along `direction`
  float direction = 270;     // degrees, 270 = straight down
  float size = 1;            // flake or drop zoom
  float streakLength = 0;    // rain streaks, canvas units
  float darkening = 0;       // 0..1 dimming of the picture behind
  float cameraFollow = 0;    // 0..1
  bool noise = false;        // drifting haze texture (smoke)
};

struct WeatherParticle {
  float x = 0, y = 0;  // canvas units, inside the wrapping field
  float depth = 1;     // 0..1: far particles are smaller, slower and fainter
  float phase = 0;
  float age = 0, life = 0;  // smoke puffs fade in and out over their life
};

// One frame of an effect as it is drawn.
struct WeatherFrame : WeatherSettings {
  std::vector<WeatherParticle> particles;
  double time = 0;  // seconds the field has been moving
  Vec2 shift;       // how far the particles follow the effect object when the stage moves it
};

inline constexpr std::size_t kMaxWeatherParticles = 6000;

class WeatherParticles {
 public:
  WeatherParticles() = default;
  // A copy (a template instantiated, settings assigned) starts a field of its own.
  WeatherParticles(const WeatherParticles&) {}
  WeatherParticles& operator=(const WeatherParticles&) {
    shown_ = false;
    return *this;
  }

  // The field on frame `frame`: moved by `dt` the first time a frame asks, started afresh when
  // the frame before did not show it or the kind changed.
  std::shared_ptr<const WeatherFrame> Advance(const WeatherSettings& w, std::uint64_t frame, double dt, Vec2 shift);

 private:
  float Uniform();
  void Spawn(WeatherParticle& p, const WeatherSettings& w, bool anywhere);
  void Step(const WeatherSettings& w, float dt);

  bool shown_ = false;
  std::uint64_t lastFrame_ = 0;
  WeatherKind kind_ = WeatherKind::Snow;
  std::vector<WeatherParticle> particles_;
  std::uint64_t seed_ = 0;
  double time_ = 0;
};

}  // namespace rt
