#include "state/data_manager.h"

#include <string>

#include "phone/wednesday_manager.h"
#include "runtime/components.h"
#include "runtime/transcript.h"
#include "script/setting_panel_manager.h"
#include "stage/character_info.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"

namespace {

// The part-time intros whose "P" marks a game over clears.
const char* const kPartTimeIntros[] = {
    "PT_BearMask_Intro1_N",     "PT_BearMask_Intro1_S",        "PT_ConvenienceHard_Intro1_N",
    "PT_ConvenienceHard_Intro1_S", "PT_ConvenienceNormal_Intro1", "PT_Ever_Intro1_N",
    "PT_Ever_Intro1_S",         "PT_Fastfood_Intro1_N",        "PT_Fastfood_Intro1_S",
    "PT_FastfoodEasy_Intro1",   "PT_Gijajae_Intro1",           "PT_Jundanji_Intro1",
    "PT_LakePark_Intro1",       "PT_Security_Intro1",          "PT_SwimmingPool_Intro1",
    "PT_UDT_Intro1_N",          "PT_UDT_Intro1_S"};

// The name a picture is saved under: its file name without folder and extension.
std::string PictureOn(const char* objectName) {
  rt::Object* o = rt::FindObject(objectName);
  rt::Image* img = o ? o->Get<rt::Image>() : nullptr;
  return img && img->picture ? SpriteManager::PictureName(img->picture) : std::string();
}

bool ExtraChildActive(std::size_t i) {
  rt::Object* extra = rt::FindObject("ExtraImage");
  rt::Object* c = extra ? extra->child(i) : nullptr;
  return c && c->activeSelf();
}

}  // namespace

const std::filesystem::path& DataManager::DataFolder() {
  // Asked at every save: made again only when the engine's data folder is another.
  static std::filesystem::path dir, folder;
  const std::filesystem::path& now = rt::E().files().dataDir();
  if (folder.empty() || dir.native() != now.native()) {
    dir = now;
    folder = now / "Data";
  }
  return folder;
}

bool DataManager::InGameScene() {
  const rt::Scene* s = rt::E().activeScene();
  return s && s->buildIndex() == rt::kSceneGame;
}

void DataManager::Awake() {
  if (InGameScene()) {
    rt::E().platform().SetNeverSleep(true);
    if (auto* cover = fadeBoxForLoading.get()) {
      cover->object().SetActive(true);
      cover->color = rt::Color::White(1);
    }
  }
  // A first start creates the six files as one saving moment: a kill leaves all of them or none.
  rt::SaveGroup created;
  LoadAutoData();
  LoadAutoCharInfo();
  LoadPlayerData();
  LoadSettingData();
  LoadAlbumData();
  LoadEventData();
}

void DataManager::Start() {
  if (InGameScene()) OutputAutoData();
}

void DataManager::LoadAutoData() { LoadOrCreate("AutoData.json", autoData); }
void DataManager::LoadAutoCharInfo() { LoadOrCreate("AutoCharInfo.json", autoCharInfo); }
void DataManager::LoadPlayerData() { LoadOrCreate("PlayerData.json", playerData); }
void DataManager::LoadSettingData() { LoadOrCreate("SettingData.json", settingData); }
void DataManager::LoadAlbumData() {
  LoadOrCreate("AlbumData.json", albumData);
  // Slots are read by number; a short array from an older file must not be read past its end.
  if (albumData.albumSlot.size() < 30) albumData.albumSlot.resize(30, false);
}

std::vector<EventInfo> DataManager::ReadCatalogue() {
  auto text = rt::E().files().ReadResource("AllEvent");
  if (!text) {
    rt::Debug("이벤트 목록 AllEvent를 찾을 수 없음");
    return {};
  }
  return ParseEventCatalogue(*text);
}

