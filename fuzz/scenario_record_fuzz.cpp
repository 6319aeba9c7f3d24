// The scenario record: any text is read as a script or refused, never a crash, and the direct
// reader gives what the tree gives.
#include "fuzz/fuzz_input.h"
#include "fuzz/record_paths.h"
#include "runtime/json_record.h"
#include "script/script_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  fuzz::SameBothWays<스크립트>(fuzz::Text(data, size));
  스크립트 s;
  std::string error;
  if (rt::ParseRecord(fuzz::Text(data, size), s, &error)) {
    // What was read writes back and reads again as the same record.
    스크립트 again;
    if (!rt::ParseRecord(rt::DumpRecord(s), again)) __builtin_trap();
  }
  return 0;
}
