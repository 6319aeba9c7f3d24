// Records are read straight from their text, and by the library's tree wherever the direct
// reader leaves a text to it. Both must agree on every input: the same success or failure, the
// same error text, the same record. Any difference stops the run.
#pragma once

#include <string>
#include <string_view>

#include "runtime/json_record.h"

namespace fuzz {

template <class T>
void SameBothWays(std::string_view text) {
  T fast{}, tree{};
  std::string fastError, treeError;
  const bool fastOk = rt::ParseRecord(text, fast, &fastError);
  const bool treeOk = rt::detail::ParseRecordByTree(text, tree, &treeError);
  if (fastOk != treeOk || fastError != treeError || rt::DumpRecord(fast) != rt::DumpRecord(tree)) __builtin_trap();
}

}  // namespace fuzz
