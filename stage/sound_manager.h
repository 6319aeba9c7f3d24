// Music by number with its fades, sound effects by number and the heroines' voice lines by
// file name, played through the five channels of the settings panel.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

class SoundManager : public rt::Behaviour {
 public:
  static SoundManager& GetInstance() { return rt::GetInstance<SoundManager>("SoundManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static SoundManager* FindInstance() { return rt::FindInstance<SoundManager>(); }

  // From a voice line's start until 0.22 seconds after its clip's length.
  bool b_talking = false;
  // Music fades in flight: a stop still fading out and a new play fading in each hold one, so
  // the skip waits until the last of them has ended.
  int b_fading = 0;
  // The number of the music last started, as text; empty when none or after a stop.
  std::string nowBgmIndex;
  std::vector<std::string> bgmFileName;
  std::vector<std::string> effectFileName;
  rt::AssetHandle<rt::AudioClip> bgmHandle;

  void Awake() override;

  void PlayBgm(int _number);
  void StopBgm();
  void PlayEffect(int _number);
  void PlayVoice(std::string _fileName, std::string _talker);
  rt::Routine C_PlayBgm(int _number);
  rt::Routine C_StopBgm();
  rt::Routine C_PlayEffect(int _number);
  rt::Routine C_StopEffect();
  rt::Routine C_PlayVoice(std::string _fileName, std::string _talker);

  // "Assets/Sounds/Voice/<folder>/<file>.mp3" by the letters J, L, H of the name; "" for none.
  static std::string VoiceAddress(const std::string& fileName);

 private:
  void BuildNameTables();
  // The settings panel's channel, or null (logged once per channel) while it has none.
  rt::AudioSource* Speaker(const char* which);
  // The player's music volume; the default setting where the scene holds no saved settings.
  static float BgmVolume();
  std::set<std::string> missingLogged_;
  // Counts music starts, so a stop still fading out knows when new music has taken over.
  unsigned bgmGeneration_ = 0;
};
