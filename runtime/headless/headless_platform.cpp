/*
 * Plays, opens and measures media without a device by reading file headers for sizes and lengths
 * and letting frame time stand in for playback. Each audio channel adds itself to the platform's
 * list and removes itself when destroyed, and Tick advances the channels on that list. Pictures
 * and clips are measured through ReadAt. The Seen variants put a memo in front of that work, keyed
 * by path and checked against the file's stamp.
 */
#include "runtime/headless/headless_platform.h"

#include "runtime/read_at.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "runtime/log.h"

namespace rt {

// Outside the unnamed namespace because the header declares this class and makes it a friend. The
// caller owns the channel and the platform keeps only a raw pointer, so the two may be destroyed
// in either order.
class HeadlessAudioChannel : public AudioChannel {
 public:
  explicit HeadlessAudioChannel(HeadlessPlatform& p) : p_(&p) { p.channels_.push_back(this); }
  ~HeadlessAudioChannel() override {
    if (p_) std::erase(p_->channels_, this);
  }
  void SetClip(const AudioClip& clip) override {
    clip_ = clip;
    playing_ = paused_ = false;
    time_ = 0;
  }
  void Play() override {
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
  }
  // A paused channel keeps playing_ set, so Resume goes on from the same time_, while Play would
  // start again from zero.
  void Pause() override {
    if (playing_) paused_ = true;
  }
  void Resume() override { paused_ = false; }
  void Stop() override {
    playing_ = paused_ = false;
    time_ = 0;
  }
  void SetLoop(bool l) override { loop_ = l; }
  void SetVolume(float v) override { volume_ = v; }
  bool IsPlaying() const override { return playing_ && !paused_; }
  double Time() const override { return time_; }
  void Advance(double dt) override {
    if (!playing_ || paused_ || !clip_) return;
    time_ += dt;
    const double len = clip_->length;
    if (time_ >= len) {
      // Keeps the overshoot so a loop stays in step: a 2 s clip at 1.9 s advanced by 0.5 s goes to
      // 2.4, then 0.4. Without the length check a looping clip of zero length would never leave
      // the loop below.
      if (loop_ && len > 0) {
        while (time_ >= len) time_ -= len;
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  void Detach() { p_ = nullptr; }

 private:
  HeadlessPlatform* p_;
  AudioClip clip_;
  bool playing_ = false, paused_ = false, loop_ = false;
  float volume_ = 1;
  double time_ = 0;
};

namespace {

class HeadlessVideo : public VideoDecoder {
 public:
  void Open(const std::string& path) override {
    length_ = ProbeMediaDuration(path);
    failed_ = length_ < 0;
    if (failed_) length_ = 0;
    // The first Advance only uses up this count and leaves the clock alone. Play called before
    // then is ignored, because Prepared is still false.
    framesToPrepare_ = 1;
  }
  bool Prepared() const override { return !failed_ && framesToPrepare_ <= 0; }
  bool Failed() const override { return failed_; }
  void Play() override {
    if (Prepared()) playing_ = true;
  }
  void Stop() override {
    playing_ = false;
    time_ = 0;
  }
  bool Playing() const override { return playing_; }
  double Length() const override { return length_; }
  double Time() const override { return time_; }
  void Advance(double dt) override {
    if (framesToPrepare_ > 0) {
      --framesToPrepare_;
      return;
    }
    if (!playing_) return;
    time_ += dt;
    if (time_ >= length_) {
      // A finished video stays at its full length, whereas a finished audio channel goes back to
      // zero.
      time_ = length_;
      playing_ = false;
    }
  }
  Picture Frame() const override { return nullptr; }

 private:
  double length_ = 0, time_ = 0;
  bool failed_ = false, playing_ = false;
  int framesToPrepare_ = 1;
};

std::uint32_t Be32(const unsigned char* p) {
  // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int. Bytes 00
  // 00 02 80 give 640.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Width and height from a PNG or JPEG header, without decoding the pixels.
bool MeasurePicture(const ReadAt& in, int& w, int& h) {
  unsigned char head[24] = {};
  if (!in.ok() || in.size() < 4 || !in.Read(0, head, std::min<std::uint64_t>(in.size(), sizeof head))) return false;
  if (in.size() >= 24 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    // A PNG's first chunk is IHDR, with its data at byte 16: width, then height, both big-endian.
    // A value too large for int turns negative and is refused below.
    w = static_cast<int>(Be32(head + 16));
    h = static_cast<int>(Be32(head + 20));
    return w > 0 && h > 0;
  }
  if (head[0] == 0xFF && head[1] == 0xD8) {
    for (std::uint64_t at = 2;;) {
      unsigned char m[4];
      if (!in.Read(at, m, 4) || m[0] != 0xFF) return false;
      at += 4;
      const int len = (m[2] << 8) | m[3];
      // Markers C0 to CF start a frame and carry its size, except C4, C8 and CC, which have other
      // uses. The frame data is one precision byte, then height before width.
      if (m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC) {
        unsigned char sof[5];
        if (!in.Read(at, sof, 5)) return false;
        h = (sof[1] << 8) | sof[2];
        w = (sof[3] << 8) | sof[4];
        return w > 0 && h > 0;
      }
      if (len < 2) return false;
      // The segment length counts its own two bytes, which are already passed. A segment at 2 with
      // length 16 moves from 6 to 20, the next marker. A length below 2 would step backwards.
      at += static_cast<std::uint64_t>(len - 2);
    }
  }
  return false;
}

}  // namespace

// memo_ is never null after this, and the Seen methods rely on that.
HeadlessPlatform::HeadlessPlatform(std::shared_ptr<Memo> memo) : memo_(memo ? std::move(memo) : std::make_shared<Memo>()) {}

HeadlessPlatform::~HeadlessPlatform() {
  // Channels that outlive the platform must not erase themselves from a list that is gone.
  for (auto* c : channels_) c->Detach();
}

std::unique_ptr<AudioChannel> HeadlessPlatform::CreateAudioChannel() {
  return std::make_unique<HeadlessAudioChannel>(*this);
}

std::unique_ptr<VideoDecoder> HeadlessPlatform::CreateVideoDecoder() { return std::make_unique<HeadlessVideo>(); }

bool HeadlessPlatform::DecodePicture(const std::string& path, PictureData& out, std::string& error) {
  // The sizes are written straight into `out`, so after a failure it may hold values that were
  // refused.
  if (!MeasurePicture(ReadAt(path), out.width, out.height)) {
    error = "not a PNG or JPEG picture";
    return false;
  }
  return true;
}

bool MeasureClip(const std::string& path, AudioClipData& out, std::string& error) {
  return MeasureClip(ReadAt(path), path, out, error);
}

bool MeasureClip(const ReadAt& in, const std::string& path, AudioClipData& out, std::string& error) {
  const double d = ProbeMediaDuration(in, path);
  // Only a negative length is a failure; a clip of zero length is accepted.
  if (d < 0) {
    error = "not an audio clip";
    return false;
  }
  out.length = d;
  return true;
}

bool HeadlessPlatform::DecodeAudio(const std::string& path, AudioClipData& out, std::string& error) {
  return MeasureClip(path, out, error);
}

namespace {
FileStamp StampNow(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? FileStamp::Of(st) : FileStamp{};
}
}  // namespace

// A header is read again only when the file is not the one it was read from. What was read is
// kept under the stamp the loader saw only when the file had settled before the read (see
// FileStamp::Settled) and still has that stamp after it: then those are the bytes that were read.
// The memo is the game thread's: a backend decoding on loader threads reads every time.
bool HeadlessPlatform::DecodePictureSeen(const std::string& path, const FileStamp& seen, PictureData& out,
                                         std::string& error) {
  if (decodesOnWorkerThreads()) return DecodePicture(path, out, error);
  auto& pictures = memo_->pictures;
  if (auto it = pictures.find(path); it != pictures.end() && it->second.stamp == seen) {
    out.width = it->second.width;
    out.height = it->second.height;
    return true;
  }
  const bool settled = seen.Settled();
  // Failures are not remembered, so an unreadable picture is tried again on every load.
  if (!DecodePicture(path, out, error)) return false;
  if (settled && StampNow(path) == seen) pictures[path] = Measured{seen, out.width, out.height, 0};
  return true;
}

bool HeadlessPlatform::DecodeAudioSeen(const std::string& path, const FileStamp& seen, bool stream,
                                       AudioClipData& out, std::string& error) {
  if (decodesOnWorkerThreads()) return stream ? OpenAudioStream(path, out, error) : DecodeAudio(path, out, error);
  auto& clips = memo_->clips;
  // Streamed and whole clips share one entry per path. A hit fills in the length alone and opens
  // no stream.
  if (auto it = clips.find(path); it != clips.end() && it->second.stamp == seen) {
    out.length = it->second.length;
    return true;
  }
  const bool settled = seen.Settled();
  if (!(stream ? OpenAudioStream(path, out, error) : DecodeAudio(path, out, error))) return false;
  if (settled && StampNow(path) == seen) clips[path] = Measured{seen, 0, 0, out.length};
  return true;
}

void HeadlessPlatform::Tick(double dt) {
  // Videos are not on this list, so their clocks do not move here.
  ticking_.assign(channels_.begin(), channels_.end());
  for (auto* c : ticking_) c->Advance(dt);
}

}  // namespace rt
