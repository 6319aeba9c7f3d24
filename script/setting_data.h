// The player's settings, kept by DataManager and saved as "SettingData.json".
#pragma once

#include "runtime/json_record.h"

struct SettingData {
  float textSpeed = 0.5f;
  bool touchMode = true;
  bool effectMode = true;
  float bgmVolume = 0.5f;
  float effectVolume = 0.5f;
  float jiyooVolume = 0.7f;
  float hannahVolume = 0.8f;
  float ruliVolume = 0.7f;
};
RT_RECORD(SettingData, textSpeed, touchMode, effectMode, bgmVolume, effectVolume, jiyooVolume, hannahVolume,
          ruliVolume)
