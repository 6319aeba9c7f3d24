// The six save records: a damaged file is refused as a whole, never read half or out of range.
#include "fuzz/fuzz_input.h"
#include "fuzz/record_paths.h"
#include "runtime/json_record.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/auto_data.h"
#include "state/event_data.h"
#include "state/player_data.h"

namespace {

template <class T>
void ReadBack(std::string_view text) {
  fuzz::SameBothWays<T>(text);
  T record{};
  if (!rt::ParseRecord(text, record)) return;
  T again{};
  if (!rt::ParseRecord(rt::DumpRecord(record), again)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view text = fuzz::Text(data, size);
  ReadBack<AutoData>(text);
  ReadBack<AutoCharInfo>(text);
  ReadBack<PlayerData>(text);
  ReadBack<SettingData>(text);
  ReadBack<AlbumData>(text);
  ReadBack<MyEvent>(text);
  return 0;
}
