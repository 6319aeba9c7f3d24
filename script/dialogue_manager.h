// The scenario interpreter. (Skeleton: the members other subsystems use; the interpreter's
// owner completes it.)
#pragma once

#include <string>

#include "runtime/engine.h"

class DialogueManager : public rt::Behaviour {
 public:
  static DialogueManager& GetInstance() { return rt::GetInstance<DialogueManager>("DialogueManager"); }

  std::string nowScenarioName;
  int index = 0;
  bool b_testMode = false;
  bool b_readyToClick = true;

  void GetDialogue(const std::string& fileName);
  void Click();
};
