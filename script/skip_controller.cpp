#include "script/skip_controller.h"

#include <algorithm>

#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/command_executor.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"

namespace {

// The cover's travel, in its parent's units: in from the left, out to the right.
constexpr float kCoverOut = 4500;
constexpr double kCoverSlide = 0.5;
constexpr double kBeforeLastLine = 0.25;
constexpr float kExtraClearUp = 0.1f;

std::string PictureOn(const char* objectName) {
  rt::Object* o = rt::FindObject(objectName);
  const rt::Image* img = o ? o->Get<rt::Image>() : nullptr;
  return img ? SpriteManager::PictureName(img->picture) : std::string();
}

bool ExtraChildActive(std::size_t i) {
  rt::Object* extra = rt::FindObject("ExtraImage");
  const rt::Object* c = extra ? extra->child(i) : nullptr;
  return c && c->activeSelf();
}

// The argument at `i`, or "" when the command has fewer: a short line reads as zeros.
const std::string& Arg(const CommandExecutor::Parsed& p, std::size_t i) {
  static const std::string kNone;
  return i < p.arguments.size() ? p.arguments[i] : kNone;
}

}  // namespace

SkipController* SkipController::Find() {
  rt::Object* o = rt::FindObject("SkipController");
  return o ? o->Get<SkipController>() : nullptr;
}

void SkipController::Skip() { rt::StartRoutine(*this, C_Skip()); }

bool SkipController::Refused() const {
  const DialogueManager& story = DialogueManager::GetInstance();
  if (b_pressed || !story.b_readyToClick || SoundManager::GetInstance().b_fading) return true;
  // A script that has run out has handed the screen to the next-day panel: nothing is left to
  // skip, and playing its last line again would open that panel a second time.
  const int count = static_cast<int>(story.dialogue.단위.size());
  return count < 2 || story.index >= count;
}

rt::Routine SkipController::C_Skip() {
  if (Refused()) co_return;
  DialogueManager& story = DialogueManager::GetInstance();
  b_pressed = true;
  story.b_readyToClick = false;
  rt::Report("skip", rt::Json{{"scenario", story.nowScenarioName},
                              {"from", rt::PlayerPrefs().GetInt(scenario::kIndexForSkipKey, 0)},
                              {"to", static_cast<int>(story.dialogue.단위.size()) - 1}});
  // A second skip in the same scenario does nothing; the button says so until the next load.
  if (rt::Button* button = story.skipButton.get()) button->interactable = false;

  SoundManager& sound = SoundManager::GetInstance();
  co_await rt::StartRoutine(sound, sound.C_StopEffect());
  if (rt::Object* cover = skipTransition.get()) cover->SetActive(true);
  co_await C_SlideCover(-kCoverOut, 0);

  SpriteManager& stage = SpriteManager::GetInstance();
  co_await stage.C_DeleteAllCharacter(kExtraClearUp);

  StageState state = CollectStartingState();
  ReplayStage(state);
  ReplayChanges();
  co_await C_Rebuild(state);
  SpriteManager::ClearDialogue();

  co_await C_SlideCover(0, kCoverOut);
  if (rt::Object* cover = skipTransition.get()) cover->SetActive(false);

  const int count = static_cast<int>(story.dialogue.단위.size());
  story.index = count - 1;
  {
    rt::SaveGroup skipped;
    rt::PlayerPrefs().SetInt(scenario::kIndexKey, count - 2);
    DataManager& data = DataManager::GetInstance();
    data.SaveAutoCharInfo(false);
    data.SaveAutoData(false);
  }

  co_await rt::Seconds(kBeforeLastLine);
  story.b_readyToClick = true;
  story.StartClick();
}

rt::Routine SkipController::C_SlideCover(float from, float to) {
  const rt::ObjectRef cover = skipTransition;
  co_await rt::Fade(kCoverSlide, [cover, from, to](float t) {
    if (rt::Object* c = cover.get()) c->position = {rt::Lerp(from, to, t), 0, 0};
  });
}

SkipController::StageState SkipController::CollectStartingState() const {
  StageState s;
  s.background = PictureOn("Background");
  s.music = SoundManager::GetInstance().nowBgmIndex;
  if (ExtraChildActive(1)) s.sd = PictureOn("SDImage");
  if (ExtraChildActive(0)) s.object = PictureOn("ObjectImage");
  return s;
}

void SkipController::RemoveRecord(const std::string& charName) {
  std::erase_if(heroineList, [&](const CharacterInfo& r) { return r.charName == charName; });
}

