// The player's stats, owned traits and continue tickets, saved as "PlayerData.json".
#pragma once

#include <string>
#include <vector>

#include "runtime/json_record.h"

struct PlayerData {
  int 체력 = 100;
  int 정신력 = 100;
  int 지능 = 0;
  int 돈 = 5000;
  int 업보 = 0;
  int 지유호감도 = 0;
  int 한나호감도 = 0;
  int 루리호감도 = 0;
  std::vector<std::string> 특성 = {""};
  int 이어하기 = 1;
};
RT_RECORD(PlayerData, 체력, 정신력, 지능, 돈, 업보, 지유호감도, 한나호감도, 루리호감도, 특성, 이어하기)
