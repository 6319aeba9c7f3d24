// Watches the pointer over the messenger: a press and release closer together than 50 canvas
// units is a tap and shows the next message; a longer movement is a drag of the bubble list
// (the layout's scroll view moves it) and shows nothing.
#pragma once

#include "runtime/components.h"
#include "runtime/math.h"

class DialogueCellphoneManager;

class DialogueCellphoneClick : public rt::Behaviour {
 public:
  static constexpr float kTapDistance = 50;

  // Set by the scene layout.
  rt::Ref<DialogueCellphoneManager> manager;

  bool b_pressed = false;
  rt::Vec2 pos1, pos2;

  void Update() override;

 private:
  bool wasDown_ = false;
};
