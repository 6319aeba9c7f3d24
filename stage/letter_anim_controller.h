// Frame-by-frame drawings of handwritten letters or text, from the pictures filed under a key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/engine.h"

class LetterAnimController : public rt::Behaviour {
 public:
  static LetterAnimController& GetInstance() { return rt::GetInstance<LetterAnimController>("LetterAnimController"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static LetterAnimController* FindInstance() { return rt::FindInstance<LetterAnimController>(); }

  // Set by the layout.
  std::unique_ptr<rt::Object> letterAnim;  // a picture element that shows the frames
  rt::ObjectRef backgroundTransform;       // where the animation is placed

  // The frames of the running animation, in playing order; empty between animations.
  std::vector<rt::Picture> letterList;
  // What the test hook plays.
  std::string letter;
  float posX = 0, posY = 0;

  // Plays the pictures filed under `_letter` (named a_b_N, N the frame number from 0) at
  // (_posX, _posY), about 0.066 seconds a frame, then removes them.
  rt::Routine C_DrawingLetter(std::string _letter, float _posX, float _posY);
  void Test();
  void CallBack(const rt::Picture& _sprite);

 private:
  bool b_playing = false;
};
