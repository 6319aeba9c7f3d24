// What a backend supplies to the runtime. The headless backend implements it for tests and the
// headless player; the SDL backend for the desktop window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/audio.h"
#include "runtime/draw_list.h"
#include "runtime/rich_text.h"
#include "runtime/video.h"

namespace rt {

struct FileStamp;

// How far the screen's cut-outs and system bars reach in from each edge of the window, in the
// window's pixels: a notch, rounded corners, the gesture bar. Controls stay inside; pictures of
// the whole stage may run under them.
struct SafeArea {
  int top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const SafeArea&) const = default;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual const char* name() const = 0;

  virtual const FontMetrics& fontMetrics() const = 0;
  virtual std::unique_ptr<AudioChannel> CreateAudioChannel() = 0;
  virtual std::unique_ptr<VideoDecoder> CreateVideoDecoder() = 0;

  // Decoders, called on a loader thread when decodesOnWorkerThreads() is true. They fill the
  // payload or return false with a reason.
  virtual bool DecodePicture(const std::string& path, PictureData& out, std::string& error) = 0;
  virtual bool DecodeAudio(const std::string& path, AudioClipData& out, std::string& error) = 0;
  // Music: a clip the backend may play from its file as it goes instead of decoding it whole.
  // A backend that has no such way decodes it as any clip.
  virtual bool OpenAudioStream(const std::string& path, AudioClipData& out, std::string& error) {
    return DecodeAudio(path, out, error);
  }
  // The same, told what the loader saw of the file a moment before (`seen`): a backend that reads
  // only a file's header may keep what it read and answer again for the same unchanged file.
  virtual bool DecodePictureSeen(const std::string& path, const FileStamp& /*seen*/, PictureData& out,
                                 std::string& error) {
    return DecodePicture(path, out, error);
  }
  virtual bool DecodeAudioSeen(const std::string& path, const FileStamp& /*seen*/, bool stream, AudioClipData& out,
                               std::string& error) {
    return stream ? OpenAudioStream(path, out, error) : DecodeAudio(path, out, error);
  }
  virtual bool decodesOnWorkerThreads() const = 0;

  // Once per frame, first thing: the backend delivers its events and moves its clocks on.
  virtual void Tick(double /*dt*/) {}

  virtual bool InternetReachable() const { return internetReachable; }
  // On a phone the glue to the system sets it as the screen reports it (and again when the
  // screen turns); on the desktop `--safe-area` simulates one.
  virtual void SetSafeArea(const SafeArea& insets) { safeArea = insets; }
  virtual void SetNeverSleep(bool on) { neverSleep = on; }

  // Draws one frame from the plain list; the headless backend keeps the list for inspection.
  virtual void Render(const DrawList& list) = 0;
  // The headless backend draws nothing unless asked, so the frame loop does no needless work.
  virtual bool wantsDrawList() const = 0;

  bool internetReachable = true;
  bool neverSleep = false;
  SafeArea safeArea;
};

}  // namespace rt
