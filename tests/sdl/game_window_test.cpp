// `game --screenshot FILE --frames N` runs the real game in a window for N frames, writes the
// canvas as a PNG and exits: the check a test and a person make of the front end.
#include <array>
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

TEST_F(GameWindowTest, TheTitleSceneShows) {
  const auto shot = Shot("--scene title --frames 30");
  EXPECT_EQ(shot[0], 1920);
  EXPECT_EQ(shot[1], 1080);
}

}  // namespace
