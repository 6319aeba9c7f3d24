/*
 * Finds a media length in microseconds by walking headers straight to the one field that holds it.
 * The MP3 path skips a leading tag, decodes the first frame header and multiplies its samples per
 * frame by the stored frame count. The MP4 path steps from box to box through the file until the
 * movie header. Both end in RescaleNear, so they round alike.
 */
#include "runtime/headless/media_headers.h"

#include "runtime/read_at.h"

#include <array>

namespace rt::media {

namespace {

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t Be64(const unsigned char* p) { return (std::uint64_t(Be32(p)) << 32) | Be32(p + 4); }

// What one 4-byte frame header says; samplesPerFrame over sampleRate is the frame's duration.
struct Mp3Frame {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer = 0;
  int bitrate = 0;  // bits per second
  int sampleRate = 0;
  bool mono = false;
  int samplesPerFrame = 0;
};

// Refuses the reserved version, layer and rate codes and the bitrate codes 0 and 15, so the table
// lookups stay in range. FF FB 90 00 gives MPEG-1 layer III, 128000 bits per second, 44100 Hz,
// stereo, 1152 samples.
std::optional<Mp3Frame> ReadFrameHeader(const unsigned char* p) {
  const std::uint32_t h = Be32(p);
  if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
  Mp3Frame f;
  const unsigned v = (h >> 19) & 3, l = (h >> 17) & 3, b = (h >> 12) & 15, s = (h >> 10) & 3;
  if (v == 1 || l == 0 || b == 0 || b == 15 || s == 3) return std::nullopt;
  f.version = v == 3 ? 1 : v == 2 ? 2 : 25;
  // The layer code counts backwards: 3 is layer I, 1 is layer III.
  f.layer = 4 - static_cast<int>(l);
  static constexpr std::array<std::array<int, 3>, 3> kRates{{{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}}};
  f.sampleRate = kRates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][s];
  static constexpr int kV1[3][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  // The lower versions need two rows only: layers II and III share the second.
  static constexpr int kV2[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  f.bitrate = 1000 * (f.version == 1 ? kV1[f.layer - 1][b] : kV2[f.layer == 1 ? 0 : 1][b]);
  f.mono = ((h >> 6) & 3) == 3;
  f.samplesPerFrame = f.layer == 1 ? 384 : (f.layer == 3 && f.version != 1) ? 576 : 1152;
  return f;
}

}  // namespace

// The 128-bit product cannot overflow. Division truncates towards zero, so a negative value is
// rounded as its positive twin: 7 * 1 / 2 gives 4 and -7 gives -4. c must be positive.
std::int64_t RescaleNear(std::int64_t a, std::int64_t b, std::int64_t c) {
  const __int128 n = static_cast<__int128>(a) * b;
  const __int128 r = n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c);
  return static_cast<std::int64_t>(r);
}

// With 100 frames of 1152 samples at 48000 Hz the result is 2400000.
std::optional<std::int64_t> Mp3Micros(Bytes head) {
  std::size_t at = 0;
  if (head.size >= 10 && head.data[0] == 'I' && head.data[1] == 'D' && head.data[2] == '3') {
    const unsigned char* z = head.data + 6;
    if ((z[0] | z[1] | z[2] | z[3]) & 0x80) return std::nullopt;
    // Each size byte carries seven bits: 0 0 2 1 is 257, so the frame starts at 267 with the tag's
    // own 10-byte header. A footer adds 10 more.
    at = 10 + ((std::size_t(z[0]) << 21) | (std::size_t(z[1]) << 14) | (std::size_t(z[2]) << 7) | z[3]);
    if (head.data[5] & 0x10) at += 10;
  }
  // Only a frame right where the tags end: anything looser is FFmpeg's business.
  if (at + 4 > head.size) return std::nullopt;
  const auto frame = ReadFrameHeader(head.data + at);
  if (!frame || frame->layer != 3) return std::nullopt;
  // The tag sits behind the side information, whose size depends on version and channel count.
  const std::size_t side = frame->version == 1 ? (frame->mono ? 17 : 32) : (frame->mono ? 9 : 17);
  const std::size_t xing = at + 4 + side;
  if (xing + 12 <= head.size) {
    const unsigned char* x = head.data + xing;
    const bool tagged = (x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g') ||
                        (x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o');
    if (tagged) {
      // The lowest flag bit says whether the frame count is there at all; without it these bytes
      // mean something else.
      if (!(Be32(x + 4) & 1)) return std::nullopt;
      const std::uint32_t frames = Be32(x + 8);
      if (frames == 0) return std::nullopt;
      return RescaleNear(std::int64_t(frames) * frame->samplesPerFrame, 1000000, frame->sampleRate);
    }
  }
  // No frame count (VBRI, or no tag at all): FFmpeg estimates, and only FFmpeg can say how.
  return std::nullopt;
}

std::optional<std::int64_t> Mp4Micros(const ReadAt& in) {
  if (!in.ok()) return std::nullopt;
  const std::uint64_t size = in.size();
  unsigned char box[16];
  // The top-level boxes, to the movie box (at the front of a file made for streaming, else at the end).
  std::uint64_t at = 0;
  bool first = true;
  while (at + 8 <= size) {
    if (!in.Read(at, box, 8)) return std::nullopt;
    std::uint64_t len = Be32(box);
    std::uint64_t header = 8;
    // A 32-bit length of 1 means the real one follows in 64 bits, making the header 16 bytes; 0
    // means the box runs to the end of the file.
    if (len == 1) {
      if (!in.Read(at + 8, box + 8, 8)) return std::nullopt;
      len = Be64(box + 8);
      header = 16;
    } else if (len == 0) {
      len = size - at;
    }
    // A length below the header's would put the next step inside this same header.
    if (len < header || at + len > size) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(box + 4), 4);
    // Only the first box is checked by type, to turn away other formats early; later unknown boxes
    // are stepped over.
    if (first && type != "ftyp" && type != "moov" && type != "free" && type != "mdat" && type != "wide") return std::nullopt;
    first = false;
    if (type == "moov") {
      // The movie header is the moov's first child in every file a muxer writes.
      unsigned char mvhd[8 + 4 + 28];
      if (!in.Read(at + header, mvhd, sizeof mvhd)) return std::nullopt;
      if (std::string(reinterpret_cast<const char*>(mvhd + 4), 4) != "mvhd") return std::nullopt;
      const unsigned char* body = mvhd + 8;
      std::uint32_t scale = 0;
      std::uint64_t duration = 0;
      if (body[0] == 1) {
        // Version 1 has two 8-byte dates before the scale and a 64-bit duration; version 0 has
        // 4-byte dates and a 32-bit one.
        scale = Be32(body + 4 + 16);
        duration = Be64(body + 4 + 20);
      } else {
        scale = Be32(body + 4 + 8);
        duration = Be32(body + 4 + 12);
      }
      if (scale == 0 || duration == 0 || duration > (std::uint64_t(1) << 62)) return std::nullopt;
      // A duration of 90500 at a scale of 1000 gives 90500000, which is 90.5 seconds.
      return RescaleNear(static_cast<std::int64_t>(duration), 1000000, scale);
    }
    at += len;
  }
  return std::nullopt;
}

}  // namespace rt::media
