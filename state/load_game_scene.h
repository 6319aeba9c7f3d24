// The loading scene: the loading panel fades in, and after a short hold the game scene is built
// in the background and shown once it is ready.
#pragma once

#include "runtime/components.h"
#include "runtime/engine.h"

class LoadGameScene : public rt::Behaviour {
 public:
  // Set by the scene layout. The bar's fill is optional.
  rt::Ref<rt::FadeGroup> loadingPanel;
  rt::ObjectRef progressFill;
  float progressWidth = 0;

  void Start() override;
  rt::Routine C_Click();

 private:
  void ShowProgress(float p);
};
