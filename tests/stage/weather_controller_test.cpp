/*
 * Switches the stage's weather by its Korean word and checks which effect object is active, which
 * word is remembered and where the effect lands in the draw list. Shown reads the active flags in
 * the order of the controller's list, so every expected vector depends on that order: snow first,
 * rain second, smoke last.
 */
#include "stage/weather_controller.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class Weather : public StageTest {
 protected:
  WeatherController& weather() { return *WeatherController::Find(); }
  std::vector<bool> Shown() {
    std::vector<bool> on;
    for (const auto& w : weather().weather) on.push_back(w->activeSelf());
    return on;
  }
};

TEST_F(Weather, OneWeatherAtATimeByItsWord) {
  ASSERT_NE(WeatherController::Find(), nullptr);
  ASSERT_EQ(weather().weather.size(), 4u);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  weather().TurnOnWeather("비");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  weather().TurnOnWeather("눈");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(weather().nowWeather, "눈");
  weather().TurnOnWeather("흡연");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(weather().weather[3]->Get<rt::WeatherEffect>()->kind, rt::WeatherKind::Smoke);
  // A word without an effect object still counts as a change: rain, snow and smoke go dark and the
  // word itself is remembered.
  weather().TurnOnWeather("안개");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(weather().nowWeather, "안개");
  weather().TurnOffWeather();
  weather().TurnOffWeather();
  EXPECT_EQ(weather().nowWeather, "");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Weather, SwitchedOffEffectsLeaveTheWeatherAsItIs) {
  weather().TurnOnWeather("비");
  // With effects off the call returns without touching anything, so the rain already falling stays
  // on and its word is kept.
  DataManager::GetInstance().settingData.effectMode = false;
  weather().TurnOnWeather("소나기");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(weather().nowWeather, "비");
}

TEST_F(Weather, TheActiveEffectIsDrawnOverTheStage) {
  platform.captureDrawList = true;
  weather().TurnOnWeather("소나기");
  // A later item is painted over an earlier one, so comparing the two indices compares depth. The
  // -1 start value marks an item not found, and the assertion on it must come before the cast to
  // an unsigned index.
  const rt::DrawList& list = engine->BuildDrawListNow();
  int weatherAt = -1, backgroundAt = -1;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].kind == rt::DrawItem::Kind::Weather) weatherAt = static_cast<int>(i);
    if (list.items[i].object && list.items[i].object->name == "Background") backgroundAt = static_cast<int>(i);
  }
  ASSERT_GE(weatherAt, 0);
  EXPECT_GT(weatherAt, backgroundAt);
  EXPECT_EQ(list.items[static_cast<std::size_t>(weatherAt)].weather->kind, rt::WeatherKind::Shower);
}

}  // namespace
}  // namespace stage_test
