// Every window test runs against a display: the one the process has, or a private Xvfb that
// this environment starts before the first test and ends after the last. Audio goes to SDL's
// dummy driver and drawing to the software renderer unless the caller chose otherwise, so the
// pixels are the same on every machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/sdl/xvfb.h"

namespace {

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    std::string error;
    if (!server_.EnsureDisplay(error)) FAIL() << error;
  }
  void TearDown() override { server_.Stop(); }

 private:
  testing_support::PrivateXServer server_;
};

[[maybe_unused]] ::testing::Environment* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
