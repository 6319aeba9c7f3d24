// The test backend: no window, no sound card, a fixed frame time and no waiting on the wall
// clock. Audio channels play on the frame clock for the length of their clip, pictures are
// measured but not decoded, and video plays as a clock over the clip's length.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/read_at.h"

namespace rt {

class HeadlessAudioChannel;

class HeadlessPlatform : public Platform {
 public:
  // What the headers of files seen before gave, by path, with the file's stamp then: a year
  // loads the same few rooms and songs hundreds of times. Platforms that play one after another
  // in one process may share one.
  struct Measured {
    FileStamp stamp;
    int width = 0, height = 0;  // a picture's
    double length = 0;          // a clip's
  };
  struct Memo {
    std::map<std::string, Measured, std::less<>> pictures, clips;
  };

  explicit HeadlessPlatform(std::shared_ptr<Memo> memo = nullptr);  // none: a memo of its own
  ~HeadlessPlatform() override;
  const char* name() const override { return "headless"; }

  const FontMetrics& fontMetrics() const override { return metrics_; }
  std::unique_ptr<AudioChannel> CreateAudioChannel() override;
  std::unique_ptr<VideoDecoder> CreateVideoDecoder() override;
  bool DecodePicture(const std::string& path, PictureData& out, std::string& error) override;
  bool DecodeAudio(const std::string& path, AudioClipData& out, std::string& error) override;
  bool DecodePictureSeen(const std::string& path, const FileStamp& seen, PictureData& out,
                         std::string& error) override;
  bool DecodeAudioSeen(const std::string& path, const FileStamp& seen, bool stream, AudioClipData& out,
                       std::string& error) override;
  bool decodesOnWorkerThreads() const override { return false; }

  void Tick(double dt) override;
  void Render(const DrawList& list) override { lastList = list; }
  bool wantsDrawList() const override { return captureDrawList; }

  // Tests that check what would be drawn turn this on.
  bool captureDrawList = false;
  DrawList lastList;

 private:
  friend class HeadlessAudioChannel;
  FixedFontMetrics metrics_;
  std::vector<HeadlessAudioChannel*> channels_;
  std::vector<HeadlessAudioChannel*> ticking_;  // Tick's copy, kept to allocate once
  std::shared_ptr<Memo> memo_;
};

// Seconds of a media file, read from its container; a negative value when it cannot be read.
double ProbeMediaDuration(const std::string& path);
double ProbeMediaDuration(const ReadAt& in, const std::string& path);
// A clip known by its length alone (no samples): what a run without a sound device plays.
bool MeasureClip(const std::string& path, AudioClipData& out, std::string& error);
bool MeasureClip(const ReadAt& in, const std::string& path, AudioClipData& out, std::string& error);

}  // namespace rt
