/*
 * Turns a weather word into an index and activates the effect object at that index, so kWords and
 * the weather list must keep the same order. DataManager saves nowWeather as part of the resume
 * point.
 */
#include "stage/weather_controller.h"

#include "state/data_manager.h"

namespace {
constexpr const char* kWords[] = {"눈", "비", "소나기", "흡연"};
}  // namespace

WeatherController* WeatherController::Find() {
  rt::Object* o = rt::FindObject("WeatherController");
  return o ? o->Get<WeatherController>() : nullptr;
}

void WeatherController::TurnOnWeather(const std::string& _weather) {
  // Without saved settings the effects are on, as a new player's settings have them.
  if (const DataManager* data = DataManager::FindInstance(); data && !data->settingData.effectMode) return;
  TurnOffWeather();
  // Set after TurnOffWeather, which clears it.
  nowWeather = _weather;
  // "소나기" has index 2, so it needs a list of at least three; a missing effect is skipped.
  for (std::size_t i = 0; i < std::size(kWords); ++i)
    if (_weather == kWords[i] && i < weather.size() && weather[i]) weather[i]->SetActive(true);
}

void WeatherController::TurnOffWeather() {
  nowWeather.clear();
  for (auto& w : weather)
    if (w) w->SetActive(false);
}

bool WeatherController::IsWeatherWord(const std::string& word) {
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}
