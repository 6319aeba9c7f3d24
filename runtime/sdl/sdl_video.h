// Video on FFmpeg: a decoding thread reads the clip ahead into a few ARGB frames; the game
// thread shows, at each Advance, the last frame whose time has come, by swapping the pixels of
// one picture and bumping its version so the renderer uploads it. Only the picture is played;
// a clip's sound track is not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/video.h"

namespace rt::sdl {

struct SurfacePixels;

class FfmpegVideoDecoder : public VideoDecoder {
 public:
  FfmpegVideoDecoder();
  ~FfmpegVideoDecoder() override;

  void Open(const std::string& path) override;
  bool Prepared() const override;
  bool Failed() const override { return failed_; }
  void Play() override;
  void Stop() override;
  bool Playing() const override { return playing_; }
  double Length() const override { return length_; }
  double Time() const override { return time_; }
  void Advance(double dt) override;
  Picture Frame() const override;

  // Frames are waiting to be shown, or the clip is decoded to its end; for tests that must not
  // outrun the decoding thread.
  bool Ahead() const;

 private:
  struct Decoded {
    double pts = 0;
    std::shared_ptr<SurfacePixels> pixels;
  };
  void Run(std::string path);
  void Shutdown();
  void Show(Decoded& f);

  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Decoded> queue_;
  bool quit_ = false;
  bool rewind_ = false;   // asked of the thread: start again from the first frame
  bool ended_ = false;    // the thread has decoded the last frame
  std::atomic<bool> failed_{false};
  std::atomic<bool> firstFrame_{false};
  std::atomic<double> length_{0};

  Picture picture_;
  bool shown_ = false;  // the picture holds a frame
  bool playing_ = false;
  double time_ = 0;
  double lastPts_ = 0;
};

}  // namespace rt::sdl
