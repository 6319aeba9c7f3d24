#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "runtime/headless/headless_platform.h"

namespace rt {

double ProbeMediaDuration(const std::string& path) {
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) != 0) return -1;
  double seconds = -1;
  if (avformat_find_stream_info(ctx, nullptr) >= 0) {
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
      seconds = static_cast<double>(ctx->duration) / AV_TIME_BASE;
    } else {
      for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* s = ctx->streams[i];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0) seconds = s->duration * av_q2d(s->time_base);
      }
    }
  }
  avformat_close_input(&ctx);
  return seconds;
}

}  // namespace rt
