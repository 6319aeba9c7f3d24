// An ad-backed button of the choice panel: pressing it plays the rewarded choice ad, and the
// reward starts the entry's scenario (the ad glue, RewardedAdManager, does that part).
#pragma once

#include <string>

#include "choices/choice_info.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class OnClickAdsChoiceButton : public rt::Behaviour {
 public:
  ButtonInfo buttonInfo;
  // The button's first and second children.
  rt::Ref<rt::Text> rewardText;
  rt::Ref<rt::Text> choiceText;
  std::string nextScenario;
  // The choice file the entry came from, for the log.
  std::string fileName;

  void Start() override { Prepare(); }
  // Takes the text elements and shows the reward caption and the caption; once.
  void Prepare();
  void Click();

 private:
  bool prepared_ = false;
};
