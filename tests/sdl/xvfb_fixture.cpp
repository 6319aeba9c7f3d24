// Every window test runs against a display: the one the process has, or a private Xvfb that
// this environment starts before the first test and ends after the last. Audio goes to SDL's
// dummy driver and drawing to the software renderer unless the caller chose otherwise, so the
// pixels are the same on every machine.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/sdl/xvfb.h"

namespace {

// SDL loads the X11, D-Bus and GL libraries at run time and unloads them when it quits; their
// own small leaks then show with no library name, and the sanitizer build's suppressions
// (lsan.supp) cannot name them. Holding the libraries keeps them loaded to the end.
void HoldSystemLibraries() {
  for (const char* lib : {"libX11.so.6", "libX11-xcb.so.1", "libxcb.so.1", "libXext.so.6", "libXcursor.so.1",
                          "libXi.so.6", "libXfixes.so.3", "libXrandr.so.2", "libXss.so.1", "libXrender.so.1",
                          "libxkbcommon.so.0", "libdbus-1.so.3", "libGL.so.1", "libGLX.so.0", "libEGL.so.1",
                          "libGLX_mesa.so.0", "libasound.so.2", "libpulse.so.0", "libsamplerate.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL);
}

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    HoldSystemLibraries();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    std::string error;
    if (!server_.EnsureDisplay(error)) FAIL() << error;
    // SDL looks for the session bus once, at the first start of any of its parts, forking a
    // helper when there is no session; forked beside a running thread, the sanitizer build's
    // helper can hang on the allocator's lock. Here no test has started a thread yet.
    SDL_SetMainReady();
    SDL_Init(0);
  }
  void TearDown() override { server_.Stop(); }

 private:
  testing_support::PrivateXServer server_;
};

[[maybe_unused]] ::testing::Environment* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
