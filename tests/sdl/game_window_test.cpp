// `game --screenshot FILE --frames N` runs the real game in a window for N frames, writes the
// canvas as a PNG and exits: the check a test and a person make of the front end.
#include <array>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::RunCommand;
using testing_support::ToRgb;

class GameWindowTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = testing_support::MakeTempDir("window");
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The screenshot's size and how many colours it shows; {0, 0, 0} when there is none.
  std::array<int, 3> Shot(const std::string& args) {
    const auto shot = dir / "shot.png";
    const std::string cmd = std::string("'") + GAME_EXE + "' " + args + " --data-dir '" + (dir / "data").string() +
                            "' --screenshot '" + shot.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(RunCommand(cmd), 0) << cmd;
    SDL_Surface* s = IMG_Load(shot.c_str());
    if (!s) return {0, 0, 0};
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < c->h; y += 4)
      for (int x = 0; x < c->w; x += 4)
        colours.insert(static_cast<const std::uint32_t*>(c->pixels)[y * (c->pitch / 4) + x]);
    std::array<int, 3> out{c->w, c->h, static_cast<int>(colours.size())};
    SDL_FreeSurface(c);
    return out;
  }
};

TEST_F(GameWindowTest, TheGameSceneIsWrittenAsACanvasSizedPicture) {
  const auto shot = Shot("--scene game --frames 30");
  EXPECT_EQ(shot[0], 1920);
  EXPECT_EQ(shot[1], 1080);
  // What the scene holds is the layouts' business; the picture has at least the canvas's colour.
  EXPECT_GE(shot[2], 1);
}

TEST_F(GameWindowTest, AutoplayRunsInTheWindowToo) {
  const auto shot = Shot("--scene game --autoplay --frames 120");
  EXPECT_EQ(shot[0], 1920);
  EXPECT_EQ(shot[1], 1080);
}

TEST_F(GameWindowTest, TheWindowComesBackAtTheSizeItWasClosedAt) {
  const std::string data = "' --data-dir '" + (dir / "data").string() + "'";
  auto prefs = [&] {
    const auto out = dir / "prefs.json";
    EXPECT_EQ(RunCommand(std::string("'") + GAME_EXE + data + " --headless --print-prefs > '" + out.string() + "'"), 0);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto play = [&](const std::string& args) {
    EXPECT_EQ(RunCommand(std::string("'") + GAME_EXE + data + " --scene title --max-frames 3 " + args + " > /dev/null 2>&1"), 0);
  };
  play("--window 1000x700");
  EXPECT_NE(prefs().find(R"("window.height":700,"window.width":1000)"), std::string::npos) << prefs();
  // Without --window it opens at the remembered size, which it keeps when closed again.
  play("");
  EXPECT_NE(prefs().find(R"("window.height":700,"window.width":1000)"), std::string::npos) << prefs();
  // A screenshot run is a check at a size of its own and remembers nothing.
  Shot("--scene title --frames 2 --window 800x600");
  EXPECT_NE(prefs().find(R"("window.height":700,"window.width":1000)"), std::string::npos) << prefs();
}

TEST_F(GameWindowTest, TheTitleSceneShows) {
  const auto shot = Shot("--scene title --frames 30");
  EXPECT_EQ(shot[0], 1920);
  EXPECT_EQ(shot[1], 1080);
}

}  // namespace
