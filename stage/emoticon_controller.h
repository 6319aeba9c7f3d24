// Short emotion icons played over a heroine's head, in the character's own icon element.
#pragma once

#include <string>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/engine.h"

class EmoticonController : public rt::Behaviour {
 public:
  static EmoticonController& GetInstance() { return rt::GetInstance<EmoticonController>("EmoticonController"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static EmoticonController* FindInstance() { return rt::FindInstance<EmoticonController>(); }

  // The frames of each icon in playing order; set by the layout.
  std::vector<rt::Picture> complex, effectline, heart, mad, nothing, point, question, sweatSplash;

  // Plays the icon word `_emoticon` ("분노", "물음표", "할말없음", "느낌표", "땀", "하트", "이펙트")
  // over the heroine `_charName`; nothing while effects are switched off.
  rt::Routine C_Emoticon(std::string _charName, std::string _emoticon);
  // One of the icon words above.
  static bool IsWord(const std::string& word);

 private:
  const std::vector<rt::Picture>* Frames(const std::string& emoticon) const;
};
