// Audio channels. An AudioSource is the game's handle on one channel of the backend.
#pragma once

#include <memory>

#include "runtime/assets_types.h"
#include "runtime/object.h"

namespace rt {

// One playing voice of the backend.
class AudioChannel {
 public:
  virtual ~AudioChannel() = default;
  virtual void SetClip(const AudioClip& clip) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual void SetVolume(float linear01) = 0;
  virtual bool IsPlaying() const = 0;
  // Seconds into the clip.
  virtual double Time() const = 0;
  // Called once per frame by the engine (the headless channel plays on the frame clock).
  virtual void Advance(double /*dt*/) {}
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;
  std::unique_ptr<Component> Clone() const override;

  void SetClip(AudioClip c);
  const AudioClip& clip() const { return clip_; }
  void Play();
  void Pause();
  // Resumes a paused clip where it stopped.
  void UnPause();
  void Stop();
  bool isPlaying() const;
  double playTime() const;

  bool loop() const { return loop_; }
  void SetLoop(bool l);
  float volume() const { return volume_; }
  void SetVolume(float v);

 private:
  AudioChannel& channel();
  AudioClip clip_;
  bool loop_ = false;
  float volume_ = 1;
  std::unique_ptr<AudioChannel> channel_;
};

}  // namespace rt
