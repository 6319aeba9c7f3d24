// A choice file ("Assets/ChoiceData/" + name + ".json") and its entries. The same entry record
// serves the part-time job board and the ad-backed choices; each reads the keys it needs. A key
// missing from a file reads as empty.
#pragma once

#include <string>
#include <vector>

#include "runtime/json_record.h"

struct ButtonInfo {
  // The caption.
  std::string 선택지;
  // Shows the random marker; the branch is drawn by 확률, not by this.
  bool 확률성선택지인가 = false;
  // Built from the ad-button template: the entry's scenario starts once a rewarded ad is watched.
  bool 광고인가 = false;
  std::string 광고_보상;
  std::string 광고_다음시나리오;
  // Stat list "지능_30,체력_10": all must hold for the button to be usable.
  std::string 활성화조건_스탯;
  // Traits, "," separated and trimmed: all must be owned.
  std::string 활성화조건_특성;
  // Traits, "," separated and trimmed: any one owned locks the button.
  std::string 비활성화조건_디버프;
  // Branch targets; the last is the fallback.
  std::vector<std::string> 다음시나리오;
  // Branch percentages; empty chooses by the branches' own requirements.
  std::vector<int> 확률;
  // Per branch: stat list and traits (exact, not trimmed) that the branch requires.
  std::vector<std::string> 분기_스탯;
  std::vector<std::string> 분기_특성;
};
RT_RECORD(ButtonInfo, 선택지, 확률성선택지인가, 광고인가, 광고_보상, 광고_다음시나리오, 활성화조건_스탯, 활성화조건_특성,
          비활성화조건_디버프, 다음시나리오, 확률, 분기_스탯, 분기_특성)

struct ChoiceInfo {
  // The key is spelled "questionSting" in every choice file.
  std::string questionSting;
  std::vector<ButtonInfo> buttonInfo;
};
RT_RECORD(ChoiceInfo, questionSting, buttonInfo)
