// Media lengths for the headless player, read from the containers' own headers so a headless run
// loads no codec library: an MP3's first frame with its Xing or Info tag, and an MP4's movie
// header. The figures are the ones FFmpeg's demuxers give for
// the same files, rounded to FFmpeg's microseconds. A file of another shape is handed to FFmpeg,
// opened only then.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "runtime/headless/headless_platform.h"
#include "runtime/headless/media_headers.h"
#include "runtime/read_at.h"

namespace rt {

namespace {

// Enough for an ID3v2 tag with a cover picture and the first frame after it.
constexpr std::size_t kHeadBytes = 256 * 1024;
// What an MP3's length is read from past its tags: the first frame's header, its side
// information and its Xing or Info tag's frame count.
constexpr std::size_t kFrameHeadBytes = 64;

// The first bytes of the file, up to kHeadBytes, of which only the tags' header and the first
// frame's head are read: the rest would be read for nothing, for every sound played.
bool ReadHead(const ReadAt& in, std::vector<unsigned char>& head) {
  const std::uint64_t size = in.size();
  if (size == 0) return false;
  const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes));
  unsigned char tags[10];
  std::size_t frameAt = 0;
  if (limit >= 10 && in.Read(0, tags, 10) && tags[0] == 'I' && tags[1] == 'D' && tags[2] == '3') {
    frameAt = 10 + ((std::size_t(tags[6] & 0x7f) << 21) | (std::size_t(tags[7] & 0x7f) << 14) |
                    (std::size_t(tags[8] & 0x7f) << 7) | (tags[9] & 0x7f));
    if (tags[5] & 0x10) frameAt += 10;
  }
  head.resize(std::min(limit, frameAt + kFrameHeadBytes));
  return in.Read(0, head.data(), head.size());
}

// FFmpeg, for a file our own readers do not know; loaded by its ABI's soname on first need.
double ProbeWithFfmpeg(const std::string& path) {
  struct Api {
    decltype(&avformat_open_input) open = nullptr;
    decltype(&avformat_find_stream_info) info = nullptr;
    decltype(&avformat_close_input) close = nullptr;
    decltype(&av_log_set_level) quiet = nullptr;
  };
  static const Api api = [] {
    Api a;
    const std::string format = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    const std::string util = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    void* f = ::dlopen(format.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* u = ::dlopen(util.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!f || !u) return a;
    a.open = reinterpret_cast<decltype(a.open)>(::dlsym(f, "avformat_open_input"));
    a.info = reinterpret_cast<decltype(a.info)>(::dlsym(f, "avformat_find_stream_info"));
    a.close = reinterpret_cast<decltype(a.close)>(::dlsym(f, "avformat_close_input"));
    a.quiet = reinterpret_cast<decltype(a.quiet)>(::dlsym(u, "av_log_set_level"));
    if (!a.open || !a.info || !a.close || !a.quiet) a = Api{};
    return a;
  }();
  if (!api.open) return -1;
  api.quiet(AV_LOG_QUIET);
  AVFormatContext* ctx = nullptr;
  if (api.open(&ctx, path.c_str(), nullptr, nullptr) != 0) return -1;
  double seconds = -1;
  if (api.info(ctx, nullptr) >= 0) {
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
      seconds = static_cast<double>(ctx->duration) / AV_TIME_BASE;
    } else {
      for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* s = ctx->streams[i];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
          seconds = static_cast<double>(s->duration) * s->time_base.num / s->time_base.den;
      }
    }
  }
  api.close(&ctx);
  return seconds;
}

}  // namespace

double ProbeMediaDuration(const std::string& path) { return ProbeMediaDuration(ReadAt(path), path); }

double ProbeMediaDuration(const ReadAt& in, const std::string& path) {
  std::vector<unsigned char> head;
  if (!ReadHead(in, head)) return -1;
  std::optional<std::int64_t> micros = media::Mp4Micros(in);
  if (!micros) micros = media::Mp3Micros(media::Bytes{head.data(), head.size()});
  if (micros) return static_cast<double>(*micros) / 1e6;
  return ProbeWithFfmpeg(path);
}

}  // namespace rt
