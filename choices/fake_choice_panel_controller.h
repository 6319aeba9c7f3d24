// The fake exam choice: an answer sheet that looks like a choice but only waits for a tap, then
// lets the script run on at the next line. It lives on the scene object
// "FakeChoicePanelController", where the interpreter finds it by name.
#pragma once

#include "runtime/components.h"
#include "runtime/engine.h"

class FakeChoicePanelController : public rt::Behaviour {
 public:
  static constexpr const char* kObjectName = "FakeChoicePanelController";
  // The controller of the scene, found by its object's name; null when the scene has none.
  static FakeChoicePanelController* Find();

  // Set by the scene layout: the panel's fade group, on a child object that is shown and hidden.
  rt::Ref<rt::FadeGroup> fakeChoicePanel;

  void Awake() override;

  // Started by the interpreter for 수능선택지출력, which waits for it.
  rt::Routine C_Open();
  // The panel's press handler.
  void OnClick();
  rt::Routine C_Close();

 private:
  // Held while the panel closes, so that a second tap cannot move the story on twice.
  bool b_closing = false;
};
