// The title's entrance: the cover fades away, the title music starts at the stored volume and
// loops, and the two title animations play one after the other.
#pragma once

#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class FadeInTitle : public rt::Behaviour {
 public:
  // Set by the scene layout. The music source is the settings panel's music channel, so its
  // slider moves the title music too.
  rt::Ref<rt::Image> rectBox;
  rt::Ref<rt::AudioSource> bgmSpeaker;
  rt::AssetHandle<rt::AudioClip> bgmClip;
  rt::Ref<rt::Animator> anim, anim2;

  void Start() override;

  rt::Routine C_FadeIn();
  void PropAnimTrigger();
};
