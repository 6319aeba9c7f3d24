// A normal button of the choice panel. It shows its requirements, one per line in green or red,
// is locked while one fails, and when pressed picks the next scenario: drawn by percentage, or
// the first branch whose own requirements hold, with the last branch as the fallback.
#pragma once

#include <string>

#include "choices/choice_info.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class OnClickChoiceButton : public rt::Behaviour {
 public:
  ButtonInfo buttonInfo;
  // The button's first and second children.
  rt::Ref<rt::Text> conditionText;
  rt::Ref<rt::Text> choiceText;
  // The condition lines built by CheckActiv, rich text.
  std::string condition;
  std::string nextScenario;
  // The choice file the entry came from; names it in the log and the transcript.
  std::string fileName;

  void Start() override { Prepare(); }
  // Takes the text elements, checks the requirements, locks the button when they fail and
  // shows the condition and the caption. Runs once; the panel runs it as soon as it builds the
  // button, so that what it reports is what the player sees.
  void Prepare();
  // The requirements held and the entry leads somewhere.
  bool usable() const { return usable_; }

  // Checks the requirements and appends their lines to `condition`.
  bool CheckActiv();
  void Click();

  struct Branch {
    int index = 0;
    std::string next;
  };
  // Steps 2 and 3 of a press: the branch taken for the drawn number `r` (0 to 99; unread by a
  // conditional choice), with its diagnostic log lines. The entry has at least one target.
  Branch ChooseBranch(int r);

 private:
  // A branch's own stat and trait requirements; both are checked.
  bool BranchHolds(std::size_t i, bool drawn);
  void NoteShortArray(const char* field, std::size_t i);

  bool prepared_ = false;
  bool usable_ = false;
};
