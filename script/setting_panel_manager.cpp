/*
 * Keeps the player's settings, the controls that show them and the sound channels in step. Mode
 * buttons and sliders write straight into the data manager's record, and volumes go on to their
 * speakers; SettingInit runs the other way at start, from the record to the controls. Opening
 * loads the settings again and closing saves them. Both animations share b_animating, so only one
 * runs at a time, and in the game scene the story's ready flag is cleared at opening and set again
 * after the closing fade.
 */
#include "script/setting_panel_manager.h"

#include "runtime/guard.h"
#include "script/dialogue_manager.h"
#include "stage/weather_controller.h"
#include "state/data_manager.h"
#include "state/pop_up_exit.h"

namespace {
// The panel's travel, in its parent's layout units, and the time of either animation.
constexpr float kTravel = 1920;
constexpr double kAnimationSeconds = 0.75;
constexpr float kBackdropAlpha = 0.5f;
}  // namespace

// Hands out a reference, so what the handlers write changes the shared record at once, before
// anything is saved.
SettingData& SettingPanelManager::Settings() { return DataManager::GetInstance().settingData; }

// With no active scene the answer is false, and the handlers leave the story, the weather and the
// voice channels alone.
bool SettingPanelManager::InGameScene() {
  const rt::Scene* s = rt::E().activeScene();
  return s && s->buildIndex() == rt::kSceneGame;
}

void SettingPanelManager::SetVolume(const rt::Ref<rt::AudioSource>& speaker, float volume) {
  if (rt::AudioSource* s = speaker.get()) s->SetVolume(volume);
}

// Index 1 of the pair is the selected look, index 0 the unselected one.
void SettingPanelManager::Show(const rt::Ref<rt::Image>& button, const std::array<UiSprite, 2>& sprite, bool selected) {
  if (rt::Image* image = button.get()) sprite[selected ? 1 : 0].ApplyTo(*image);
}

void SettingPanelManager::Start() { SettingInit(); }

// ---- Mode buttons ----------------------------------------------------------------------------

void SettingPanelManager::TouchBtn() {
  Settings().touchMode = true;
  Show(touchBtn, touchSprite, true);
  Show(autoBtn, autoSprite, false);
}

void SettingPanelManager::AutoBtn() {
  Settings().touchMode = false;
  Show(touchBtn, touchSprite, false);
  Show(autoBtn, autoSprite, true);
}

void SettingPanelManager::EffectBtn() {
  Settings().effectMode = true;
  Show(effectBtn, effectSprite, true);
  Show(nonEffectBtn, nonEffectSprite, false);
}

void SettingPanelManager::NonEffectBtn() {
  Settings().effectMode = false;
  if (InGameScene())
    if (WeatherController* weather = WeatherController::Find()) weather->TurnOffWeather();
  Show(effectBtn, effectSprite, false);
  Show(nonEffectBtn, nonEffectSprite, true);
}

// ---- Sliders ---------------------------------------------------------------------------------

void SettingPanelManager::TextSpeedBar() {
  if (rt::Slider* s = textSpeedBar.get()) Settings().textSpeed = s->value();
}

// Unlike the channels below, the music volume is applied in whatever scene the panel is in.
void SettingPanelManager::BgmBar() {
  if (rt::Slider* s = bgmBar.get()) {
    Settings().bgmVolume = s->value();
    SetVolume(bgmSpeaker, s->value());
  }
}

// The effect and voice channels belong to the game scene; elsewhere the value is only stored,
// and the game scene applies it when it starts.
void SettingPanelManager::EffectBar() {
  if (rt::Slider* s = effectBar.get()) {
    Settings().effectVolume = s->value();
    if (InGameScene()) SetVolume(effectSpeaker, s->value());
  }
}

void SettingPanelManager::JiyooBar() {
  if (rt::Slider* s = jiyooBar.get()) {
    Settings().jiyooVolume = s->value();
    if (InGameScene()) SetVolume(jiyooSpeaker, s->value());
  }
}

void SettingPanelManager::HannahBar() {
  if (rt::Slider* s = hannahBar.get()) {
    Settings().hannahVolume = s->value();
    if (InGameScene()) SetVolume(hannahSpeaker, s->value());
  }
}

