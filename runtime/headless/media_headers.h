// Readers of the few header fields that give a media file's length, without a codec library.
// Each says nothing (nullopt) for a file it does not recognise, and the caller asks FFmpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rt {
class ReadAt;
}

namespace rt::media {

struct Bytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// An MPEG layer III file (an ID3v2 tag may come first) whose first frame carries a Xing or Info
// tag with the frame count, as LAME and FFmpeg write them.
std::optional<std::int64_t> Mp3Micros(Bytes head);
// An MP4 or QuickTime file: the movie header's duration over its time scale.
std::optional<std::int64_t> Mp4Micros(const ReadAt& in);

// a * b / c rounded to the nearest, halves away from zero, as FFmpeg's rescaling rounds.
std::int64_t RescaleNear(std::int64_t a, std::int64_t b, std::int64_t c);

}  // namespace rt::media
