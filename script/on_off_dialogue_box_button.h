// Hides the dialogue interface so the player can look at the picture, and brings it back with
// a tap anywhere. The story waits while it is hidden.
#pragma once

#include "runtime/components.h"
#include "runtime/engine.h"

class OnOffDialogueBoxButton : public rt::Behaviour {
 public:
  static OnOffDialogueBoxButton& GetInstance() {
    return rt::GetInstance<OnOffDialogueBoxButton>("OnOffDialogueBoxButton");
  }
  // Find-only: null when the scene has none; for queries, which must never create.
  static OnOffDialogueBoxButton* FindInstance() { return rt::FindInstance<OnOffDialogueBoxButton>(); }

  bool b_on = true;

  // Set by the scene layout.
  rt::Ref<rt::FadeGroup> upperUI, dialogueBox, sideUI;
  // Full-screen button that brings the interface back; inactive while it is shown.
  rt::ObjectRef returnButton;

  // The hide button.
  void OnClick_X_Button();
  // The return button.
  void OnClick_ReOpen_Button();

 private:
  void SetAlpha(float alpha);
};
