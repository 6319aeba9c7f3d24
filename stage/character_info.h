// The record every drawn character carries: what it was drawn with, so that a replacement can
// tell a new pose from a new expression, the emoticons can place themselves, and the resume
// snapshot can draw the stage again.
#pragma once

#include <string>

#include "runtime/json_record.h"
#include "runtime/object.h"

class CharacterInfo : public rt::CopyableComponent<CharacterInfo> {
 public:
  std::string charName;
  int pose = 0;
  int clothe = 0;
  int expression = 0;
  int distance = 0;
  float posX = 0;
};
RT_RECORD(CharacterInfo, charName, pose, clothe, expression, distance, posX)
