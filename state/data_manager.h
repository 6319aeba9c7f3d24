// Holds every saved record for the life of the scene and reads and writes their files in the
// "Data" folder of the persistent data folder.
#pragma once

#include <filesystem>
#include <string>

#include "runtime/engine.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/player_data.h"

class DataManager : public rt::Behaviour {
 public:
  static DataManager& GetInstance() { return rt::GetInstance<DataManager>("DataManager"); }

  SettingData settingData;
  AlbumData albumData;
  PlayerData playerData;
  // The owned traits during play, each once, in order of gain; copied into 특성 on save.
  std::vector<std::string> playerAbility;

  void Awake() override;

  void LoadSettingData();
  void SaveSettingData();
  void LoadAlbumData();
  void SaveAlbumData();
  void LoadPlayerData();
  void SavePlayerData();

  // The folder of the record files.
  static std::filesystem::path DataFolder();

  // Reads a record file, or creates it with the record as held when it is missing. A file that
  // cannot be read as the record is moved aside, logged and replaced.
  template <class T>
  void LoadOrCreate(const char* file, T& record);
  template <class T>
  void Save(const char* file, const T& record, bool withBom, int indent = -1);
};

template <class T>
void DataManager::LoadOrCreate(const char* file, T& record) {
  const auto path = DataFolder() / file;
  if (auto text = rt::Files::ReadText(path)) {
    std::string error;
    T loaded{};
    if (rt::ParseRecord(*text, loaded, &error)) {
      record = std::move(loaded);
      return;
    }
    auto aside = rt::Files::MoveAside(path);
    rt::Debug(std::string("저장 파일을 읽을 수 없어 새로 만듭니다: ") + file + " (" + error + ")" +
              (aside ? " -> " + aside->filename().string() : std::string()));
    record = T{};
  }
  Save(file, record, true);
}

template <class T>
void DataManager::Save(const char* file, const T& record, bool withBom, int indent) {
  rt::Files::WriteTextAtomic(DataFolder() / file, rt::DumpRecord(record, indent), withBom);
}