void DataManager::LoadEventData() {
  auto& prefs = rt::PlayerPrefs();
  const auto path = DataFolder() / "EventData.json";
  if (prefs.GetInt("Start", 0) != 0) {
    if (auto text = rt::Files::ReadText(path)) {
      std::string error;
      MyEvent loaded;
      if (rt::ParseRecord(*text, loaded, &error)) {
        myEvent = std::move(loaded);
        return;
      }
      auto aside = rt::Files::MoveAside(path);
      rt::Debug("EventData.json을 읽을 수 없어 이벤트 목록을 새로 만듭니다 (" + error + ")" +
                (aside ? ", 원래 파일은 " + aside->filename().string() + "(으)로 보관" : std::string()));
    } else if (rt::Files::AnythingAt(path)) {
      auto aside = rt::Files::MoveAside(path);
      rt::Debug("EventData.json을 열 수 없어 이벤트 목록을 새로 만듭니다" +
                (aside ? ", 원래 것은 " + aside->filename().string() + "(으)로 보관" : std::string()));
    } else {
      rt::Debug("EventData.json이 없어 이벤트 목록을 새로 만듭니다");
    }
    // The run goes on with a fresh catalogue rather than none: with none no day could be chosen.
    myEvent = MyEvent{};
    myEvent.eventinfo = ReadCatalogue();
    SaveEventData();
    return;
  }
  rt::Debug("새로 시작하는 건데?");
  // The mark and the catalogue it promises become durable together.
  rt::SaveGroup newRun;
  prefs.SetInt("Start", 1);
  myEvent.eventinfo = ReadCatalogue();
  SaveEventData();
}

void DataManager::SaveAutoData(bool b_init) {
  auto& prefs = rt::PlayerPrefs();
  autoData.index = prefs.GetInt("Index", 0);
  autoData.scenario = prefs.GetString("Scenario", "ETC_Start");
  if (!b_init) {
    if (!InGameScene()) return;
    CaptureStage();
  }
  Save("AutoData.json", autoData, true);
}

void DataManager::CaptureStage() {
  if (rt::Object* bg = rt::FindObject("Background"))
    if (auto* img = bg->Get<rt::Image>(); img && img->picture)
      autoData.backgroundFileName = SpriteManager::PictureName(img->picture);
  autoData.objectFileName = ExtraChildActive(0) ? PictureOn("ObjectImage") : "";
  autoData.sdFileName = ExtraChildActive(1) ? PictureOn("SDImage") : "";
  autoData.eventFileName = ExtraChildActive(2) ? PictureOn("EventImage") : "";
  auto* speaker = SettingPanelManager::GetInstance().bgmSpeaker.get();
  autoData.bgmIndex = speaker && speaker->clip() ? SoundManager::GetInstance().nowBgmIndex : "";
  WeatherController* weather = WeatherController::Find();
  autoData.weatherName = weather ? weather->nowWeather : "";
}

void DataManager::SaveAutoCharInfo(bool b_init) {
  if (!b_init) CaptureCharacters();
  Save("AutoCharInfo.json", autoCharInfo, true);
}

void DataManager::CaptureCharacters() {
  rt::Object* layer = rt::FindObject("Characters");
  autoCharInfo = AutoCharInfo{};
  if (!layer) return;
  for (const auto& child : layer->children()) {
    const CharacterInfo* info = child->Get<CharacterInfo>();
    if (!info) continue;
    autoCharInfo.charName.push_back(info->charName);
    autoCharInfo.pose.push_back(info->pose);
    autoCharInfo.clothe.push_back(info->clothe);
    autoCharInfo.expression.push_back(info->expression);
    autoCharInfo.distance.push_back(info->distance);
    autoCharInfo.posX.push_back(info->posX);
  }
  autoCharInfo.charCount = static_cast<int>(autoCharInfo.charName.size());
}

void DataManager::SavePlayerData() {
  playerData.특성 = playerAbility;
  Save("PlayerData.json", playerData, true);
}

