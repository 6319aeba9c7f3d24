// Switches the full-screen weather effects; found by its object name "WeatherController".
// (Skeleton: the members other subsystems use; the stage's owner completes it.)
#pragma once

#include <string>

#include "runtime/engine.h"

class WeatherController : public rt::Behaviour {
 public:
  // The controller on the scene object "WeatherController", or null when the scene has none.
  static WeatherController* Find();

  std::string nowWeather;

  void TurnOnWeather(const std::string& weather);
  void TurnOffWeather();
};
