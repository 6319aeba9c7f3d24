/*
 * Checks how the game scene comes back from a saved resume point, and what a game over erases and
 * what it leaves. The tests write an AutoData.json into the temporary data folder, load the game
 * scene, step frames until the story is running again, and then look at the managers, the
 * preferences and the files. The resume file and the preferences a test depends on have to be in
 * place before the scene is loaded. Nothing moves between steps, so every wait is counted in
 * engine time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/files.h"
#include "script/dialogue_manager.h"
#include "script/setting_panel_manager.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "state/data_manager.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// Dumping through rt::Json escapes quotes and backslashes in the text, so the result can be pasted
// into Script() as it is.
std::string Line(const std::string& text, const std::string& command = "") {
  return rt::Json{{"대사연결", false}, {"이름", ""}, {"글자색", 0}, {"대사", text}, {"명령어", command}}.dump();
}

// Joins the units by hand, because they are already JSON text: units a and b give [a,b] and no
// units give []. The name is pasted in without escaping, so it must hold no quote or backslash.
std::string Script(const std::string& name, const std::vector<std::string>& lines) {
  std::string s = "{\"현재스크립트\":\"" + name + "\",\"스킵가능\":true,\"단위\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "," : "") + lines[i];
  return s + "]}";
}

// The real game scene on a small content folder: two scripts, two music clips, one background.
class Resume : public testing_support::GameTest {
 protected:
  void SetUp() override {
    content = testing_support::MakeTempDir("resume");
    const fs::path demo = GAME_CONTENT_DIR;
    for (const char* f : {"Assets/Sounds/Bgm/Hannah_bgm_2.mp3", "Assets/Sounds/Bgm/jiyoo_bgm_2.mp3",
                          "Assets/Images/Background/bg_classroom.jpg", "Assets/Images/Background/RectBox.jpg"}) {
      // copy_file does not create missing folders, so the parent has to exist first.
      fs::create_directories((content / f).parent_path());
      fs::copy_file(demo / f, content / f);
    }
    std::vector<std::string> music, plain;
    for (int i = 0; i < 10; ++i) {
      music.push_back(Line("음악 " + std::to_string(i), i == 2 ? "배경음출력(3)" : ""));
      plain.push_back(Line("보통 " + std::to_string(i)));
    }
    rt::Files::WriteTextAtomic(content / "Assets/Scenario/ETC/ETC_Music.json", Script("ETC_Music", music));
    rt::Files::WriteTextAtomic(content / "Assets/Scenario/ETC/ETC_Plain.json", Script("ETC_Plain", plain));
    // Comes last because the base asks ContentRoot() for the engine's folders, and that returns
    // `content`, which is empty until MakeTempDir has run.
    GameTest::SetUp();
  }
  void TearDown() override {
    // The base destroys the engine first, so the content is deleted only when no engine is left to
    // read it. The error_code overload keeps a failed deletion from throwing.
    GameTest::TearDown();
    std::error_code ec;
    fs::remove_all(content, ec);
  }
  fs::path ContentRoot() const override { return content; }

  // Writes the file directly, since no DataManager of the scene exists yet. It needs dataDir from
  // SetUp, and the Data folder is created here because the data folder starts empty.
  void SaveResumePoint(const std::string& scenario, int index, const std::string& bgm) {
    AutoData a;
    a.scenario = scenario;
    a.index = index;
    a.bgmIndex = bgm;
    a.backgroundFileName = "bg_classroom";
    fs::create_directories(dataDir / "Data");
    rt::Files::WriteTextAtomic(dataDir / "Data/AutoData.json", rt::DumpRecord(a), true);
  }
  // A scenario name alone is not enough: the loading cover must also be gone. Gives up after ten
  // seconds of engine time and returns false.
  bool Restored() {
    return StepUntil([] { return DialogueManager::GetInstance().nowScenarioName != "" &&
                                 !DataManager::GetInstance().fadeBoxForLoading->object().activeSelf(); },
                     10);
  }
  fs::path content;
};

TEST_F(Resume, AtLineZeroTheScenarioThatStartsItsOwnMusicIsNotPreceded) {
  SaveResumePoint("ETC_Music", 0, "5");
  LoadScene(rt::kSceneGame);
  ASSERT_TRUE(Restored());
  EXPECT_EQ(DialogueManager::GetInstance().nowScenarioName, "ETC_Music");
  EXPECT_NE(SoundManager::GetInstance().nowBgmIndex, "5");
  EXPECT_EQ(SpriteManager::PictureName(rt::FindObject("Background")->Get<rt::Image>()->picture), "bg_classroom");
}

// No line of ETC_Plain carries a command, so clip "5" can come only from the resume point.
TEST_F(Resume, AtALaterLineTheSavedMusicPlays) {
  SaveResumePoint("ETC_Plain", 7, "5");
  LoadScene(rt::kSceneGame);
  ASSERT_TRUE(Restored());
  EXPECT_EQ(SoundManager::GetInstance().nowBgmIndex, "5");
  EXPECT_TRUE(StepUntil([] { return SettingPanelManager::GetInstance().bgmSpeaker->isPlaying(); }, 3));
  // The story resumes at the saved line: the first line played is line 7.
  EXPECT_TRUE(StepUntil([] { return DialogueManager::GetInstance().index == 8; }, 5));
}

// A resume point that names a scenario that is gone, damaged or outside the content starts the
// saved day again from its own scenario, never a dead story, and plays no music of the lost one.
TEST_F(Resume, ASavedScenarioThatCannotBeReadStartsTheSavedDayAgain) {
  rt::Files::WriteTextAtomic(content / "Assets/Scenario/ETC/ETC_Empty.json", "");
  rt::Files::WriteTextAtomic(content / "Assets/Scenario/ETC/ETC_OrdinaryDay.json",
                             Script("ETC_OrdinaryDay", {Line("평범한 하루"), Line("끝")}));
  rt::Files::WriteTextAtomic(content / "Assets/Scenario/ETC/ETC_MID1.json", Script("ETC_MID1", {Line("중간고사")}));
  // This one is a readable script. Counted from Assets/Scenario, "../../escape" names it, so the
  // row tests that such a name is turned down, not that a file is missing.
  rt::Files::WriteTextAtomic(content / "escape.json", Script("escape", {Line("탈출")}));
  // The day decides which scenario takes over: the two ETC_Gone rows differ only in the day, 3
  // against 52, and expect different scenarios.
  const struct {
    const char* saved;
    int day;
    const char* plays;
  } cases[] = {
      {"ETC_Gone", 3, "ETC_OrdinaryDay"},       // missing, on an ordinary Tuesday
      {"ETC_Empty", 3, "ETC_OrdinaryDay"},      // an empty file
      {"../../escape", 3, "ETC_OrdinaryDay"},   // outside the content
      {"", 3, "ETC_OrdinaryDay"},
      {"ETC_Gone", 52, "ETC_MID1"},             // 4월 23일 is the exam's day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " on day " + std::to_string(c.day));
    engine->prefs().SetInt("Day", c.day);
    SaveResumePoint(c.saved, 4, "5");
    LoadScene(rt::kSceneGame);
    // Waits for the first stop rather than for Restored(), so that exactly one line has been
    // played when the index is checked.
    ASSERT_TRUE(StepUntil([] { return DialogueManager::GetInstance().WaitsForTap(); }, 10));
    const DialogueManager& story = DialogueManager::GetInstance();
    EXPECT_EQ(story.nowScenarioName, c.plays);
    // The saved index 4 belonged to the lost scenario and must not carry over: play starts at 0
    // and stands at 1 after one line.
    EXPECT_EQ(story.index, 1);  // its first line has been played
    EXPECT_TRUE(log->Contains("을(를) 불러올 수 없어 그날의 시나리오 " + std::string(c.plays) + "의 처음부터 시작합니다"));
    EXPECT_NE(SoundManager::GetInstance().nowBgmIndex, "5");
    // The preference must name the new scenario too, or it would still point at the one that
    // cannot be read.
    EXPECT_EQ(engine->prefs().GetString("Scenario"), c.plays);
  }
}

TEST_F(Resume, ACaptureWithNoBackgroundShownKeepsTheLastName) {
  SaveResumePoint("ETC_Plain", 3, "");
  LoadScene(rt::kSceneGame);
  ASSERT_TRUE(Restored());
  DataManager& dm = DataManager::GetInstance();
  // Takes the picture away after the restore, so the capture finds no background and can only fall
  // back on the name it had from the resume point.
  rt::FindObject("Background")->Get<rt::Image>()->picture = nullptr;
  dm.SaveAutoData(false);
  AutoData saved;
  ASSERT_TRUE(rt::ParseRecord(*rt::Files::ReadText(dataDir / "Data/AutoData.json"), saved));
  EXPECT_EQ(saved.backgroundFileName, "bg_classroom");
  EXPECT_EQ(saved.objectFileName, "");
  EXPECT_EQ(saved.bgmIndex, "");
}

// Values are planted on both sides: some belong to the run and must go, others must survive it.
// The preferences are set before the scene loads, the records through the live DataManager.
TEST_F(Resume, AGameOverWipesTheRunAndKeepsWhatOutlivesIt) {
  SaveResumePoint("ETC_Plain", 3, "");
  auto& prefs = engine->prefs();
  prefs.SetInt("ETC_Plain", 1);  // a read mark
  prefs.SetString("TrueEnding", "지유");
  prefs.SetInt("Day", 120);
  prefs.SetInt("RANDOM_EVENT_107K", 1);
  prefs.SetInt("PT_UDT_Intro1_SP", 1);
  prefs.SetInt("jy_10", 1);
  prefs.SetInt("Karma2", 1);
  LoadScene(rt::kSceneGame);
  ASSERT_TRUE(Restored());
  DataManager& dm = DataManager::GetInstance();
  dm.albumData.albumSlot[4] = true;
  dm.SaveAlbumData();
  dm.settingData.textSpeed = 0.9f;
  dm.SaveSettingData();
  // Changed in memory only, without a save, so the zero read back at the end shows that the
  // cleared record was written over the live one.
  dm.playerData.지능 = 150;
  dm.playerAbility = {"천재"};
  dm.GameOverClearData();
  // The title's own records manager starts the next run's catalogue as soon as it is created.
  EXPECT_EQ(prefs.GetInt("Start", -1), 0);
  Step(2);  // the title is loaded at the end of the frame

  EXPECT_EQ(engine->activeScene()->buildIndex(), rt::kSceneTitle);
  EXPECT_EQ(prefs.GetInt("ETC_Plain"), 1);
  EXPECT_EQ(prefs.GetString("TrueEnding", "Null"), "지유");
  // Holds whether the key was deleted or set to 2, because the fallback is 2 as well; only a
  // leftover such as 120 fails.
  EXPECT_EQ(prefs.GetInt("Day", 2), 2);
  for (const char* k : {"Scenario", "Index", "RANDOM_EVENT_107K", "PT_UDT_Intro1_SP", "jy_10"})
    EXPECT_FALSE(prefs.HasKey(k)) << k;
  // The fallback of -1 tells a stored 0 from a missing key: this one must be reset, not deleted
  // like those above.
  EXPECT_EQ(prefs.GetInt("Karma2", -1), 0);
  // A missing file reads as empty text, so the optional is never dereferenced without a value.
  auto read = [&](const char* f) { return rt::Files::ReadText(dataDir / "Data" / f).value_or(""); };
  AlbumData album;
  ASSERT_TRUE(rt::ParseRecord(read("AlbumData.json"), album));
  EXPECT_TRUE(album.albumSlot[4]);
  SettingData settings;
  ASSERT_TRUE(rt::ParseRecord(read("SettingData.json"), settings));
  EXPECT_EQ(settings.textSpeed, 0.9f);
  PlayerData player;
  ASSERT_TRUE(rt::ParseRecord(read("PlayerData.json"), player));
  EXPECT_EQ(player.지능, 0);
  AutoData autoData;
  ASSERT_TRUE(rt::ParseRecord(read("AutoData.json"), autoData));
  EXPECT_EQ(autoData.scenario, "ETC_Start");
  EXPECT_EQ(autoData.index, 0);
}

}  // namespace
