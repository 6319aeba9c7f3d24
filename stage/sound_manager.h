// Music, effects and voices. (Skeleton: the members other subsystems use; the stage's owner
// completes it.)
#pragma once

#include <string>

#include "runtime/engine.h"

class SoundManager : public rt::Behaviour {
 public:
  static SoundManager& GetInstance() { return rt::GetInstance<SoundManager>("SoundManager"); }

  bool b_talking = false;
  bool b_fading = false;
  std::string nowBgmIndex;

  void PlayBgm(int number);
  void StopBgm();
};
