// Audio on SDL_mixer. Every rt::AudioChannel (music, effects, the three voices, the notice and
// gacha sources...) gets a mixer channel of its own and plays whole decoded clips (Mix_Chunk),
// so several channels sound at once. When no audio device opens, the channels keep their state
// on the wall clock and stay silent, so the game behaves the same.
#pragma once

#include <SDL_mixer.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/audio.h"

namespace rt::sdl {

class Mixer {
 public:
  // Opens the default device; a mixer that could not open reports open() == false.
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  bool open() const { return open_; }
  // A mixer channel for one AudioChannel; -1 when the mixer is closed. Game thread only.
  int Acquire();
  void Release(int channel);
  // Decodes a whole clip (WAV, OGG, MP3...) into the device's format; any thread, one at a time.
  bool Decode(const std::string& path, AudioClipData& out, std::string& error) const;
  // Only the clip's length, for a mixer without a device; any thread.
  static bool DecodeSilently(const std::string& path, AudioClipData& out, std::string& error);

 private:
  bool open_ = false;
  bool subsystem_ = false;
  int freq_ = 0, channels_ = 0, bytesPerSample_ = 0;
  std::vector<bool> used_;
  mutable std::mutex loadMu_;
};

class SdlAudioChannel : public AudioChannel {
 public:
  explicit SdlAudioChannel(std::shared_ptr<Mixer> mixer);
  ~SdlAudioChannel() override;

  void SetClip(const AudioClip& clip) override;
  void Play() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  void SetLoop(bool loop) override { loop_ = loop; }
  void SetVolume(float linear01) override;
  bool IsPlaying() const override;
  double Time() const override;

 private:
  using Clock = std::chrono::steady_clock;
  Mix_Chunk* chunk() const;
  bool Sounding() const;  // started and not yet at its end, paused or not
  double Elapsed() const;

  std::shared_ptr<Mixer> mixer_;
  int channel_ = -1;
  AudioClip clip_;
  bool loop_ = false;
  bool started_ = false, paused_ = false;
  float volume_ = 1;
  Clock::time_point start_{}, pausedAt_{};
  double pausedTotal_ = 0;
};

}  // namespace rt::sdl
