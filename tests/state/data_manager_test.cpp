/*
 * Runs the data manager against a temporary content folder and data folder and checks the six
 * record files it writes, reads back, replaces or rebuilds. Open registers the title scene and
 * loads it once; loading that scene again stands for a restart, because a new manager then reads
 * the files from disk. Tests therefore change a record or damage its file first, reload, and fetch
 * the manager again before looking at it. The log tells which path a load took.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "state/data_manager.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// Four lines give three events. The second has blanks around a number and a carriage return at its
// end, the third has too few fields, and the last has a flag that is not a number, which reads as
// false.
const char kCatalogue[] =
    "JY_ep1,2,10,0,0,,,0\n"
    "RANDOM_EVENT_1,5,3,40, 0 ,지능_50,,1\r\n"
    "broken,line\n"
    "REPEAT_EVENT_1,6,0,0,0,,용감한,x\n";

// A scene with only the data manager, as the title has; records load in Awake.
class DataManagerTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    content = testing_support::MakeTempDir("content");
    // The catalogue is written before the base set-up runs, so it is in place whenever the game
    // first asks for its content.
    rt::Files::WriteTextAtomic(content / "Resources/AllEvent.txt", kCatalogue);
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    std::error_code ec;
    fs::remove_all(content, ec);
  }
  fs::path ContentRoot() const override { return content; }

  DataManager& Open() {
    engine->RegisterScene(rt::kSceneTitle, "Title", [](rt::Scene& s) { s.CreateObject("DataManager").Add<DataManager>(); });
    engine->LoadSceneNow(rt::kSceneTitle);
    return DataManager::GetInstance();
  }
  std::string Read(const char* file) { return rt::Files::ReadText(dataDir / "Data" / file).value_or("<none>"); }
  fs::path content;
};

TEST_F(DataManagerTest, AFreshInstallCreatesTheFolderAndAllSixFiles) {
  DataManager& dm = Open();
  for (const char* f : {"AutoData.json", "AutoCharInfo.json", "PlayerData.json", "SettingData.json",
                        "AlbumData.json", "EventData.json"})
    EXPECT_TRUE(rt::Files::FileExists(dataDir / "Data" / f)) << f;
  EXPECT_EQ(Read("AutoData.json"),
            R"({"scenario":"ETC_Start","index":0,"backgroundFileName":"","bgmIndex":"","eventFileName":"",)"
            R"("objectFileName":"","sdFileName":"","weatherName":""})");
  EXPECT_EQ(Read("AutoCharInfo.json"),
            R"({"charCount":0,"charName":[],"pose":[],"clothe":[],"expression":[],"distance":[],"posX":[]})");
  EXPECT_EQ(Read("PlayerData.json"),
            R"({"체력":100,"정신력":100,"지능":0,"돈":5000,"업보":0,"지유호감도":0,"한나호감도":0,)"
            R"("루리호감도":0,"특성":[""],"이어하기":1})");
  EXPECT_EQ(Read("SettingData.json"),
            R"({"textSpeed":0.5,"touchMode":true,"effectMode":true,"bgmVolume":0.5,"effectVolume":0.5,)"
            R"("jiyooVolume":0.7,"hannahVolume":0.8,"ruliVolume":0.7})");
  EXPECT_EQ(rt::PlayerPrefs().GetInt("Start"), 1);
  EXPECT_TRUE(log->Contains("새로 시작하는 건데?"));

  // Five files carry a byte-order mark; the event file, indented, does not.
  auto raw = [&](const char* f) {
    // Reads the bytes directly because the text Read returns comes without the mark. The buffer
    // shrinks to what was really read, so a file under three bytes compares as it is.
    std::string s(3, '\0');
    FILE* fp = std::fopen((dataDir / "Data" / f).c_str(), "rb");
    s.resize(std::fread(s.data(), 1, 3, fp));
    std::fclose(fp);
    return s;
  };
  EXPECT_EQ(raw("PlayerData.json"), "\xEF\xBB\xBF");
  EXPECT_EQ(raw("EventData.json").substr(0, 2), "{\n");

  // The catalogue: the short line is skipped with a log line, numbers may carry blanks.
  ASSERT_EQ(dm.myEvent.eventinfo.size(), 3u);
  EXPECT_EQ(dm.myEvent.eventinfo[1].파일명, "RANDOM_EVENT_1");
  EXPECT_EQ(dm.myEvent.eventinfo[1].타입, ScenarioType::랜덤일회성이벤트);
  EXPECT_EQ(dm.myEvent.eventinfo[1].만기일, 40);
  EXPECT_EQ(dm.myEvent.eventinfo[1].스탯조건, "지능_50");
  EXPECT_TRUE(dm.myEvent.eventinfo[1].반복X);
  EXPECT_FALSE(dm.myEvent.eventinfo[2].반복X);
  EXPECT_EQ(dm.myEvent.eventinfo[2].특성조건, "용감한");
  EXPECT_TRUE(log->Contains("broken,line"));
}

// The catalogue's text is kept between saves; the file is always the whole record's text, the
// day's counters, a changed event and one used up included.
TEST_F(DataManagerTest, TheEventFileIsTheRecordsTextSaveAfterSave) {
  DataManager& dm = Open();
  ASSERT_GE(dm.myEvent.eventinfo.size(), 2u);
  // The changes pile up from one save to the next and cover a counter, a field inside the list, a
  // removal, an emptied list and a new entry. The first does nothing, so the untouched text is
  // saved once too. A kept text that missed one of these would differ from the fresh dump below.
  const std::vector<std::function<void()>> days = {
      [] {},
      [&] { dm.myEvent.jycounting = -3; },
      [&] { dm.myEvent.eventinfo[1].호감도 = 40; },
      [&] { dm.myEvent.eventinfo.erase(dm.myEvent.eventinfo.begin()); },
      [&] { dm.myEvent.eventinfo.clear(); },
      [&] { dm.myEvent.eventinfo.push_back(EventInfo{"RANDOM_EVENT_1", ScenarioType::랜덤반복이벤트, 1, 2, 3, "", "", true}); },
  };
  for (std::size_t i = 0; i < days.size(); ++i) {
    days[i]();
    dm.SaveEventData();
    EXPECT_EQ(Read("EventData.json"), rt::DumpRecord(dm.myEvent, 4)) << "save " << i;
  }
}

TEST_F(DataManagerTest, EveryRecordSurvivesASaveAndAReload) {
  {
    DataManager& dm = Open();
    dm.autoData.backgroundFileName = "BG_Classroom";
    // The scenario and index are set in the preferences and not in the record, yet come back in
    // autoData below: SaveAutoData takes them from there. In the same way SavePlayerData fills 특성
    // from playerAbility.
    rt::PlayerPrefs().SetString("Scenario", "JY_ep3");
    rt::PlayerPrefs().SetInt("Index", 7);
    dm.SaveAutoData(true);
    dm.autoCharInfo = AutoCharInfo{2, {"지유", "편의점알바"}, {0, 0}, {4, 0}, {3, 0}, {1, 0}, {-450.5f, 300}};
    dm.SaveAutoCharInfo(true);
    dm.playerData.지능 = 77;
    dm.playerData.이어하기 = 0;
    dm.playerAbility = {"용감한", "감기"};
    dm.SavePlayerData();
    dm.settingData.touchMode = false;
    dm.settingData.ruliVolume = 0.25f;
    dm.SaveSettingData();
    // Slot 29 is the last of the album's 30, so a list that came back shorter would show here.
    dm.albumData.albumSlot[29] = true;
    dm.SaveAlbumData();
    dm.myEvent.jycounting = 3;
    dm.myEvent.eventinfo[0].호감도 = 40;
    dm.SaveEventData();
  }
  engine->LoadSceneNow(rt::kSceneTitle);
  // The reload replaced the scene, so the manager is fetched anew. The block above keeps the
  // earlier reference from being used past that point.
  DataManager& dm = DataManager::GetInstance();
  EXPECT_EQ(dm.autoData.scenario, "JY_ep3");
  EXPECT_EQ(dm.autoData.index, 7);
  EXPECT_EQ(dm.autoData.backgroundFileName, "BG_Classroom");
  EXPECT_EQ(dm.autoCharInfo.charName, (std::vector<std::string>{"지유", "편의점알바"}));
  EXPECT_EQ(dm.autoCharInfo.posX, (std::vector<float>{-450.5f, 300}));
  EXPECT_EQ(dm.autoCharInfo.clothe[0], 4);
  EXPECT_EQ(dm.playerData.지능, 77);
  EXPECT_EQ(dm.playerData.이어하기, 0);
  EXPECT_EQ(dm.playerData.특성, (std::vector<std::string>{"용감한", "감기"}));
  EXPECT_FALSE(dm.settingData.touchMode);
  EXPECT_EQ(dm.settingData.ruliVolume, 0.25f);
  EXPECT_TRUE(dm.albumData.albumSlot[29]);
  EXPECT_EQ(dm.myEvent.jycounting, 3);
  EXPECT_EQ(dm.myEvent.eventinfo[0].호감도, 40);
  EXPECT_FALSE(log->Contains("새로 만듭니다"));
}

TEST_F(DataManagerTest, UnreadableFilesAreKeptAsideAndReplaced) {
  Open();
  struct Case {
    const char* file;
    std::string text;
  };
  // Five kinds of damage: text cut off inside a key, an empty file, an array where an object
  // belongs, a field of the wrong type, and a cut-off file behind a byte-order mark.
  for (const Case& c : {Case{"PlayerData.json", "{\"체력\":100,\"정신"}, Case{"SettingData.json", ""},
                        Case{"AutoData.json", "[1,2]"}, Case{"AlbumData.json", "{\"albumSlot\":\"yes\"}"},
                        Case{"EventData.json", "\xEF\xBB\xBF{\"jyIndex\":"}}) {
    rt::Files::WriteTextAtomic(dataDir / "Data" / c.file, c.text);
  }
  log->lines.clear();
  engine->LoadSceneNow(rt::kSceneTitle);
  DataManager& dm = DataManager::GetInstance();
  EXPECT_EQ(dm.playerData.체력, 100);
  EXPECT_EQ(dm.playerData.돈, 5000);
  EXPECT_TRUE(dm.settingData.touchMode);
  EXPECT_EQ(dm.albumData.albumSlot.size(), 30u);
  // The run keeps a catalogue: it is built again rather than left empty.
  EXPECT_EQ(dm.myEvent.eventinfo.size(), 3u);
  // Damaged files are renamed rather than deleted, so the player's text can still be recovered.
  // One copy must exist for each of the five cases.
  int kept = 0;
  for (auto& e : fs::directory_iterator(dataDir / "Data"))
    if (e.path().string().find(".broken-") != std::string::npos) ++kept;
  EXPECT_EQ(kept, 5);
  EXPECT_TRUE(log->Contains("PlayerData.json"));
  // What replaced them reads back cleanly.
  for (const char* f : {"PlayerData.json", "SettingData.json", "AutoData.json", "AlbumData.json"})
    EXPECT_NE(Read(f).find('{'), std::string::npos) << f;
  log->lines.clear();
  engine->LoadSceneNow(rt::kSceneTitle);
  EXPECT_FALSE(log->Contains("새로 만듭니다"));
}

// A number outside its field's range is a damaged field: never wrapped, never truncated.
TEST_F(DataManagerTest, ANumberOutsideItsFieldsRangeMakesTheRecordDamaged) {
  // The first value is far too large for an int, the second is not whole, and the last two lie one
  // step beyond the int limits. The limits themselves are accepted further down, as is 7.0, which
  // is whole although written with a point.
  const std::string damaged[] = {R"({"지능":1e300})", R"({"지능":0.5})", R"({"지능":-2147483649})",
                                 R"({"지능":2147483648})"};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    PlayerData d;
    EXPECT_FALSE(rt::ParseRecord(text, d));
  }
  PlayerData d;
  ASSERT_TRUE(rt::ParseRecord(R"({"지능":2147483647,"체력":-2147483648,"돈":7.0})", d));
  EXPECT_EQ(d.지능, 2147483647);
  EXPECT_EQ(d.체력, -2147483648);
  EXPECT_EQ(d.돈, 7);
  AutoCharInfo c;
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so list elements are
  // checked against their own type as well.
  EXPECT_FALSE(rt::ParseRecord(R"({"posX":[1e300]})", c));
  EXPECT_FALSE(rt::ParseRecord(R"({"pose":[0.5]})", c));

  Open();
  rt::Files::WriteTextAtomic(dataDir / "Data" / "PlayerData.json", R"({"지능":1e300,"돈":10})");
  log->lines.clear();
  engine->LoadSceneNow(rt::kSceneTitle);
  EXPECT_EQ(DataManager::GetInstance().playerData.지능, 0);
  EXPECT_TRUE(log->Contains("저장 파일을 읽을 수 없어 새로 만듭니다: PlayerData.json"));
}

// A pipe or a device link under a record's name is set aside at once; the game starts.
TEST_F(DataManagerTest, ASaveThatIsNotARegularFileIsSetAsideAtOnce) {
  Open();
  fs::remove(dataDir / "Data" / "AutoData.json");
  // Opening a pipe for reading blocks until a writer appears, and /dev/zero has no end, so a
  // loader that simply read either one would hang the start.
  ASSERT_EQ(mkfifo((dataDir / "Data" / "AutoData.json").c_str(), 0644), 0);
  fs::remove(dataDir / "Data" / "PlayerData.json");
  fs::create_symlink("/dev/zero", dataDir / "Data" / "PlayerData.json");
  log->lines.clear();
  engine->LoadSceneNow(rt::kSceneTitle);
  EXPECT_EQ(DataManager::GetInstance().autoData.scenario, "ETC_Start");
  EXPECT_TRUE(log->Contains("저장 파일을 열 수 없어 새로 만듭니다: AutoData.json"));
  EXPECT_TRUE(log->Contains("저장 파일을 열 수 없어 새로 만듭니다: PlayerData.json"));
  EXPECT_TRUE(fs::is_regular_file(dataDir / "Data" / "AutoData.json"));
  // symlink_status looks at the link itself. Without it the check would follow a link and judge
  // its target, so it could not tell a replaced link from one still in place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dataDir / "Data" / "PlayerData.json")));
}

TEST_F(DataManagerTest, AMissingEventFileMidRunIsRebuiltFromTheCatalogue) {
  Open();
  fs::remove(dataDir / "Data" / "EventData.json");
  engine->LoadSceneNow(rt::kSceneTitle);
  EXPECT_EQ(DataManager::GetInstance().myEvent.eventinfo.size(), 3u);
  EXPECT_TRUE(rt::Files::FileExists(dataDir / "Data" / "EventData.json"));
  // The key was already set by the first load, so this load counts as a run in progress, and the
  // event file must be rebuilt on that path too.
  EXPECT_EQ(rt::PlayerPrefs().GetInt("Start"), 1);
}

TEST_F(DataManagerTest, PausingOutsideTheGameSceneSavesNothing) {
  DataManager& dm = Open();
  dm.playerData.지능 = 150;
  engine->NotifyPause(true);
  // No default value contains the digits 150, so finding them could only mean that the pause had
  // saved the record.
  EXPECT_EQ(Read("PlayerData.json").find("150"), std::string::npos);
}

}  // namespace
