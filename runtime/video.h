// Video playback of a clip onto a picture element.
#pragma once

#include <memory>
#include <string>

#include "runtime/assets_types.h"
#include "runtime/components.h"
#include "runtime/object.h"

namespace rt {

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // Starts opening the file; Prepared() turns true when the first frame is ready.
  virtual void Open(const std::string& path) = 0;
  virtual bool Prepared() const = 0;
  virtual bool Failed() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  virtual double Length() const = 0;
  virtual double Time() const = 0;
  // Moves playback on by dt seconds; the current frame is in Frame().
  virtual void Advance(double dt) = 0;
  virtual Picture Frame() const = 0;
};

class VideoPlayer : public Behaviour {
 public:
  std::string address;     // content address of the clip
  Ref<Image> target;       // where frames are drawn

  void Prepare();
  bool isPrepared() const;
  void Play();
  void Stop();
  bool isPlaying() const;
  double length() const;
  double playTime() const;
  // False once the clip was found missing or could not be played: it will never be prepared.
  bool canPlay() const { return decoder_ != nullptr; }

  void Update() override;

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  bool playRequested_ = false;
};

}  // namespace rt
