// The settings panel and the five audio channels of the game. (Skeleton: the members other
// subsystems use; the panel's owner completes it.)
#pragma once

#include "runtime/audio.h"
#include "runtime/engine.h"

class SettingPanelManager : public rt::Behaviour {
 public:
  static SettingPanelManager& GetInstance() { return rt::GetInstance<SettingPanelManager>("SettingPanelManager"); }

  // Music, effects and the voices of 지유, 한나 and 루리; set by the scene layout.
  rt::Ref<rt::AudioSource> bgmSpeaker, effectSpeaker, jiyooSpeaker, hannahSpeaker, ruliSpeaker;

  void TouchBtn();
};