void DataManager::SaveSettingData() { Save("SettingData.json", settingData, true); }
void DataManager::SaveAlbumData() { Save("AlbumData.json", albumData, true); }
void DataManager::SaveEventData() {
  if (writtenCatalogueText_.empty() || writtenCatalogue_ != myEvent.eventinfo) {
    // Written as the record's own field, one level in: the file is the record's text.
    std::string text;
    rt::detail::JsonWriter w{text, 4, 1};
    rt::detail::WriteJsonValue(w, myEvent.eventinfo);
    writtenCatalogue_ = myEvent.eventinfo;
    writtenCatalogueText_ = std::move(text);
  }
  // The catalogue is the last field: left out for a moment, it ends the text as "[]", and the
  // kept text goes in its place.
  std::vector<EventInfo> catalogue;
  catalogue.swap(myEvent.eventinfo);
  std::string text = rt::DumpRecord(myEvent, 4);
  catalogue.swap(myEvent.eventinfo);
  const std::size_t at = text.rfind("[]");
  if (at == std::string::npos) {
    Save("EventData.json", myEvent, false, 4);
    return;
  }
  text.replace(at, 2, writtenCatalogueText_);
  rt::Files::WriteTextAtomic(DataFolder() / "EventData.json", std::move(text), false);
}

void DataManager::SaveForPauseOrQuit() {
  rt::SaveGroup moment;
  SaveAlbumData();
  SaveSettingData();
  SavePlayerData();
  SaveEventData();
}

void DataManager::OnApplicationPause(bool paused) {
  if (!InGameScene()) return;
  auto* music = SettingPanelManager::GetInstance().bgmSpeaker.get();
  if (paused) {
    SaveForPauseOrQuit();
    if (music) music->Pause();
  } else if (music) {
    music->UnPause();
  }
}

void DataManager::OnApplicationQuit() {
  if (InGameScene()) SaveForPauseOrQuit();
}

void DataManager::GameOverClearData() {
  SpriteManager& stage = SpriteManager::GetInstance();
  rt::StartRoutine(stage, stage.C_DeleteAllCharacter(0));
  rt::StartRoutine(stage, stage.C_DeleteObject(0));
  rt::StartRoutine(stage, stage.C_DeleteSdScene(0));
  rt::StartRoutine(stage, stage.C_DeleteEvScene(0));
  rt::StartRoutine(stage, stage.C_RemoveBackground(0, false));
  stage.ReleaseAllHandles();
  SoundManager::GetInstance().StopBgm();
  WipeRun();
  rt::Report("gameover");
  rt::E().LoadScene(rt::kSceneTitle);
}

void DataManager::WipeRun() {
  // One transaction for the whole wipe: a kill leaves either the old run or the new one.
  rt::SaveGroup wipe;
  auto& prefs = rt::PlayerPrefs();
  prefs.DeleteKey("Scenario");
  prefs.DeleteKey("Index");
  prefs.DeleteKey("Day");
  prefs.SetInt("Start", 0);
  prefs.SetInt("Karma1", 0);
  prefs.SetInt("Karma2", 0);
  for (int i = 0; i <= 107; ++i) prefs.DeleteKey("RANDOM_EVENT_" + std::to_string(i) + "K");
  for (const char* name : kPartTimeIntros) prefs.DeleteKey(std::string(name) + "P");
  // The Wednesday board's read flags and progress belong to the run too.
  for (const char* code : {"jy", "rl", "hn"})
    for (int i = 1; i <= 10; ++i) prefs.DeleteKey(std::string(code) + "_" + std::to_string(i));
  myEvent.jyIndex = myEvent.hnIndex = myEvent.rlIndex = 0;
  if (auto* board = WednesdayManager::FindInstance()) board->DeleteAllWednesdayIndex();

  playerAbility.clear();
  playerData = PlayerData{};
  autoData = AutoData{};
  autoCharInfo = AutoCharInfo{};
  myEvent = MyEvent{};
  SaveAutoData(true);
  // Written as held: the live trait list is already empty.
  Save("PlayerData.json", playerData, true);
  SaveAutoCharInfo(true);
  SaveEventData();
}

void DataManager::TESTEVENTDATA() {
  MyEvent test;
  test.eventinfo = ReadCatalogue();
  Save("TestEventData.json", test, false, 4);
}
