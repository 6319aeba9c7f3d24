// Switches the full-screen weather effects by weather word; found by its object name
// "WeatherController". Only one weather shows at a time.
#pragma once

#include <string>
#include <vector>

#include "runtime/engine.h"

class WeatherController : public rt::Behaviour {
 public:
  // The controller on the scene object "WeatherController", or null when the scene has none.
  static WeatherController* Find();

  // The effect objects, set by the layout: snow, rain, shower, smoke.
  std::vector<rt::ObjectRef> weather;
  // The weather word shown; empty when none.
  std::string nowWeather;

  // "눈", "비", "소나기" or "흡연"; any other word shows nothing but is kept in nowWeather.
  // Does nothing while effects are switched off.
  void TurnOnWeather(const std::string& _weather);
  void TurnOffWeather();

  // One of the words above.
  static bool IsWeatherWord(const std::string& word);
};
