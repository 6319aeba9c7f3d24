// A choice file: any text is read as a choice or refused, and every requirement field of what
// was read goes through the button's grammar without a crash.
#include "choices/choice_info.h"
#include "choices/choice_rules.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/record_paths.h"
#include "runtime/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  fuzz::SameBothWays<ChoiceInfo>(fuzz::Text(data, size));
  ChoiceInfo choice;
  std::string error;
  if (!rt::ParseRecord(fuzz::Text(data, size), choice, &error)) return 0;
  ChoiceInfo again;
  if (!rt::ParseRecord(rt::DumpRecord(choice), again)) __builtin_trap();
  const PlayerData player;
  for (const ButtonInfo& b : choice.buttonInfo) {
    for (const std::string* field : {&b.활성화조건_스탯, &b.활성화조건_특성, &b.비활성화조건_디버프})
      for (const std::string& item : choice_rules::SplitList(*field)) {
        const auto stat = choice_rules::ParseStatItem(choice_rules::Trim(item));
        if (stat.wellFormed) (void)choice_rules::RequirementStat(player, stat.name, field == &b.활성화조건_스탯);
      }
    for (const std::string& items : b.분기_스탯)
      for (const std::string& item : choice_rules::SplitList(items)) (void)choice_rules::ParseStatItem(item);
  }
  return 0;
}
