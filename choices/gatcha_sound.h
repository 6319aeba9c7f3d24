// The tick of one reel item of the gacha: it plays once each time the item passes into the
// result window, on a sound source of its own at the effect volume of the settings.
#pragma once

#include <memory>

#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class GatchaSound : public rt::Behaviour {
 public:
  rt::Ref<rt::AudioSource> audiosource;
  bool pass = false;
  // How many times the item has ticked.
  int ticks = 0;

  void Start() override;
  void Update() override;
  // Part of the reel item's template, so each copy ticks on its own.
  std::unique_ptr<rt::Component> Clone() const override;
};
