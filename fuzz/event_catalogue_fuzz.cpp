// The "AllEvent" catalogue: any text gives a list of events (possibly empty), never a crash.
#include "fuzz/fuzz_input.h"
#include "state/event_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const auto events = ParseEventCatalogue(fuzz::Text(data, size));
  (void)events;
  return 0;
}
