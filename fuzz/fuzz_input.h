// What every fuzz target shares: the input as text, and a runtime whose log goes nowhere, so a
// parser's complaints about bad input cost nothing and the game's own failure path is what runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline void QuietLog() {
  static const bool once = [] {
    rt::Log::Instance().ClearSinks();
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