// Every line but the last, read for its stage command only; nothing is drawn.
void SkipController::ReplayStage(StageState& s) {
  const DialogueManager& story = DialogueManager::GetInstance();
  SpriteManager& stage = SpriteManager::GetInstance();
  const auto& lines = story.dialogue.단위;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].명령어.empty()) continue;
    const CommandExecutor::Parsed p = CommandExecutor::Parse(lines[i].명령어);
    if (!p.wellFormed) continue;
    const std::string& w = p.word;
    const std::string& a0 = Arg(p, 0);
    const std::size_t n = p.arguments.size();
    if (w == "배경출력") {
      heroineList.clear();
      s.background = a0;
    } else if (w == "트랜지션출력") {
      s.background = a0;
    } else if (w == "배경제거") {
      s.background.clear();
      if (n == 2) heroineList.clear();
    } else if (w == "SD출력") {
      s.sd = a0;
    } else if (w == "SD제거") {
      s.sd.clear();
    } else if (w == "오브젝트출력") {
      heroineList.clear();
      s.object = a0;
    } else if (w == "오브젝트제거") {
      s.object.clear();
    } else if (w == "이벤트씬출력") {
      s.event = a0;
    } else if (w == "이벤트씬제거") {
      s.event.clear();
    } else if (w == "배경음출력") {
      s.music = a0;
    } else if (w == "배경음제거") {
      s.music.clear();
    } else if (w == "날씨출력") {
      s.weather = a0;
    } else if (w == "날씨제거") {
      s.weather.clear();
    } else if (w == "위치") {
      stage.posX = CommandExecutor::Decimal(a0);
    } else if (w == "거리") {
      stage.distance = CommandExecutor::Whole(a0);
    } else if (w == "캐릭터출력" || w == "엑스트라출력") {
      RemoveRecord(a0);
      CharacterInfo r;
      r.charName = a0;
      if (w == "캐릭터출력") {
        r.pose = CommandExecutor::Whole(Arg(p, 1));
        r.clothe = CommandExecutor::Whole(Arg(p, 2));
        r.expression = CommandExecutor::Whole(Arg(p, 3));
      }
      r.distance = stage.distance;
      r.posX = stage.posX;
      heroineList.push_back(r);
    } else if (w == "캐릭터제거") {
      RemoveRecord(a0);
    } else if (w == "캐릭터모두제거") {
      heroineList.clear();
    } else if (w == "캐릭터이동") {
      // A move with a fourth argument walks off the stage.
      if (n == 4) {
        RemoveRecord(a0);
      } else {
        for (CharacterInfo& r : heroineList)
          if (r.charName == a0) r.posX = CommandExecutor::Decimal(Arg(p, 1));
      }
    }
  }
}

// The stat and trait changes of the lines not yet played. The line most recently started has
// run its command before its text showed, so the changes begin at the line after it.
void SkipController::ReplayChanges() {
  const DialogueManager& story = DialogueManager::GetInstance();
  const auto& lines = story.dialogue.단위;
  const int first = std::max(0, rt::PlayerPrefs().GetInt(scenario::kIndexForSkipKey, 0) + 1);
  PlayerDataController& player = PlayerDataController::GetInstance();
  DataManager& data = DataManager::GetInstance();
  // The replayed changes and the skip's resume point are one saving moment: a kill in between
  // must not leave the changes saved with a resume point before their lines.
  rt::SaveGroup replayed;
  for (std::size_t i = static_cast<std::size_t>(first); i + 1 < lines.size(); ++i) {
    if (lines[i].명령어.empty()) continue;
    const CommandExecutor::Parsed p = CommandExecutor::Parse(lines[i].명령어);
    if (!p.wellFormed || (p.word != "특성변화" && p.word != "스탯변화")) continue;
    if (p.word == "특성변화")
      player.ChangeAbility(Arg(p, 0), Arg(p, 1) == "1", false);
    else
      player.ChangeStat(Arg(p, 0), CommandExecutor::StatAmount(Arg(p, 1)), false);
    rt::PlayerPrefs().SetInt(scenario::kIndexKey, static_cast<int>(lines.size()) - 2);
    data.SaveAutoCharInfo(false);
    data.SaveAutoData(false);
    data.SavePlayerData();
  }
}

rt::Routine SkipController::C_Rebuild(StageState s) {
  SpriteManager& stage = SpriteManager::GetInstance();
  auto shownBackground = [&stage] {
    return stage.backgroundImage ? SpriteManager::PictureName(stage.backgroundImage->picture) : std::string();
  };
  if (s.background.empty())
    co_await stage.C_DrawBackground("RectBox", 0);
  else if (s.background != shownBackground())
    co_await stage.C_DrawBackground(s.background, 0);

  SoundManager& sound = SoundManager::GetInstance();
  if (!s.music.empty())
    rt::StartRoutine(sound, sound.C_PlayBgm(CommandExecutor::Whole(s.music)));
  else
    rt::StartRoutine(sound, sound.C_StopBgm());

  if (!s.sd.empty())
    co_await stage.C_DrawSdScene(s.sd, 0);
  else
    co_await stage.C_DeleteSdScene(0);
  if (!s.object.empty())
    co_await stage.C_DrawObject(s.object, 0);
  else
    co_await stage.C_DeleteObject(0);
  if (!s.event.empty()) {
    co_await stage.C_DrawEvScene(s.event, 0);
  } else {
    const bool eventShown = stage.ev && stage.ev->object().activeSelf();
    co_await stage.C_DeleteEvScene(0);
    // Taking an event picture away empties the background under it; the background the
    // scenario leads to was drawn before and has to come back.
    if (eventShown && !s.background.empty() && s.background != shownBackground())
      co_await stage.C_DrawBackground(s.background, 0);
  }

  if (WeatherController* weather = WeatherController::Find()) {
    if (!s.weather.empty())
      weather->TurnOnWeather(s.weather);
    else
      weather->TurnOffWeather();
  }

  stage.drawingTime = 0;
  // A copy: the list may change while the draws are awaited.
  const std::vector<CharacterInfo> records = heroineList;
  for (const CharacterInfo& r : records) {
    stage.distance = r.distance;
    stage.posX = r.posX;
    if (SpriteManager::IsHeroine(r.charName))
      co_await stage.C_DrawCharacter(r.charName, r.pose, r.clothe, r.expression, 0);
    else
      co_await stage.C_DrawExtraCharacter(r.charName, 0);
  }
}
