#include "stage/weather_controller.h"

WeatherController* WeatherController::Find() {
  rt::Object* o = rt::FindObject("WeatherController");
  return o ? o->Get<WeatherController>() : nullptr;
}
void WeatherController::TurnOnWeather(const std::string& w) { nowWeather = w; }
void WeatherController::TurnOffWeather() { nowWeather.clear(); }
