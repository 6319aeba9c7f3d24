// One slot of the album. Its number is in its object's name, in parentheses ("Slot (5)" is slot
// 5); its pictures are filed under the label "Album" + (number + 1). A locked slot is hidden.
#pragma once

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"

class FullScreen;

class ShowPicture : public rt::Behaviour {
 public:
  static constexpr int kSlotCount = 30;

  // Set by the scene layout.
  rt::Ref<FullScreen> fullScreen;

  std::string labelName;
  int slot = 0;

  void Start() override;
  // Reads the number and label from the name and hides the slot while it is locked.
  void ApplyUnlock();
  void OnClick();

  // The number between "(" and ")" of a name; text that is not a number reads as 0.
  static int SlotNumberOf(const std::string& objectName);
};
