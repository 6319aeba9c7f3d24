// A messenger conversation as the writers author it: "Assets/CellphoneDialogue/<name>.json".
// The keys are the field names, in this order; a missing key keeps its default, so a file
// without "choiceFileName" simply goes back to the script when it ends.
#pragma once

#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/json_record.h"

// One message. "최범" is the player's own; any other sender is shown by name.
struct 문자 {
  std::string charName;
  std::string sentence;
};
RT_RECORD(문자, charName, sentence)

struct 핸드폰스크립트 {
  std::string fileName;
  // The choice file opened when the conversation ends; empty: the script goes on instead.
  std::string choiceFileName;
  std::vector<문자> mail;
};
RT_RECORD(핸드폰스크립트, fileName, choiceFileName, mail)

// Carried by every bubble: whose it is and where its lower edge lies in the content's
// coordinates (negative, growing downwards), so the next bubble goes below it.
class MessageBoxInfo : public rt::CopyableComponent<MessageBoxInfo> {
 public:
  bool b_choibum = false;
  float bottom = 0;
};
