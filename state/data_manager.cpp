#include "state/data_manager.h"

std::filesystem::path DataManager::DataFolder() { return rt::E().files().dataDir() / "Data"; }

void DataManager::Awake() {
  rt::Files::CreateDirectory(DataFolder());
  LoadPlayerData();
  LoadSettingData();
  LoadAlbumData();
}

void DataManager::LoadSettingData() { LoadOrCreate("SettingData.json", settingData); }
void DataManager::SaveSettingData() { Save("SettingData.json", settingData, true); }
void DataManager::LoadAlbumData() { LoadOrCreate("AlbumData.json", albumData); }
void DataManager::SaveAlbumData() { Save("AlbumData.json", albumData, true); }
void DataManager::LoadPlayerData() { LoadOrCreate("PlayerData.json", playerData); }
void DataManager::SavePlayerData() {
  playerData.특성 = playerAbility;
  Save("PlayerData.json", playerData, true);
}
