// The day change: the next-day panel, and its button's clear-up, advance and load of the new
// day behind the curtain.
#include <limits>
#include <string>

#include "phone/dialogue_cellphone_manager.h"
#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/log_panel_controller.h"
#include "script/scenario_catalogue.h"
#include "script/skip_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "state/data_manager.h"
#include "state/day_manager.h"
#include "state/eventcontroller.h"
#include "state/rewarded_ad_manager.h"

namespace {

constexpr double kPanelFade = 0.75;
constexpr double kPanelSettle = 0.3;
constexpr double kCurtainFade = 0.75;
constexpr double kAfterCurtain = 0.25;

}  // namespace

// ---- The panel -------------------------------------------------------------------------------

void Eventcontroller::ShowPanel(bool on, float alpha, bool interactable) {
  rt::FadeGroup* panel = nextDayPanel.get();
  if (!panel) return;
  panel->object().SetActive(on);
  panel->alpha = alpha;
  panel->interactable = interactable;
}

void Eventcontroller::SetCurtain(bool shown, float alpha) {
  rt::Image* curtain = rectBox.get();
  if (!curtain) return;
  curtain->object().SetActive(shown);
  curtain->color = rt::Color::White(alpha);
}

void Eventcontroller::OpenNextDayPanel() { rt::StartRoutine(*this, C_OpenNextDayPanel()); }

void Eventcontroller::OpenNextDayTest() { OpenNextDayPanel(); }

rt::Routine Eventcontroller::C_OpenNextDayPanel() {
  if (b_pressedBtn) {
    // The panel of the day that is ending has been answered; opening it again now would let a
    // second press move the calendar twice.
    rt::Debug("다음 날로 넘어가는 중이라 다음 날 패널을 다시 열지 않습니다");
    co_return;
  }
  ShowPanel(true, 0, false);
  co_await rt::Fade(kPanelFade, [this](float t) {
    if (rt::FadeGroup* panel = nextDayPanel.get()) panel->alpha = t;
  });
  co_await rt::Seconds(kPanelSettle);
  if (rt::FadeGroup* panel = nextDayPanel.get()) panel->interactable = true;
}

// ---- The button ------------------------------------------------------------------------------

void Eventcontroller::OnClickNextDayButton() { rt::StartRoutine(*this, C_OnClickNextDayButton()); }

int Eventcontroller::NextDay(int day, const std::string& date, const std::string& weekday) {
  // The exam and vacation periods are passed over in one step each.
  static const std::pair<const char*, int> kJumps[] = {
      {"4월 23일", 4}, {"6월 25일", 4}, {"9월 24일", 4},  {"7월 19일", 7},   {"7월 26일", 14},
      {"8월 9일", 7},  {"8월 16일", 3}, {"11월 14일", 26}, {"12월 10일", 15},
  };
  for (const auto& [d, step] : kJumps)
    if (date == d) return day + step;
  // Sunday is never played.
  return day + (weekday == "토요일" ? 2 : 1);
}

rt::Routine Eventcontroller::C_OnClickNextDayButton() {
  if (b_pressedBtn) co_return;
  rt::FlagGuard pressed(*this, b_pressedBtn);
  // The panel has been answered: it takes no second press while it fades away.
  if (rt::FadeGroup* panel = nextDayPanel.get()) panel->interactable = false;

  ReloadRewardedAds();
  DialogueManager& story = DialogueManager::GetInstance();
  story.b_readyToClick = false;
  SetScenario();

  SetCurtain(true, 0);
  co_await rt::Fade(kCurtainFade, [this](float t) { SetCurtain(true, t); });
  ShowPanel(false, 0, false);

  co_await C_ClearStage();
  StopTheDay();

  const std::string name = BeginNewDay();
  co_await rt::StartRoutine(story, story.C_LoadDialogue(name, 0));
  if (story.loadFailed() && name != kFallbackScenario) {
    // A catalogue entry without its script must not cost the player the day.
    rt::Debug(name + "을(를) 불러올 수 없어 " + std::string(kFallbackScenario) + "을(를) 대신 재생합니다");
    co_await rt::StartRoutine(story, story.C_LoadDialogue(kFallbackScenario, 0));
  }
  co_await rt::Fade(kCurtainFade, [this](float t) { SetCurtain(true, 1 - t); });
  SetCurtain(false, 0);
  pressed.Release();
  co_await rt::Seconds(kAfterCurtain);

  story.b_readyToClick = true;
  story.StartClick();
}

