/*
 * Runs the entrance as one coroutine launched from Start, so each stage begins only once the one
 * before it has ended: cover, music, first animator, second animator. A cover, speaker or animator
 * that is not there skips its own step, and a clip that fails to load costs only the music.
 */
#include "state/fade_in_title.h"

#include "runtime/log.h"
#include "state/data_manager.h"

namespace {
constexpr double kCoverFade = 0.75;
constexpr double kCoverHold = 0.5;
}  // namespace

void FadeInTitle::Start() { rt::StartRoutine(*this, C_FadeIn()); }

rt::Routine FadeInTitle::C_FadeIn() {
  rt::Ref<rt::Image> cover = rectBox;
  if (rt::Image* c = cover.get()) {
    c->object().SetActive(true);
    c->color = rt::Color::White(1);
  }
  co_await rt::Fade(kCoverFade, [cover](float t) {
    if (rt::Image* c = cover.get()) c->color = rt::Color::White(1 - t);
  });
  co_await rt::Seconds(kCoverHold);
  if (rt::Image* c = cover.get()) c->object().SetActive(false);

  co_await bgmClip;
  if (rt::AudioSource* music = bgmSpeaker.get()) {
    if (bgmClip.Succeeded()) {
      music->SetVolume(DataManager::GetInstance().settingData.bgmVolume);
      music->SetClip(bgmClip.Result());
      // Looping before it starts: the window's mixer takes the loop with the play.
      music->SetLoop(true);
      music->Play();
    } else {
      rt::Debug("타이틀 음악을 불러올 수 없어 음악 없이 진행합니다: " + bgmClip.address());
    }
  }

  rt::Ref<rt::Animator> first = anim;
  if (rt::Animator* a = first.get()) a->SetBool("Start", true);
  // The condition turns false when the first animator is missing or destroyed, so the second
  // animation starts then too.
  co_await rt::WaitWhile([first] {
    rt::Animator* a = first.get();
    return a && a->IsCurrentStateLooping();
  });
  PropAnimTrigger();
}

void FadeInTitle::PropAnimTrigger() {
  if (rt::Animator* a = anim2.get()) a->SetBool("Start", true);
}
