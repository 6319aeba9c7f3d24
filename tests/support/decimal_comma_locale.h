// A numeric locale that writes a decimal comma, for the tests that prove a number is read the
// same whatever locale the process runs in. Built once with localedef into a folder of its own;
// a machine without the locale sources gets no locale and the caller skips.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/game_test.h"

namespace testing_support {

// Switches LC_NUMERIC to German; false when the locale cannot be had.
inline bool UseDecimalCommaLocale() {
  struct Built {
    std::filesystem::path dir = MakeTempDir("locale");
    bool ok = std::system(("localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1").c_str()) == 0;
    ~Built() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Built built;
  if (!built.ok) return false;
  setenv("LOCPATH", built.dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

// Puts the C locale back when the test ends.
struct ClassicNumbers {
  ~ClassicNumbers() { std::setlocale(LC_NUMERIC, "C"); }
};

}  // namespace testing_support