namespace {

// Cool-downs count down without end; a damaged file's counter must not wrap round.
void CountDown(int& days) {
  if (days > std::numeric_limits<int>::min()) --days;
}

}  // namespace

// The new day is one saving moment: the day number, the counters and cool-downs, the marks the
// scheduler sets and the new day's resume point become durable together, before the scenario is
// read. A kill at any instant resumes either the old day's end or the new day's start, so no
// episode plays twice and no event is spent without being played.
std::string Eventcontroller::BeginNewDay() {
  rt::SaveGroup newDay;
  DayManager& calendar = DayManager::GetInstance();
  const std::string endingDate = calendar.dateText ? calendar.dateText->text : DayManager::MakeDateString(calendar.day);
  const std::string endingWeekday =
      calendar.yoilText ? calendar.yoilText->text : DayManager::MakeYoilString(calendar.day);
  calendar.day = NextDay(calendar.day, endingDate, endingWeekday);
  DataManager& data = DataManager::GetInstance();
  MyEvent& progress = data.myEvent;
  CountDown(progress.rlcounting);
  CountDown(progress.hncounting);
  CountDown(progress.jycounting);
  calendar.SetDate();
  rt::Prefs& prefs = rt::PlayerPrefs();
  prefs.SetInt("Day", calendar.day);
  rt::Event("day")
      .Add("day", calendar.day)
      .Add("date", DayManager::MakeDateString(calendar.day))
      .Add("weekday", DayManager::MakeYoilString(calendar.day));

  const std::string name = GetScenario();
  rt::Debug("새 날의 시나리오: " + name);
  prefs.SetString(scenario::kScenarioKey, name);
  prefs.SetInt(scenario::kIndexKey, 0);
  data.SaveAutoData(false);
  data.SaveAutoCharInfo(false);
  data.SaveEventData();
  return name;
}

rt::Routine Eventcontroller::C_ClearStage() {
  SpriteManager& stage = SpriteManager::GetInstance();
  co_await stage.C_DeleteAllCharacter(0);
  stage.posX = 0;
  stage.distance = 1;
  if (SkipController* skip = SkipController::Find()) skip->heroineList.clear();
  co_await stage.C_DeleteObject(0);
  co_await stage.C_DeleteSdScene(0);
  co_await stage.C_DeleteEvScene(0);
  co_await stage.C_RemoveBackground(0, false);
}

void Eventcontroller::StopTheDay() {
  ClearMessengerScreen();
  SpriteManager::GetInstance().ReleaseAllHandles();
  SoundManager& sound = SoundManager::GetInstance();
  sound.StopBgm();
  rt::StartRoutine(sound, sound.C_StopEffect());
  SpriteManager::ClearDialogue();
  if (WeatherController* weather = WeatherController::Find()) weather->TurnOffWeather();
  LogPanelController& backlog = LogPanelController::GetInstance();
  rt::StartRoutine(backlog, backlog.C_DeleteLogData());
}

// A slot that is not loaded (a failed load, a video that failed to show) gets a new ad for the day.
void Eventcontroller::ReloadRewardedAds() {
  if (!rewardedAds_) rewardedAds_ = RewardedAdManager::FindInstance();
  RewardedAdManager* ads = rewardedAds_.get();
  if (!ads) return;
  if (!ads->ChoiceAdLoaded()) ads->CreateAndLoadRewardedAd();
  if (!ads->PartTimeAdLoaded()) ads->CreateAndLoadRewardedAd2();
}
// The messenger screen (emptied) arrives with its own manager; the day change goes on without it.
void Eventcontroller::ClearMessengerScreen() {
  if (auto* messenger = DialogueCellphoneManager::FindInstance()) messenger->DeleteAllDialogueCellphoneScreen();
}
