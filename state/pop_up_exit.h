// The two confirmation windows: leaving the game, and going back to the title from the game
// scene; and the back key (Escape on the desktop, the phone's back key), which opens the exit
// window whenever the player could act. One window fades at a time; a second open while one is
// open or opening does nothing.
#pragma once

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"

class PopUpExit : public rt::Behaviour {
 public:
  // Found by the name of its scene object.
  static constexpr const char* kObjectName = "PopUpWindows";
  static PopUpExit* Find();

  // Set by the scene layout.
  rt::Ref<rt::FadeGroup> popUpWindowExit, popUpWindowTitle;

  // A window is open or opening.
  bool b_open = false;
  // A window is fading.
  bool b_popUpBusy = false;

  void Update() override;

  void OpenPopWindow();
  void OnClickOkay();
  void OnClickCancel();
  void OpenPopTitleWindow();
  void OnClickTitleOkay();
  void OnClickTitleCancel();

  // Shuts both windows at once and forgets any fade (the settings panel closing over them).
  void CloseAllNow();

 private:
  rt::Routine C_Open(rt::Ref<rt::FadeGroup> window, std::string name);
  rt::Routine C_Close(rt::Ref<rt::FadeGroup> window, std::string name);
  static bool InGameScene();
};
