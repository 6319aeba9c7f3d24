// game: plays the story in a window, or headless with a transcript on stdout.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/session.h"

int main(int argc, char** argv) {
  std::string error;
  auto opts = app::ParseOptions(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(app::HelpText(), stdout);
    return 0;
  }
  return app::RunSession(*opts);
}
