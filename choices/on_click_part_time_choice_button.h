// The buttons of the part-time job board: a job, and the ad button that asks for a second
// announcement.
#pragma once

#include <string>

#include "choices/choice_info.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class OnClickPartTimeChoiceButton : public rt::Behaviour {
 public:
  ButtonInfo buttonInfo;
  // The button's second child.
  rt::Ref<rt::Text> choiceText;
  std::string nextScenario;

  void Start() override { Prepare(); }
  // Shows the caption and locks the café job until 루리's fourth episode; once.
  void Prepare();
  void Click();

  // The scenario this job plays for the player as he is: the trait branch, then the second
  // visit ("1" becomes "2") once the first-visit mark is set. `branch` is the entry index used.
  // Sets the mark of a first visit.
  std::string ChooseScenario(int& branch);
  // A job scenario's second visit: every "1" of its name becomes "2".
  static std::string SecondVisitOf(std::string scenario);
  // The preference key of a job scenario's first-visit mark.
  static std::string MarkKey(const std::string& scenario) { return scenario + "P"; }

 private:
  bool prepared_ = false;
};

class OnClickPartTimeJobAds : public rt::Behaviour {
 public:
  void OnClick();
};
