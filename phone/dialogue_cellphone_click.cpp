/*
 * Compares the pointer with its state in the last frame to find presses and releases, and calls
 * MessageTalk when the two lie close together.
 */
#include "phone/dialogue_cellphone_click.h"

#include <cmath>

#include "phone/dialogue_cellphone_manager.h"
#include "runtime/engine.h"

void DialogueCellphoneClick::Update() {
  DialogueCellphoneManager* messenger = manager.get();
  const rt::Input& input = rt::E().input();
  const bool down = input.pointerDown();
  if (down && !wasDown_) {
    // A press made before the messenger is ready stays ignored until its release, even if
    // b_readyToClick turns true in between.
    if (messenger && messenger->b_readyToClick) {
      b_pressed = true;
      pos1 = input.pointer();
    }
  } else if (!down && wasDown_) {
    if (b_pressed) {
      pos2 = input.pointer();
      if (std::hypot(pos2.x - pos1.x, pos2.y - pos1.y) < kTapDistance && messenger) messenger->MessageTalk();
    }
    b_pressed = false;
    pos1 = pos2 = {0, 0};
  }
  wasDown_ = down;
}
