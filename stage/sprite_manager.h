// The stage manager: characters and picture layers. (Skeleton: the members other subsystems
// use; the stage's owner completes it.)
#pragma once

#include "runtime/engine.h"

class SpriteManager : public rt::Behaviour {
 public:
  static SpriteManager& GetInstance() { return rt::GetInstance<SpriteManager>("SpriteManager"); }

  bool b_StageBusy = false;
  bool b_RemovingCharacter = false;

  rt::Routine C_GameOverFade();
};
