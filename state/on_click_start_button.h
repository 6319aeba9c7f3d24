// The title's one button: it reads "start" for a new game and "continue" once a game has been
// played, and either way fades the title music and goes through the loading scene to the game,
// which resumes from the saved resume point.
#pragma once

#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "script/ui_sprite.h"

class OnClickStartButton : public rt::Behaviour {
 public:
  // Set by the scene layout.
  UiSprite startSprite, startPressed, continueSprite, continuePressed;
  rt::Ref<rt::AudioSource> bgmSpeaker;
  rt::Ref<rt::Button> button;
  rt::Ref<rt::Image> buttonImage;

  // One press leaves the title; later presses are ignored.
  bool b_Clicked = false;

  void Start() override;
  // Shows the pressed picture while the pointer holds the button down.
  void Update() override;

  void Click();
  rt::Routine C_Click();

  // A game counts as started once the resume point has left the first line of "ETC_Start".
  static bool GameStarted();
  bool showsContinue() const { return b_continue; }

 private:
  bool b_continue = false;
};
