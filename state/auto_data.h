// The resume point with the stage pictures, and the characters on stage: "AutoData.json" and
// "AutoCharInfo.json".
#pragma once

#include <string>
#include <vector>

#include "runtime/json_record.h"

// SaveAutoData refills scenario and index from the player prefs, and CaptureStage takes the other
// fields from the live scene.
struct AutoData {
  std::string scenario = "ETC_Start";
  int index = 0;
  // Keeps its previous value when the background has no picture, unlike the event, object and SD
  // names, which become empty.
  std::string backgroundFileName;
  std::string bgmIndex;
  std::string eventFileName;
  std::string objectFileName;
  std::string sdFileName;
  std::string weatherName;
};
RT_RECORD(AutoData, scenario, index, backgroundFileName, bgmIndex, eventFileName, objectFileName, sdFileName,
          weatherName)

struct AutoCharInfo {
  int charCount = 0;
  // Entry i of each list describes the same character.
  std::vector<std::string> charName;
  std::vector<int> pose;
  std::vector<int> clothe;
  std::vector<int> expression;
  std::vector<int> distance;
  std::vector<float> posX;
};
RT_RECORD(AutoCharInfo, charCount, charName, pose, clothe, expression, distance, posX)
