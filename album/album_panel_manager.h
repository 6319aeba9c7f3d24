// The album: a panel of four pages of slots that slides in over a dimmed backdrop. Only the
// slots whose pictures have been seen in play are shown; a slot opens the full-screen viewer.
#pragma once

#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"

class AlbumPanelManager : public rt::Behaviour {
 public:
  // Found by the name of its scene object.
  static constexpr const char* kObjectName = "AlbumPanelManager";
  static AlbumPanelManager* Find();

  // Set by the scene layout.
  rt::Ref<rt::FadeGroup> albumPanel;
  std::vector<rt::ObjectRef> windows;
  rt::Ref<rt::Image> rectBox;

  // A picture is open in the viewer; other slots wait.
  bool b_clickAlbumButton = false;
  int index = 0;
  int lastIndex = 3;
  bool b_busy = false;

  void OpenAlbumPanel();
  void CloseAlbumPanel();
  rt::Routine C_OpenAlbumPanel();
  rt::Routine C_CloseAlbumPanel();

  void NextBtn();
  void PrevBtn();
  void SetWindowPage();

 private:
  void SetOpenAmount(float f);
  void ShowPanel(bool on);
  void RefreshSlots();
};
