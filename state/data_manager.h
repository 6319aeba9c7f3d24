// Holds every saved record for the life of the scene, loads them when it is created, writes them
// at fixed moments, rebuilds the stage of an interrupted game when the game scene starts, and
// wipes the run at a game over. Files live in the "Data" folder of the persistent data folder.
//
// A record file that cannot be read (missing while expected, empty, cut short, not the record) is
// moved aside, logged and replaced by a new record, so the game never stops on its own save data.
// Every file is written atomically.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/engine.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/auto_data.h"
#include "state/event_data.h"
#include "state/player_data.h"

class DataManager : public rt::Behaviour {
 public:
  static DataManager& GetInstance() { return rt::GetInstance<DataManager>("DataManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static DataManager* FindInstance() { return rt::FindInstance<DataManager>(); }

  // The full-screen loading cover of the game scene; set by the layout.
  rt::Ref<rt::Image> fadeBoxForLoading;

  AutoData autoData;
  AutoCharInfo autoCharInfo;
  SettingData settingData;
  AlbumData albumData;
  PlayerData playerData;
  // The owned traits during play, each once, in order of gain; copied into 특성 on save.
  std::vector<std::string> playerAbility;
  MyEvent myEvent;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void LoadAutoData();
  void LoadAutoCharInfo();
  void LoadPlayerData();
  void LoadSettingData();
  void LoadAlbumData();
  void LoadEventData();

  // With b_init false the stage is captured first (in the game scene only for AutoData).
  void SaveAutoData(bool b_init);
  void SaveAutoCharInfo(bool b_init);
  void SavePlayerData();
  void SaveSettingData();
  void SaveAlbumData();
  void SaveEventData();

  void OutputAutoData();
  rt::Routine C_OutputAutoData();
  void GameOverClearData();
  // Builds a run's catalogue from "AllEvent" and writes it to "Data/TestEventData.json".
  void TESTEVENTDATA();

  // The folder of the record files.
  static const std::filesystem::path& DataFolder();
  static bool InGameScene();

  // Reads a record file, or creates it with the record as held when it is missing. A file that
  // cannot be read as the record is moved aside, logged and replaced by a new record.
  template <class T>
  void LoadOrCreate(const char* file, T& record);
  template <class T>
  bool Save(const char* file, const T& record, bool withBom, int indent = -1);

 private:
  void CaptureStage();
  void CaptureCharacters();
  void SaveForPauseOrQuit();
  // The preferences and records of the run, replaced by a new run's in one saving moment.
  void WipeRun();
  std::vector<EventInfo> ReadCatalogue();
  bool restored_ = false;
  // The event catalogue as last written: most of "EventData.json", and unchanged on most days
  // (the heroines' counters change daily, an event is used up now and then).
  std::vector<EventInfo> writtenCatalogue_;
  std::string writtenCatalogueText_;
};

template <class T>
void DataManager::LoadOrCreate(const char* file, T& record) {
  const auto path = DataFolder() / file;
  if (!rt::Files::DirectoryExists(DataFolder())) rt::Files::CreateDirectory(DataFolder());
  if (auto text = rt::Files::ReadText(path)) {
    std::string error;
    T loaded{};
    if (rt::ParseRecord(*text, loaded, &error)) {
      record = std::move(loaded);
      return;
    }
    auto aside = rt::Files::MoveAside(path);
    rt::Debug(std::string("저장 파일을 읽을 수 없어 새로 만듭니다: ") + file + " (" + error + ")" +
              (aside ? ", 원래 파일은 " + aside->filename().string() + "(으)로 보관" : std::string()));
    record = T{};
  } else if (rt::Files::AnythingAt(path)) {
    // Not a regular file (a pipe, a device link, a folder), too big, or unreadable.
    auto aside = rt::Files::MoveAside(path);
    rt::Debug(std::string("저장 파일을 열 수 없어 새로 만듭니다: ") + file +
              (aside ? ", 원래 것은 " + aside->filename().string() + "(으)로 보관" : std::string()));
    record = T{};
  }
  Save(file, record, true);
}

template <class T>
bool DataManager::Save(const char* file, const T& record, bool withBom, int indent) {
  return rt::Files::WriteTextAtomic(DataFolder() / file, rt::DumpRecord(record, indent), withBom);
}
