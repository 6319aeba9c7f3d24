// The command line of `game`: the input is split at NUL bytes into arguments; any arguments are
// taken or refused with a message, never a crash or an exception.
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"game"};
  std::string current;
  for (char c : fuzz::Text(data, size)) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  args.push_back(current);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string error;
  const auto o = app::ParseOptions(static_cast<int>(args.size()), argv.data(), error);
  if (!o && error.empty()) __builtin_trap();
  return 0;
}
