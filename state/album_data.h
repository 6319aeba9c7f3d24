// Unlocked album slots, saved as "AlbumData.json".
#pragma once

#include <vector>

#include "runtime/json_record.h"

struct AlbumData {
  std::vector<bool> albumSlot = std::vector<bool>(30, false);
};
RT_RECORD(AlbumData, albumSlot)
