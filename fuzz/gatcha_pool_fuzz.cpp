// A gacha pool: any text is read as a pool or refused, and what was read goes through the reel's
// rules (every trait's scenario, the braking point at every position) without a crash.
#include "choices/gatcha_pool.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/record_paths.h"
#include "runtime/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  fuzz::SameBothWays<GatchaPool>(fuzz::Text(data, size));
  GatchaPool pool;
  std::string error;
  if (!rt::ParseRecord(fuzz::Text(data, size), pool, &error)) return 0;
  GatchaPool again;
  if (!rt::ParseRecord(rt::DumpRecord(pool), again)) __builtin_trap();
  int count = 0;
  for (const auto* grade : {&pool._1star, &pool._2star, &pool._3star})
    for (const std::string& trait : *grade) {
      (void)gatcha::ScenarioOf(pool, trait);
      ++count;
    }
  for (int target = 0; target < count && target < 64; ++target) {
    const int trigger = gatcha::StopTriggerOf(target, count);
    if (trigger < 0 || trigger >= count) __builtin_trap();
  }
  return 0;
}
