// Audio on SDL_mixer. Every rt::AudioChannel (music, effects, the three voices, the notice and
// gacha sources...) gets a mixer channel of its own and plays whole decoded clips (Mix_Chunk),
// so several channels sound at once. Music is the exception: SDL_mixer plays it from its file as
// it goes (Mix_Music), one piece at a time, so whichever channel played music last has the
// stream and an earlier one falls silent. When no audio device opens, the channels keep their
// state on the wall clock and stay silent, so the game behaves the same.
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

// What a clip's samples hold on this backend: a whole decoded clip or music opened to stream.
class Mixer;
struct MixerSound {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  // SDL_mixer frees a clip's decoder state through libraries it shuts down when it closes.
  std::shared_ptr<const Mixer> mixer;
  ~MixerSound();
};

class Mixer : public std::enable_shared_from_this<Mixer> {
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
  // Opens music to play from its file; any thread, one at a time with Decode.
  bool OpenStream(const std::string& path, AudioClipData& out, std::string& error) const;
  // Only the clip's length, for a mixer without a device; any thread.
  static bool DecodeSilently(const std::string& path, AudioClipData& out, std::string& error);

  // The channel whose music the stream plays; game thread only.
  const void* musicOwner() const { return musicOwner_; }
  void SetMusicOwner(const void* owner) { musicOwner_ = owner; }

 private:
  bool open_ = false;
  bool subsystem_ = false;
  int freq_ = 0, channels_ = 0, bytesPerSample_ = 0;
  std::vector<bool> used_;
  const void* musicOwner_ = nullptr;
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
  Mix_Music* music() const;
  bool OwnsMusic() const { return mixer_->musicOwner() == this; }
  void HaltMusic();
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
