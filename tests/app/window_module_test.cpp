// The window backend is a module the game opens from its own folder, and only for a window: a
// game without it still plays headless, and one beside a module others could replace refuses it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
};

Result Shell(const std::string& cmd) {
  Result r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  const int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

class WindowModule : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::MakeTempDir("window-module");
    fs::copy_file(GAME_EXE, dir / "game");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A window run started from the build's own folder, where the real module lies: only the
  // game's folder may count.
  Result Window() {
    const fs::path built = fs::path(GAME_EXE).parent_path();
    return Shell("cd " + built.string() + " && DISPLAY=:9999 " + (dir / "game").string() + " --data-dir " +
               (dir / "data").string() + " --max-frames 1");
  }
  fs::path dir;
};

TEST_F(WindowModule, AGameWithoutItPlaysHeadlessAndSaysSoForAWindow) {
  const Result headless = Shell((dir / "game").string() + " --headless --autoplay --max-frames 30 --data-dir " +
                              (dir / "headless").string());
  EXPECT_EQ(headless.status, 0) << headless.out;
  EXPECT_NE(headless.out.find("\"event\":\"end\""), std::string::npos);

  const Result window = Window();
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.out.find("the window backend is missing: " + (dir / "libgame_window.so").string()),
            std::string::npos)
      << window.out;
}

TEST_F(WindowModule, AModuleOthersCanWriteIsNotLoaded) {
  const fs::path module = dir / "libgame_window.so";
  fs::copy_file(fs::path(GAME_EXE).parent_path() / "libgame_window.so", module);
  for (const mode_t mode : {0775, 0757}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(module.c_str(), mode), 0);
    const Result r = Window();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("can be written by others"), std::string::npos) << r.out;
  }
  // Its own, not writable by others: loaded, and the run goes on to look for a display.
  ASSERT_EQ(::chmod(module.c_str(), 0755), 0);
  const Result r = Window();
  EXPECT_EQ(r.out.find("window backend"), std::string::npos) << r.out;
}

}  // namespace
