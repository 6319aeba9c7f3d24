// The stage asks the interpreter, the calendar, the saved settings and the settings panel
// questions (test mode, the day, the effect setting, the music volume, the channels). Asking
// must never build the manager asked: a DataManager made that way would load the six save files
// and write them back in a scene that has no business with them.
#include <filesystem>

#include "script/dialogue_manager.h"
#include "script/setting_panel_manager.h"
#include "stage/emoticon_controller.h"
#include "stage/sound_manager.h"
#include "stage/weather_controller.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class StageLookups : public testing_support::GameTest {
 protected:
  std::filesystem::path ContentRoot() const override { return content_; }
  static void SetUpTestSuite() {
    content_ = testing_support::MakeTempDir("lookup-content");
    WriteStageContent(content_);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(content_, ec);
  }
  static std::filesystem::path content_;
};
std::filesystem::path StageLookups::content_;

TEST_F(StageLookups, TheStagesQuestionsBuildNoManager) {
  // The stage alone: no interpreter, calendar, saved records or settings panel in the scene.
  engine->RegisterScene(kStageScene, "StageOnly", [](rt::Scene& s) {
    rt::Object& canvas = s.CreateObject("Canvas");
    canvas.size = {rt::kCanvasWidth, rt::kCanvasHeight};
    scenes::BuildStageLayers(canvas);
    scenes::BuildStageOverlays(canvas);
  });
  engine->LoadSceneNow(kStageScene);
  engine->prefs().SetInt("Day", 100);
  Step(3);

  SpriteManager& stage = SpriteManager::GetInstance();
  rt::StartRoutine(stage, stage.C_DrawCharacter("지유", 0, 4, 0, 0.2f));
  rt::StartRoutine(stage, stage.C_DrawBackground("bg_classroom", 0.2f));
  SoundManager::GetInstance().PlayBgm(4);
  if (WeatherController* weather = WeatherController::Find()) weather->TurnOnWeather("비");
  StepSeconds(1);
  rt::StartRoutine(stage, EmoticonController::GetInstance().C_Emoticon("지유", "하트"));
  StepSeconds(1);

  EXPECT_EQ(DataManager::FindInstance(), nullptr);
  EXPECT_EQ(DialogueManager::FindInstance(), nullptr);
  EXPECT_EQ(DayManager::FindInstance(), nullptr);
  EXPECT_EQ(SettingPanelManager::FindInstance(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Data")) << "no save file was touched";
  // The answers are what the absent managers would have given: the saved day, effects on.
  EXPECT_EQ(SpriteManager::BodyAddress("지유", 0, 4), "Assets/Images/Characters/Jiyoo/Body/SCG_jybody2a.png");
  EXPECT_EQ(WeatherController::Find()->nowWeather, "비");
  EXPECT_NE(stage.FindCharacter("지유"), nullptr);
}

}  // namespace
}  // namespace stage_test
