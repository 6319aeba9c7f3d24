/*
 * Turns music numbers, effect numbers and voice file names into asset addresses, loads the clips
 * and plays them on the settings panel's channels. The plain methods start a routine and return at
 * once; the C_ routines do the loading, waiting and fading. Music keeps state between calls:
 * nowBgmIndex, bgmHandle and bgmGeneration_ tell a routine waking from a wait whether the music is
 * still its own. Effects and voice lines keep their load in the routine and compare clips before
 * clearing a channel that newer sound may have taken.
 */
#include "stage/sound_manager.h"

#include "runtime/guard.h"
#include "runtime/log.h"
#include "script/setting_panel_manager.h"
#include "state/data_manager.h"

namespace {

constexpr const char* kBgmNames[] = {
    "christmas_bgm", "ending_bgm_1", "Hannah_bgm_1", "Hannah_bgm_2", "jiyoo_bgm_1", "jiyoo_bgm_2",
    "ruli_bgm_1",    "ruli_bgm_2",   "ruli_bgm_3",   "sad_bgm_1",    "sad_bgm_2",   "sound_bgm_1",
    "sound_bgm_2",   "sound_bgm_3",  "sound_bgm_4",  "sound_bgm_5",  "sound_bgm_6", "sound_bgm_7",
    "sound_bgm_8",   "sound_bgm_9",  "sound_bgm_10", "Title",
};
constexpr int kEffectCount = 66;
constexpr double kVoiceTail = 0.22;
constexpr double kEffectHold = 5;

bool Contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

}  // namespace

void SoundManager::Awake() { BuildNameTables(); }

// Both tables are rebuilt from nothing, so a second call does not double them.
void SoundManager::BuildNameTables() {
  bgmFileName.assign(std::begin(kBgmNames), std::end(kBgmNames));
  effectFileName.clear();
  // Effect numbers start at 0 but file names at 1: effect 0 is "sound_effect_1" and effect 65 is
  // "sound_effect_66".
  for (int k = 0; k < kEffectCount; ++k) effectFileName.push_back("sound_effect_" + std::to_string(k + 1));
}

// Looks the channel up afresh on each call, since the panel may be absent. An unknown name ends as
// null, just like a missing channel.
rt::AudioSource* SoundManager::Speaker(const char* which) {
  const std::string w = which;
  rt::AudioSource* s = nullptr;
  if (SettingPanelManager* panel = SettingPanelManager::FindInstance()) {
    if (w == "bgm") s = panel->bgmSpeaker.get();
    else if (w == "effect") s = panel->effectSpeaker.get();
    else if (w == "지유") s = panel->jiyooSpeaker.get();
    else if (w == "한나") s = panel->hannahSpeaker.get();
    else if (w == "루리") s = panel->ruliSpeaker.get();
  }
  // insert() reports true only for a name not yet in the set, which keeps a repeated request from
  // filling the log.
  if (!s && missingLogged_.insert(w).second) rt::Debug("소리를 낼 채널이 없어 재생하지 않습니다: " + w);
  return s;
}

float SoundManager::BgmVolume() {
  const DataManager* data = DataManager::FindInstance();
  return data ? data->settingData.bgmVolume : SettingData{}.bgmVolume;
}

std::string SoundManager::VoiceAddress(const std::string& fileName) {
  // The test is case-sensitive and its order matters: a name holding both J and H goes to
  // JiyooVoice.
  const char* folder = Contains(fileName, 'J')   ? "JiyooVoice"
                       : Contains(fileName, 'L') ? "RuliVoice"
                       : Contains(fileName, 'H') ? "HannahVoice"
                                                 : nullptr;
  return folder ? "Assets/Sounds/Voice/" + std::string(folder) + "/" + fileName + ".mp3" : "";
}

void SoundManager::PlayBgm(int _number) { rt::StartRoutine(*this, C_PlayBgm(_number)); }
void SoundManager::StopBgm() { rt::StartRoutine(*this, C_StopBgm()); }
void SoundManager::PlayEffect(int _number) { rt::StartRoutine(*this, C_PlayEffect(_number)); }
void SoundManager::PlayVoice(std::string _fileName, std::string _talker) {
  rt::StartRoutine(*this, C_PlayVoice(std::move(_fileName), std::move(_talker)));
}

rt::Routine SoundManager::C_PlayBgm(int _number) {
  // Covers a call that arrives before Awake has filled the tables.
  if (bgmFileName.empty()) BuildNameTables();
  if (_number < 0 || _number >= static_cast<int>(bgmFileName.size())) {
    rt::Debug("배경음 번호가 잘못되었습니다: " + std::to_string(_number) + " (0부터 " +
              std::to_string(bgmFileName.size() - 1) + "까지)");
    co_return;
  }
  const std::string number = std::to_string(_number);
  // Asking for the music already chosen leaves it playing without a restart, and a repeat during
  // its load does not load it twice.
  if (nowBgmIndex == number) co_return;
  nowBgmIndex = number;
  // The number and generation are claimed before the load, so that when two plays overlap the
  // later one wins, whichever load finishes first.
  const unsigned generation = ++bgmGeneration_;
  rt::AudioSource* speaker = Speaker("bgm");
  if (bgmHandle.valid()) {
    bgmHandle.Release();
    if (speaker) {
      speaker->Stop();
      speaker->SetClip(nullptr);
    }
  }
  // Held from here through the load and the fade-in, and given back on every way out.
  const rt::CountGuard fading(*this, b_fading);
  if (speaker) speaker->SetVolume(0);
  const std::string address = "Assets/Sounds/Bgm/" + bgmFileName[static_cast<std::size_t>(_number)] + ".mp3";
  auto load = rt::E().assets().LoadMusic(address);
  co_await load;
  if (!load.Succeeded()) {
    rt::Debug("배경음을 불러올 수 없습니다: " + address);
    // Forget the number, so that asking for it again tries again.
    if (generation == bgmGeneration_ && nowBgmIndex == number) nowBgmIndex.clear();
    co_return;
  }
  // A newer play or a stop came while this clip loaded: the music is theirs now.
  if (generation != bgmGeneration_ || nowBgmIndex != number) co_return;
  bgmHandle = load;
  // The panel may have changed while the clip loaded, so the earlier pointer is not reused.
  speaker = Speaker("bgm");
  if (!speaker) co_return;
  speaker->SetClip(load.Result());
  speaker->SetLoop(true);
  speaker->Play();
  const float volume = BgmVolume();
  // The fade outlasts this step, so it holds a reference it can test on each call instead of a
  // bare pointer.
  const rt::Ref<rt::AudioSource> channel = speaker;
  co_await rt::Fade(0.6, [channel, volume](float t) {
    if (channel) channel->SetVolume(volume * t);
  });
}

