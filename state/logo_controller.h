// The logo scene: a short pause, one of three jingles, the studio logo and the caution card
// faded in and out, then the title.
#pragma once

#include <array>

#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class LogoController : public rt::Behaviour {
 public:
  // Set by the scene layout.
  rt::Ref<rt::Image> logoImage, cautionImage, rectBox;
  rt::Ref<rt::AudioSource> audioSource;
  std::array<rt::AssetHandle<rt::AudioClip>, 3> audioClips;

  // The jingle drawn by the last C_LogoPlay; -1 before the draw.
  int jingle = -1;

  void Start() override;

  rt::Routine C_LogoPlay();
  rt::Routine C_LogoImage(bool _open, float _targetTime);
  rt::Routine C_CautionImage(bool _open, float _targetTime);
  // Fades the cover to white and loads the title; nothing in the game starts it.
  rt::Routine C_FadeImage(float _targetTime);

 private:
  static rt::Routine C_FadeCard(rt::Ref<rt::Image> card, bool open, float seconds);
};
