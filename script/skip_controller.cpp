#include "script/skip_controller.h"

#include <algorithm>

#include "runtime/guard.h"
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

// A line's command as the replay reads it: by its row's replay effect, short lines reading as
// zeros; a line without parentheses, or with a word the language does not have, is passed over.
bool ReadForReplay(const std::string& text, int index, command::Call& out) {
  if (text.empty()) return false;
  out = command::Call{command::Parse(text), index};
  return out.parsed.hasParentheses && out.parsed.spec;
}

}  // namespace

// Asked at every line: the engine's kept answer, not a walk of the scene by name.
SkipController* SkipController::Find() { return rt::FindInstance<SkipController>(); }

void SkipController::Skip() { rt::StartRoutine(*this, C_Skip()); }

bool SkipController::Refused() const {
  const DialogueManager* story = DialogueManager::FindInstance();
  const SoundManager* sound = SoundManager::FindInstance();
  if (b_pressed || !story || !story->b_readyToClick || (sound && sound->b_fading)) return true;
  // A script that has run out has handed the screen to the next-day panel: nothing is left to
  // skip, and playing its last line again would open that panel a second time.
  const int count = static_cast<int>(story->dialogue.단위.size());
  return count < 2 || story->index >= count;
}

rt::Routine SkipController::C_Skip() {
  if (Refused()) co_return;
  DialogueManager& story = DialogueManager::GetInstance();
  // A skip stopped part-way gives the button back; one that finishes keeps it used up until the
  // next scenario load clears the flag.
  rt::FlagGuard pressed(*this, b_pressed);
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
  pressed.Release();
  b_pressed = true;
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
  if (const SoundManager* sound = SoundManager::FindInstance()) s.music = sound->nowBgmIndex;
  if (ExtraChildActive(1)) s.sd = PictureOn("SDImage");
  if (ExtraChildActive(0)) s.object = PictureOn("ObjectImage");
  return s;
}

void SkipController::RemoveRecord(const std::string& charName) {
  std::erase_if(heroineList, [&](const CharacterInfo& r) { return r.charName == charName; });
}

// Every line but the last, read for its stage command only; nothing is drawn.
void SkipController::ReplayStage(StageState& s) {
  using command::Replay;
  const DialogueManager& story = DialogueManager::GetInstance();
  SpriteManager& stage = SpriteManager::GetInstance();
  const auto& lines = story.dialogue.단위;
  command::Call c;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!ReadForReplay(lines[i].명령어, static_cast<int>(i), c)) continue;
    const std::string& a0 = c.Text(0);
    switch (c.parsed.spec->replay) {
      case Replay::Background:
        heroineList.clear();
        s.background = a0;
        break;
      case Replay::Transition:
        s.background = a0;
        break;
      case Replay::RemoveBackground:
        s.background.clear();
        if (c.count() == 2) heroineList.clear();
        break;
      case Replay::Sd:
        s.sd = a0;
        break;
      case Replay::RemoveSd:
        s.sd.clear();
        break;
      case Replay::Object:
        heroineList.clear();
        s.object = a0;
        break;
      case Replay::RemoveObject:
        s.object.clear();
        break;
      case Replay::Event:
        s.event = a0;
        break;
      case Replay::RemoveEvent:
        s.event.clear();
        break;
      case Replay::Music:
        s.music = a0;
        break;
      case Replay::StopMusic:
        s.music.clear();
        break;
      case Replay::Weather:
        s.weather = a0;
        break;
      case Replay::StopWeather:
        s.weather.clear();
        break;
      case Replay::Position:
        stage.posX = c.Decimal(0);
        break;
      case Replay::Distance:
        stage.distance = c.Whole(0);
        break;
      case Replay::Character:
      case Replay::Extra: {
        RemoveRecord(a0);
        CharacterInfo r;
        r.charName = a0;
        if (c.parsed.spec->replay == Replay::Character) {
          r.pose = c.Whole(1);
          r.clothe = c.Whole(2);
          r.expression = c.Whole(3);
        }
        r.distance = stage.distance;
        r.posX = stage.posX;
        heroineList.push_back(r);
        break;
      }
      case Replay::RemoveCharacter:
        RemoveRecord(a0);
        break;
      case Replay::RemoveAllCharacters:
        heroineList.clear();
        break;
      case Replay::MoveCharacter:
        // A move with a fourth argument walks off the stage.
        if (c.count() == 4) {
          RemoveRecord(a0);
        } else {
          for (CharacterInfo& r : heroineList)
            if (r.charName == a0) r.posX = c.Decimal(1);
        }
        break;
      case Replay::None:
      case Replay::Stat:
      case Replay::Trait:
        break;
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
  command::Call c;
  // The replayed changes and the skip's resume point are one saving moment: a kill in between
  // must not leave the changes saved with a resume point before their lines.
  rt::SaveGroup replayed;
  for (std::size_t i = static_cast<std::size_t>(first); i + 1 < lines.size(); ++i) {
    if (!ReadForReplay(lines[i].명령어, static_cast<int>(i), c)) continue;
    const command::Replay replay = c.parsed.spec->replay;
    if (replay == command::Replay::Trait)
      player.ChangeAbility(c.Text(0), c.Text(1) == "1", false);
    else if (replay == command::Replay::Stat)
      player.ChangeStat(c.Text(0), CommandExecutor::StatAmount(c.Text(1)), false);
    else
      continue;
    rt::PlayerPrefs().SetInt(scenario::kIndexKey, static_cast<int>(lines.size()) - 2);
    CommandExecutor::SaveAfterChange();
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
    rt::StartRoutine(sound, sound.C_PlayBgm(command::ReadWhole(s.music)));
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
