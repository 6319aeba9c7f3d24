// Video on FFmpeg: a decoding thread reads the clip ahead into a few ARGB frames, at the size the
// window shows them when that is smaller than the clip's; the game thread shows, at each Advance,
// the last frame whose time has come, by swapping the pixels of one picture and bumping its
// version so the renderer uploads it. The frames' pixels go round a small pool, filled again once
// shown. When the clip has been decoded to its end, or is stopped, the decoder and the spare
// frames are let go of; playing again opens the clip again. Only the picture is played; a clip's
// sound track is not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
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
  // `fit`: the window pixels a canvas pixel is drawn across at most (see SdlPlatform), read by the
  // decoding thread for each frame; null keeps the clip's own size.
  explicit FfmpegVideoDecoder(std::shared_ptr<const std::atomic<float>> fit = nullptr);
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
  // Frames whose pixels exist (shown, waiting, being decoded, spare), and whether the decoding
  // thread still holds the clip open; for tests.
  std::size_t framesHeld() const;
  bool decoding() const;

 private:
  struct Decoded {
    double pts = 0;
    int width = 0, height = 0;  // the clip's own size
    std::shared_ptr<SurfacePixels> pixels;
  };
  struct Pool;
  void Start();
  // Ends the decoding thread (which lets go of the clip) and every frame but the one on show.
  void Release();
  void Run(std::string path);
  void Shutdown();
  void Show(Decoded& f);

  std::string path_;
  std::shared_ptr<const std::atomic<float>> fit_;
  std::shared_ptr<Pool> pool_;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Decoded> queue_;
  bool quit_ = false;
  bool ended_ = false;    // the thread has decoded the last frame
  bool running_ = false;  // the thread holds the clip open
  bool again_ = false;    // game thread: prepared once, then stopped or played out
  bool restart_ = false;  // game thread: Play opens the clip again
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
