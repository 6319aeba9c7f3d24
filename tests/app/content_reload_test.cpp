// The writers' reload inside the running game: the playing script replaced under the line on
// show (by F5, or by the watcher on real files), and pictures and sounds replaced in place.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/content_reload.h"
#include "script/log_panel_controller.h"
#include "script/setting_panel_manager.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "tests/app/watch_fixture.h"
#include "tests/script/story_fixture.h"

namespace fs = std::filesystem;
using story_testing::Line;

namespace {

class ContentReload : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    reloader = std::make_unique<app::ContentReloader>(*engine);
    engine->inputHook = [this] { reloader->Update(); };
    // The stage's background of line 1, and a picture of another size to write over it.
    const fs::path demo = GAME_CONTENT_DIR;
    fs::create_directories(content / "Assets/Images/Background");
    fs::copy_file(demo / "Assets/Images/Background/bg_school_gate.jpg", content / kBackground);
    fs::create_directories(content / "Assets/Sounds/Bgm");
    fs::copy_file(demo / kMusic, content / kMusic);
  }
  void TearDown() override {
    reloader.reset();
    StoryTest::TearDown();
  }

  // Four lines; the story is left waiting after line 2, with music from line 0 and the
  // background of line 2.
  void PlayToThirdLine() {
    WriteScenario("ETC_Start", {Line("최범", "첫째 줄", 색깔::검정, "배경음출력(2)"), Line("김지유", "둘째 줄"),
                                Line("최범", "셋째 줄", 색깔::검정, "배경출력(bg_test)"), Line("", "넷째 줄")});
    PlayFromSceneStart("ETC_Start");
    TapThrough();
    TapThrough();
    ASSERT_TRUE(UntilWaiting());
    ASSERT_EQ(story().shownIndex(), 2);
  }

  std::vector<rt::Json> Reloads() const { return EventsOf("reload"); }
  // Steps until a reload has been reported, or gives up after `seconds` of game time.
  bool UntilReloaded(std::size_t count = 1, double seconds = 2) {
    return StepUntil([&] { return Reloads().size() >= count; }, seconds);
  }

  static constexpr const char* kBackground = "Assets/Images/Background/bg_test.jpg";
  static constexpr const char* kMusic = "Assets/Sounds/Bgm/Hannah_bgm_1.mp3";
  std::unique_ptr<app::ContentReloader> reloader;
};

struct Edit {
  const char* what;
  std::string text;  // the new file
  bool ok;
  int shown;         // the line on show afterwards
  int index;         // the next line to play
  std::string box;
  std::string name;
};

std::string Script(const std::vector<단위>& lines) {
  스크립트 s;
  s.현재스크립트 = "ETC_Start";
  s.단위 = lines;
  return rt::DumpRecord(s, 2);
}

void PrintTo(const Edit& e, std::ostream* os) { *os << e.what; }

class ReloadEdits : public ContentReload, public ::testing::WithParamInterface<Edit> {};