rt::Routine SoundManager::C_StopBgm() {
  rt::AudioSource* speaker = Speaker("bgm");
  if (!bgmHandle.valid() || !speaker || !speaker->clip()) co_return;
  const rt::CountGuard fading(*this, b_fading);
  // Cleared before the fade, so that asking for the same number during it starts the music anew
  // instead of being ignored.
  nowBgmIndex.clear();
  // A stop remembers the generation but does not raise it. After each wait it compares again,
  // because a play begun meanwhile has put its own clip in bgmHandle and on the channel, and the
  // steps below would take that away.
  const unsigned generation = bgmGeneration_;
  const rt::Ref<rt::AudioSource> channel = speaker;
  const float volume = BgmVolume();
  co_await rt::Fade(0.5, [channel, volume](float t) {
    if (channel) channel->SetVolume(volume * (1 - t));
  });
  // Music started while this one faded out is not this stop's to end.
  if (generation != bgmGeneration_) co_return;
  if (channel) channel->Stop();
  co_await rt::Seconds(0.2);
  if (generation != bgmGeneration_) co_return;
  bgmHandle.Release();
  co_await rt::Seconds(0.2);
  if (generation != bgmGeneration_) co_return;
  if (channel) channel->SetClip(nullptr);
}

rt::Routine SoundManager::C_PlayEffect(int _number) {
  if (effectFileName.empty()) BuildNameTables();
  if (_number < 0 || _number >= static_cast<int>(effectFileName.size())) {
    rt::Debug("효과음 번호가 잘못되었습니다: " + std::to_string(_number) + " (0부터 " +
              std::to_string(effectFileName.size() - 1) + "까지)");
    co_return;
  }
  const std::string address = "Assets/Sounds/Effect/" + effectFileName[static_cast<std::size_t>(_number)] + ".mp3";
  auto load = rt::E().assets().LoadAudio(address);
  co_await load;
  if (!load.Succeeded()) {
    rt::Debug("효과음을 불러올 수 없습니다: " + address);
    co_return;
  }
  rt::AudioSource* speaker = Speaker("effect");
  if (!speaker) co_return;
  const rt::AudioClip clip = load.Result();
  speaker->SetClip(clip);
  speaker->SetLoop(false);
  speaker->Play();
  const rt::Ref<rt::AudioSource> channel = speaker;
  // The hold is fixed, whatever the clip's length: an effect longer than 5 seconds is cut off here
  // if it is still on the channel.
  co_await rt::Seconds(kEffectHold);
  // Releasing the clip ends it, as unloading it would; a newer effect on the channel plays on.
  if (channel && channel->clip() == clip) {
    channel->Stop();
    channel->SetClip(nullptr);
  }
  load.Release();
}

rt::Routine SoundManager::C_StopEffect() {
  if (rt::AudioSource* speaker = Speaker("effect")) {
    speaker->Stop();
    speaker->SetClip(nullptr);
  }
  co_await rt::NextFrame();
}

rt::Routine SoundManager::C_PlayVoice(std::string _fileName, std::string _talker) {
  // A new request lowers the flag even when its name leads to no folder; it goes up again once the
  // clip has loaded.
  b_talking = false;
  const std::string address = VoiceAddress(_fileName);
  if (address.empty()) co_return;
  auto load = rt::E().assets().LoadAudio(address);
  co_await load;
  if (!load.Succeeded()) {
    rt::Debug("대사 음성을 불러올 수 없습니다: " + address);
    co_return;
  }
  const rt::FlagGuard talking(*this, b_talking);
  std::string who = _talker;
  // VoiceAddress has already turned away names without J, L or H, so the last choice here means H.
  if (who.empty()) who = Contains(_fileName, 'J') ? "지유" : Contains(_fileName, 'L') ? "루리" : "한나";
  const rt::AudioClip clip = load.Result();
  rt::Ref<rt::AudioSource> channel;
  // Any other talker gets no channel: the line is silent, yet the flag stays up for the clip's
  // length.
  if (who == "지유" || who == "한나" || who == "루리") {
    if (rt::AudioSource* speaker = Speaker(who.c_str())) {
      speaker->SetClip(clip);
      speaker->SetLoop(false);
      speaker->Play();
      channel = speaker;
    }
  }
  // A clip of 2 seconds keeps the flag up for 2.22 seconds.
  co_await rt::Seconds(clip->length + kVoiceTail);
  // The clip is taken off only if it is still this line's and has finished; a newer line on the
  // channel is left alone.
  if (channel && channel->clip() == clip && !channel->isPlaying()) channel->SetClip(nullptr);
  load.Release();
}