void SettingPanelManager::RuliBar() {
  if (rt::Slider* s = ruliBar.get()) {
    Settings().ruliVolume = s->value();
    if (InGameScene()) SetVolume(ruliSpeaker, s->value());
  }
}

void SettingPanelManager::SettingInit() {
  const SettingData& settings = Settings();
  // The button handlers are reused here: each writes back the value just read, so the record stays
  // the same while the pictures are set.
  if (settings.touchMode)
    TouchBtn();
  else
    AutoBtn();
  // With effectMode stored as false, this also turns the weather off when the game scene starts.
  if (settings.effectMode)
    EffectBtn();
  else
    NonEffectBtn();
  const std::pair<const rt::Ref<rt::Slider>*, float> bars[] = {
      {&textSpeedBar, settings.textSpeed}, {&bgmBar, settings.bgmVolume},       {&effectBar, settings.effectVolume},
      {&jiyooBar, settings.jiyooVolume},   {&hannahBar, settings.hannahVolume}, {&ruliBar, settings.ruliVolume},
  };
  // Placing the handles without notifying keeps the slider handlers from running, which is why the
  // volumes are passed to the speakers separately below.
  for (const auto& [bar, value] : bars)
    if (rt::Slider* s = bar->get()) s->SetValueWithoutNotify(value);
  SetVolume(bgmSpeaker, settings.bgmVolume);
  if (InGameScene()) {
    SetVolume(effectSpeaker, settings.effectVolume);
    SetVolume(jiyooSpeaker, settings.jiyooVolume);
    SetVolume(hannahSpeaker, settings.hannahVolume);
    SetVolume(ruliSpeaker, settings.ruliVolume);
  }
}

// ---- Opening and closing ---------------------------------------------------------------------

void SettingPanelManager::SetOpenAmount(float f) {
  // f goes from 0 (one travel to the left, transparent) to 1 (in place, opaque). At 0.25 the
  // backdrop's alpha is 0.125, the panel's alpha is 0.25 and its x is -1440.
  if (rt::Image* box = rectBox.get()) box->color.a = kBackdropAlpha * f;
  if (rt::FadeGroup* panel = settingPanel.get()) {
    panel->alpha = f;
    panel->object().position = {-kTravel + kTravel * f, 0, 0};
  }
}

void SettingPanelManager::ShowPanel(bool on) {
  if (rt::Image* box = rectBox.get()) box->object().SetActive(on);
  if (rt::FadeGroup* panel = settingPanel.get()) panel->object().SetActive(on);
}

void SettingPanelManager::OpenSettingPanel() {
  // Unsaved changes in memory give way to the file; the controls keep what they show.
  DataManager::GetInstance().LoadSettingData();
  rt::StartRoutine(*this, C_OpenSettingPanel());
}

rt::Routine SettingPanelManager::C_OpenSettingPanel() {
  if (InGameScene()) DialogueManager::GetInstance().b_readyToClick = false;
  if (b_animating) co_return;
  const rt::FlagGuard animating(*this, b_animating);
  ShowPanel(true);
  co_await rt::Fade(kAnimationSeconds, [this](float f) { SetOpenAmount(f); });
}

void SettingPanelManager::CloseSettingPanel() {
  rt::StartRoutine(*this, C_CloseSettingPanel());
  // Stands outside the routine, so the settings are saved even when the routine turns back because
  // an animation is running.
  DataManager::GetInstance().SaveSettingData();
}

rt::Routine SettingPanelManager::C_CloseSettingPanel() {
  if (b_animating) co_return;
  rt::FlagGuard animating(*this, b_animating);
  ClosePopUpWindows();
  co_await rt::Fade(kAnimationSeconds, [this](float f) { SetOpenAmount(1 - f); });
  // Released by hand so that b_animating is already clear when the panel is switched off and the
  // story resumes, not only when the routine ends.
  animating.Release();
  ShowPanel(false);
  if (InGameScene()) {
    DialogueManager& story = DialogueManager::GetInstance();
    // The flag is raised only after the fade, so taps do not advance the story while the panel is
    // still sliding out.
    story.b_readyToClick = true;
    story.DialogueAuto();
  }
}

// The pop-up windows close with the panel, their controller's open flag with them.
void SettingPanelManager::ClosePopUpWindows() {
  if (PopUpExit* windows = PopUpExit::Find()) windows->CloseAllNow();
}
