/*
 * Plays the opening as one coroutine that awaits each fade and hold in turn, so the two cards
 * never show together and the title loads last. C_LogoImage and C_CautionImage pass their own
 * image to the shared C_FadeCard. The index drawn for the sound also decides whether the logo
 * waits a little longer, and a clip that fails to load leaves the timing as it is.
 */
#include "state/logo_controller.h"

#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/scene.h"

namespace {
constexpr double kFirstPause = 0.35;
// The first jingle opens with a longer lead-in; the logo waits for it.
constexpr double kFirstJingleLeadIn = 0.3;
constexpr float kCardFade = 0.65f;
constexpr double kCardHold = 1;
}  // namespace

void LogoController::Start() { rt::StartRoutine(*this, C_LogoPlay()); }

rt::Routine LogoController::C_LogoPlay() {
  co_await rt::Seconds(kFirstPause);
  // The upper end is excluded, so three clips give 0, 1 or 2, each a valid index.
  jingle = rt::Random::Instance().RangeExclusive(0, static_cast<int>(audioClips.size()));
  auto& clip = audioClips[static_cast<std::size_t>(jingle)];
  // Loaded with the scene; the pause above covers the load, so this rarely waits.
  co_await clip;
  if (rt::AudioSource* source = audioSource.get()) {
    if (clip.Succeeded()) {
      source->SetLoop(false);
      source->SetClip(clip.Result());
      source->Play();
    } else {
      rt::Debug("로고 효과음을 불러올 수 없어 소리 없이 진행합니다: " + clip.address());
    }
  }
  if (jingle == 0) co_await rt::Seconds(kFirstJingleLeadIn);
  co_await C_LogoImage(true, kCardFade);
  co_await rt::Seconds(kCardHold);
  co_await C_LogoImage(false, kCardFade);
  co_await C_CautionImage(true, kCardFade);
  co_await rt::Seconds(kCardHold);
  co_await C_CautionImage(false, kCardFade);
  rt::E().LoadScene(rt::kSceneTitle);
}

// At t = 0.25 an opening card has alpha 0.25 and a closing one 0.75. A closed card stays active at
// alpha 0.
rt::Routine LogoController::C_FadeCard(rt::Ref<rt::Image> card, bool open, float seconds) {
  if (rt::Image* c = card.get()) c->object().SetActive(true);
  co_await rt::Fade(seconds, [card, open](float t) {
    if (rt::Image* c = card.get()) c->color = rt::Color::White(open ? t : 1 - t);
  });
}

rt::Routine LogoController::C_LogoImage(bool _open, float _targetTime) {
  return C_FadeCard(logoImage, _open, _targetTime);
}

rt::Routine LogoController::C_CautionImage(bool _open, float _targetTime) {
  return C_FadeCard(cautionImage, _open, _targetTime);
}

rt::Routine LogoController::C_FadeImage(float _targetTime) {
  rt::Ref<rt::Image> box = rectBox;
  if (rt::Image* b = box.get()) b->object().SetActive(true);
  co_await rt::Fade(_targetTime, [box](float t) {
    if (rt::Image* b = box.get()) b->color = rt::Color::White(t);
  });
  rt::E().LoadScene(rt::kSceneTitle);
}
