// A messenger conversation: any text is read as a conversation or refused, never a crash, and
// what was read writes back and reads again.
#include "fuzz/fuzz_input.h"
#include "fuzz/record_paths.h"
#include "phone/cellphone_script.h"
#include "runtime/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  fuzz::SameBothWays<핸드폰스크립트>(fuzz::Text(data, size));
  핸드폰스크립트 conversation;
  std::string error;
  if (rt::ParseRecord(fuzz::Text(data, size), conversation, &error)) {
    핸드폰스크립트 again;
    if (!rt::ParseRecord(rt::DumpRecord(conversation), again)) __builtin_trap();
  }
  return 0;
}
