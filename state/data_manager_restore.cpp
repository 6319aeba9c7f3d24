// The restore of an interrupted game at the start of the game scene: the saved stage is drawn
// again, the saved scenario is loaded at the saved line, and the loading cover fades.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "runtime/components.h"
#include "script/dialogue_manager.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "state/data_manager.h"
#include "state/eventcontroller.h"

namespace {

bool ParseNumber(const std::string& s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

void DataManager::OutputAutoData() { rt::StartRoutine(*this, C_OutputAutoData()); }

rt::Routine DataManager::C_OutputAutoData() {
  DialogueManager& dialogue = DialogueManager::GetInstance();
  SpriteManager& stage = SpriteManager::GetInstance();
  dialogue.b_readyToClick = false;
  const AutoData saved = autoData;
  const AutoCharInfo chars = autoCharInfo;
  co_await rt::NextFrame();

  if (!saved.backgroundFileName.empty()) {
    co_await rt::StartRoutine(stage, stage.C_DrawBackground(saved.backgroundFileName, 0));
  } else {
    rt::StartRoutine(stage, stage.C_DrawBackground("RectBox", 0));
  }

  stage.drawingTime = 0.1f;
  // The arrays are parallel; a file edited by hand may have them of different lengths.
  const std::size_t count = std::min({static_cast<std::size_t>(std::max(chars.charCount, 0)), chars.charName.size(),
                                      chars.pose.size(), chars.clothe.size(), chars.expression.size(),
                                      chars.distance.size(), chars.posX.size()});
  if (count != static_cast<std::size_t>(std::max(chars.charCount, 0)))
    rt::Debug("AutoCharInfo.json의 캐릭터 수가 배열 길이와 맞지 않아 " + std::to_string(count) + "명만 복원함");
  for (std::size_t i = 0; i < count; ++i) {
    stage.posX = chars.posX[i];
    stage.distance = chars.distance[i];
    const std::string& name = chars.charName[i];
    if (SpriteManager::IsHeroine(name))
      co_await rt::StartRoutine(stage, stage.C_DrawCharacter(name, chars.pose[i], chars.clothe[i], chars.expression[i], 0.5f));
    else
      co_await rt::StartRoutine(stage, stage.C_DrawExtraCharacter(name, 0.5f));
  }

  stage.drawingTime = 0.75f;
  if (!saved.sdFileName.empty()) co_await rt::StartRoutine(stage, stage.C_DrawSdScene(saved.sdFileName, 0));
  if (!saved.objectFileName.empty()) co_await rt::StartRoutine(stage, stage.C_DrawObject(saved.objectFileName, 0));
  if (!saved.eventFileName.empty()) co_await rt::StartRoutine(stage, stage.C_DrawEvScene(saved.eventFileName, 0));

  if (!saved.weatherName.empty())
    if (WeatherController* w = WeatherController::Find()) w->TurnOnWeather(saved.weatherName);

  co_await rt::WaitWhile([&stage] { return stage.b_StageBusy; });

  co_await rt::StartRoutine(dialogue, dialogue.C_LoadDialogue(saved.scenario, saved.index));
  bool loaded = !dialogue.loadFailed();
  // A resume point that names a scenario that is gone, damaged or outside the content must not
  // stop the story on every start: the saved day starts again from its own scenario.
  const bool fellBack = !loaded;
  std::vector<std::string> instead;
  if (!loaded) {
    Eventcontroller& days = Eventcontroller::GetInstance();
    for (const std::string& name : {days.DayScenario(), std::string(Eventcontroller::kFallbackScenario)})
      if (name != saved.scenario && std::find(instead.begin(), instead.end(), name) == instead.end())
        instead.push_back(name);
  }
  for (const std::string& name : instead) {
    if (loaded) break;
    rt::Debug("저장된 시나리오 " + saved.scenario + "을(를) 불러올 수 없어 그날의 시나리오 " + name +
              "의 처음부터 시작합니다");
    co_await rt::StartRoutine(dialogue, dialogue.C_LoadDialogue(name, 0));
    loaded = !dialogue.loadFailed();
  }
  if (!loaded) rt::Debug("저장된 시나리오를 불러오지 못해 이야기를 이어 갈 수 없습니다: " + saved.scenario);

  // The saved music belongs to the saved scenario.
  if (loaded && !fellBack && !saved.bgmIndex.empty()) {
    int number = 0;
    if (!ParseNumber(saved.bgmIndex, number)) {
      rt::Debug("저장된 배경음 번호를 읽을 수 없음: " + saved.bgmIndex);
    } else {
      bool startsOwnMusic = false;
      if (saved.index == 0) {
        // Such a scenario starts its own music; playing the saved one first would cut it short.
        const auto& lines = dialogue.dialogue.단위;
        for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
          if (lines[i].명령어.find("배경음출력") != std::string::npos) startsOwnMusic = true;
      }
      if (!startsOwnMusic) SoundManager::GetInstance().PlayBgm(number);
    }
  }

  if (rt::Image* cover = fadeBoxForLoading.get()) {
    rt::Ref<rt::Image> ref(cover);
    co_await rt::Fade(0.6, [ref](float t) {
      if (auto* c = ref.get()) c->color = rt::Color::White(rt::Lerp(1, 0, t));
    });
    if (auto* c = ref.get()) c->object().SetActive(false);
  }
  co_await rt::Seconds(0.25);
  if (!loaded) co_return;
  dialogue.b_readyToClick = true;
  rt::StartRoutine(dialogue, dialogue.C_Click());
  restored_ = true;
}