TEST_P(ReloadEdits, ReplaceTheScriptUnderTheLineOnShowOrAreRefused) {
  const Edit& edit = GetParam();
  PlayToThirdLine();
  const int indexForSkip = engine->prefs().GetInt(scenario::kIndexForSkipKey, -7);
  const bool read = scenario::IsRead("ETC_Start");
  const int backlog = LogPanelController::GetInstance().EntryCount();
  const std::size_t commands = EventsOf("command").size();

  WriteFile(testing_support::kStartAddress, edit.text);
  reloader->ReloadPlayingScenario();
  ASSERT_TRUE(UntilReloaded());
  const rt::Json reload = Reloads().back();
  EXPECT_EQ(reload["ok"], edit.ok);
  EXPECT_EQ(reload["file"], testing_support::kStartAddress);
  // The line on show, or the next line when none is.
  EXPECT_EQ(reload["index"], edit.shown >= 0 ? edit.shown : edit.index);
  EXPECT_EQ(story().shownIndex(), edit.shown);
  EXPECT_EQ(story().index, edit.index);
  EXPECT_EQ(box(), edit.box);
  EXPECT_EQ(nameText(), edit.name);
  // Nothing of the line is played again: no command, no save, no backlog entry.
  EXPECT_EQ(EventsOf("command").size(), commands);
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexForSkipKey, -7), indexForSkip);
  EXPECT_EQ(scenario::IsRead("ETC_Start"), read);
  EXPECT_EQ(LogPanelController::GetInstance().EntryCount(), backlog);
  if (!edit.ok) {
    bool logged = false;
    for (const auto& l : log->lines) logged |= l.find("예전 스크립트를 그대로") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReloadEdits,
    ::testing::Values(
        Edit{"new text and colour for the line on show",
             Script({Line("최범", "첫째 줄"), Line("김지유", "둘째 줄"), Line("한나", "빨강", 색깔::빨강, "배경출력(bg_test)"),
                     Line("", "넷째 줄")}),
             true, 2, 3, "<color=red>빨</color><color=red>강</color>", "한나"},
        Edit{"a shorter script: the last line stands in", Script({Line("최범", "처음"), Line("김지유", "끝")}), true, 1, 2,
             "끝", "김지유"},
        Edit{"an empty script clears the box", Script({}), true, -1, 0, "", ""},
        Edit{"a continued line shows the line it follows",
             Script({Line("최범", "첫째 줄"), Line("김지유", "둘째 줄"), Line("김지유", " 이어서", 색깔::검정, "배경출력(bg_test)", true)}),
             true, 2, 3, "둘째 줄 이어서", "김지유"},
        Edit{"an unknown command is refused by the linter",
             Script({Line("최범", "첫째 줄"), Line("김지유", "둘째 줄"), Line("최범", "고침", 색깔::검정, "배경출룍(bg_test)")}),
             false, 2, 3, "셋째 줄", "최범"},
        Edit{"a missing picture is refused by the linter",
             Script({Line("최범", "고침", 색깔::검정, "배경출력(no_such_picture)")}), false, 2, 3, "셋째 줄", "최범"},
        Edit{"half a file is refused", Script({Line("최범", "고친 셋째 줄")}).substr(0, 40), false, 2, 3, "셋째 줄", "최범"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ContentReload, AnEditWhileALineIsTypedWaitsForTheLineToEnd) {
  PlayToThirdLine();
  settings().textSpeed = 0;  // the slowest typing: a twentieth of a second a character
  story().Click();
  Step(3);
  ASSERT_EQ(story().shownIndex(), 3);
  WriteFile(testing_support::kStartAddress,
            Script({Line("최범", "첫째 줄"), Line("김지유", "둘째 줄"), Line("최범", "셋째 줄"), Line("", "새 넷째 줄")}));
  reloader->ReloadPlayingScenario();
  Step(5);
  EXPECT_TRUE(Reloads().empty()) << "the line being typed keeps its script until it ends";
  ASSERT_TRUE(UntilWaiting());
  ASSERT_TRUE(UntilReloaded());
  EXPECT_EQ(Reloads().back()["ok"], true);
  EXPECT_EQ(box(), "새 넷째 줄");
  EXPECT_EQ(ShownTexts().back(), "새 넷째 줄");
}

// The watcher on real files, on the wall clock: the frames go on until the settled change is in.
TEST_F(ContentReload, AWatchedPictureOnStageAndTheMusicPlayingAreReplacedUnderTheirHandles) {
  PlayToThirdLine();
  std::string why;
  ASSERT_TRUE(reloader->Watch(why)) << why;
  SpriteManager* stage = SpriteManager::FindInstance();
  SoundManager* sound = SoundManager::FindInstance();
  SettingPanelManager* panel = SettingPanelManager::FindInstance();
  ASSERT_TRUE(stage && sound && panel && stage->backgroundImage && panel->bgmSpeaker);
  const rt::Picture picture = stage->backgroundImage->picture;
  const rt::AudioClip clip = sound->bgmHandle.Result();
  ASSERT_TRUE(picture && clip);
  ASSERT_EQ(picture->width, 1920);
  const std::uint64_t version = picture->version;
  const double length = clip->length;

  const fs::path demo = GAME_CONTENT_DIR;
  testing_support::ReplaceByRename(content / kBackground, testing_support::ReadBytes(demo / "Assets/Images/Shell/logo.png"));
  testing_support::ReplaceByRename(content / kMusic, testing_support::ReadBytes(demo / "Assets/Sounds/Bgm/Hannah_bgm_2.mp3"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Reloads().size() < 2 && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(Reloads().size(), 2u);
  for (const rt::Json& r : Reloads()) EXPECT_EQ(r["ok"], true) << r.dump();

  // The same picture and clip, holding what the files hold now.
  EXPECT_EQ(stage->backgroundImage->picture, picture);
  EXPECT_EQ(picture->width, 900);
  EXPECT_EQ(picture->height, 420);
  EXPECT_GT(picture->version, version);
  EXPECT_EQ(sound->bgmHandle.Result(), clip);
  EXPECT_NE(clip->length, length);
  EXPECT_NEAR(clip->length, 7.97, 0.1);
  EXPECT_EQ(panel->bgmSpeaker->clip(), clip);
  EXPECT_TRUE(panel->bgmSpeaker->isPlaying()) << "the music goes on, on the new clip";
}

}  // namespace
