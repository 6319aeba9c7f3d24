// The command grammar of a script line: any line splits into a word and arguments or is refused.
#include "fuzz/fuzz_input.h"
#include "script/command_executor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string line(fuzz::Text(data, size));
  const CommandExecutor::Parsed p = CommandExecutor::Parse(line);
  (void)p;
  CommandExecutor::StatAmount(line);
  return 0;
}
