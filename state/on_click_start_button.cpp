/*
 * Settles once, in Start, which pair of pictures the button uses, then picks the normal or the
 * pressed one each frame from the pointer. A click runs a coroutine that locks the button, lowers
 * the music and loads the next scene, the same way for both pairs.
 */
#include "state/on_click_start_button.h"

#include "runtime/guard.h"
#include "runtime/transcript.h"
#include "state/data_manager.h"

namespace {
constexpr double kDecaySeconds = 0.75;
constexpr float kDecayPerFrame = 0.96f;
constexpr double kPauseBeforeLoading = 0.2;
}  // namespace

bool OnClickStartButton::GameStarted() {
  const rt::Prefs& prefs = rt::PlayerPrefs();
  // Absent keys read as the first line of "ETC_Start", so an empty store means a new game, while
  // "ETC_Start" at index 3 already counts as started.
  return prefs.GetString("Scenario", "ETC_Start") != "ETC_Start" || prefs.GetInt("Index", 0) != 0;
}

void OnClickStartButton::Start() {
  b_continue = GameStarted();
  if (rt::Image* img = buttonImage.get()) (b_continue ? continueSprite : startSprite).ApplyTo(*img);
  rt::Report("title", rt::Json{{"button", b_continue ? "continue" : "start"}});
}

void OnClickStartButton::Update() {
  rt::Image* img = buttonImage.get();
  if (!img) return;
  const rt::Input& input = rt::E().input();
  const bool held = input.pointerDown() && img->object().WorldRect().Contains(input.pointer());
  const UiSprite& normal = b_continue ? continueSprite : startSprite;
  const UiSprite& pressed = b_continue ? continuePressed : startPressed;
  (held ? pressed : normal).ApplyTo(*img);
}

void OnClickStartButton::Click() { rt::StartRoutine(*this, C_Click()); }

rt::Routine OnClickStartButton::C_Click() {
  if (b_Clicked) co_return;
  rt::FlagGuard once(*this, b_Clicked);
  if (rt::Button* b = button.get()) b->interactable = false;
  float v = DataManager::GetInstance().settingData.bgmVolume;
  // A per-frame decay, as the title always did: its depth follows the frame rate.
  double elapsed = 0;
  // At 60 frames a second about 45 steps leave some 16% of the volume, at 30 about 39%.
  while (!(elapsed > kDecaySeconds)) {
    elapsed += rt::DeltaTime();
    v *= kDecayPerFrame;
    if (rt::AudioSource* music = bgmSpeaker.get()) music->SetVolume(v);
    co_await rt::NextFrame();
  }
  co_await rt::Seconds(kPauseBeforeLoading);
  rt::E().LoadScene(rt::kSceneLoading);
}
