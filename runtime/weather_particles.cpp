/*
 * Keeps a field of weather particles and hands out a copy of it for each frame. Advance decides
 * whether the field goes on or starts afresh, fits the particle count to the density, then lets
 * Step move the particles. Spawn places them with numbers from Uniform, and Spawn and Step share
 * Margin so that both work on the same wrapping area.
 */
#include "runtime/weather_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kLongestStep = 0.1;

// How far outside the canvas particles live, so they drift in whole rather than pop up.
float Margin(const WeatherSettings& w) {
  switch (w.kind) {
    case WeatherKind::Snow: return 40 * std::max(w.size, 0.1f);
    case WeatherKind::Rain:
    case WeatherKind::Shower: return std::max(w.streakLength, 40.0f) + 20;
    case WeatherKind::Smoke: return 420 * std::max(w.size, 0.1f);
  }
  return 40;
}

// fmod keeps the sign of its first operand, hence the correction: with lo 0 and span 100, -5 stays
// -5 and becomes 95.
float Wrap(float v, float lo, float span) {
  v = std::fmod(v - lo, span);
  if (v < 0) v += span;
  return v + lo;
}

}  // namespace

float WeatherParticles::Uniform() {
  // xorshift64*: the field's own stream, so drawing never moves the game's random numbers.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  // The shift leaves 24 bits, which a float holds exactly, so the result can be 0 but never
  // reaches 1.
  return static_cast<float>((seed_ * 2685821657736338717ull) >> 40) / static_cast<float>(1ull << 24);
}

void WeatherParticles::Spawn(WeatherParticle& p, const WeatherSettings& w, bool anywhere) {
  const float m = Margin(w);
  p.x = -kCanvasWidth / 2 - m + Uniform() * (kCanvasWidth + 2 * m);
  p.y = -kCanvasHeight / 2 - m + Uniform() * (kCanvasHeight + 2 * m);
  p.depth = Uniform();
  p.phase = Uniform() * 2 * kPi;
  p.life = 6 + Uniform() * 6;
  // A field that starts full gets mixed ages, so its puffs do not all fade together; a replacement
  // puff starts at age 0.
  p.age = anywhere ? Uniform() * p.life : 0;
}

void WeatherParticles::Step(const WeatherSettings& w, float dt) {
  const float m = Margin(w);
  const float rad = w.direction * kPi / 180;
  const float dx = std::cos(rad), dy = std::sin(rad);
  for (WeatherParticle& p : particles_) {
    float speed = w.speed;
    switch (w.kind) {
      case WeatherKind::Snow: speed *= 0.45f + 0.55f * p.depth; break;
      case WeatherKind::Rain:
      case WeatherKind::Shower: speed *= 0.75f + 0.25f * p.depth; break;
      case WeatherKind::Smoke: speed *= 0.4f + 0.6f * p.depth; break;
    }
    p.x += dx * speed * dt;
    p.y += dy * speed * dt;
    if (w.kind == WeatherKind::Smoke) {
      // Haze curls a little across its drift.
      const float curl = std::sin(static_cast<float>(time_) * 0.3f + p.phase) * 12 * dt;
      // (-dy, dx) is the drift direction turned by a right angle, so the curl sways a puff without
      // changing its speed along the drift.
      p.x += -dy * curl;
      p.y += dx * curl;
      p.age += dt;
      if (p.age >= p.life) Spawn(p, w, false);
    }
    p.x = Wrap(p.x, -kCanvasWidth / 2 - m, kCanvasWidth + 2 * m);
    p.y = Wrap(p.y, -kCanvasHeight / 2 - m, kCanvasHeight + 2 * m);
  }
}

std::shared_ptr<const WeatherFrame> WeatherParticles::Advance(const WeatherSettings& w, std::uint64_t frame, double dt,
                                                               Vec2 shift) {
  // Asking again for the same frame number skips all movement and returns the field as it stands.
  if (!shown_ || frame != lastFrame_) {
    if (!shown_ || frame != lastFrame_ + 1 || kind_ != w.kind) {
      particles_.clear();
      time_ = 0;
      kind_ = w.kind;
      seed_ = 0x9E3779B97F4A7C15ull ^ (reinterpret_cast<std::uintptr_t>(this) * 0x100000001B3ull);
    }
    shown_ = true;
    lastFrame_ = frame;
    // Density counts per 10,000 square units: 2 over an area of 1,000,000 would give 200
    // particles.
    const auto want = static_cast<std::size_t>(std::clamp(w.density * kCanvasWidth * kCanvasHeight / 10000.0f, 0.0f,
                                                          static_cast<float>(kMaxWeatherParticles)));
    // A density change keeps the particles already there: only the added ones are spawned, and a
    // drop cuts from the end.
    if (particles_.size() != want) {
      const std::size_t old = particles_.size();
      particles_.resize(want);
      for (std::size_t i = old; i < want; ++i) Spawn(particles_[i], w, true);
    }
    if (dt > 0) {
      // After a long stall the field moves on by 0.1 s at most instead of jumping.
      const float step = static_cast<float>(std::min(dt, kLongestStep));
      time_ += step;
      Step(w, step);
    }
  }
  // The frame gets its own copy of the particles, so later steps do not alter one already handed
  // out.
  auto out = std::make_shared<WeatherFrame>();
  static_cast<WeatherSettings&>(*out) = w;
  out->particles = particles_;
  out->time = time_;
  out->shift = shift;
  return out;
}

}  // namespace rt
