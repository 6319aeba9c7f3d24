#include "runtime/sdl/sdl_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "runtime/log.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

namespace {
// Frames decoded ahead of the one shown: enough to ride over a slow frame, little memory.
constexpr std::size_t kFramesAhead = 6;

// FFmpeg's name for the byte order of SDL's ARGB8888 on this machine.
AVPixelFormat ArgbFormat() { return SDL_BYTEORDER == SDL_LIL_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB; }

// FFmpeg and the hundred libraries its codecs bring are half of what a window loads before its
// first frame, and most play needs no video: they are opened, by their ABI's sonames, on the
// first clip's decoding thread.
struct Ffmpeg {
#define GAME_FFMPEG_FUNCTIONS(X)                                                                             \
  X(avformat, avformat_open_input) X(avformat, avformat_find_stream_info) X(avformat, av_find_best_stream)    \
  X(avformat, av_guess_frame_rate) X(avformat, av_read_frame) X(avformat, av_seek_frame)                     \
  X(avformat, avformat_close_input) X(avcodec, avcodec_alloc_context3)                                       \
  X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_open2) X(avcodec, avcodec_flush_buffers)      \
  X(avcodec, avcodec_send_packet) X(avcodec, avcodec_receive_frame) X(avcodec, avcodec_free_context)         \
  X(avcodec, av_packet_alloc) X(avcodec, av_packet_unref) X(avcodec, av_packet_free)                         \
  X(avutil, av_log_set_level) X(avutil, av_frame_alloc) X(avutil, av_frame_unref) X(avutil, av_frame_free)    \
  X(swscale, sws_getCachedContext) X(swscale, sws_scale) X(swscale, sws_freeContext)
#define GAME_FFMPEG_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
  GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_POINTER)
#undef GAME_FFMPEG_POINTER
  std::string error;  // why it could not be opened; empty once it was

  // Any thread; the first call opens the libraries, later calls wait for it and share them.
  static const Ffmpeg& Get() {
    static const Ffmpeg api = Open();
    return api;
  }

 private:
  static Ffmpeg Open() {
    Ffmpeg a;
    const std::string names[] = {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
                                 "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
                                 "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                                 "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
    void* handles[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (!(handles[i] = ::dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL))) {
        const char* why = ::dlerror();
        a.error = why ? why : names[i];
        return a;
      }
    void* const& avutil = handles[0];
    void* const& swscale = handles[1];
    void* const& avcodec = handles[2];
    void* const& avformat = handles[3];
#define GAME_FFMPEG_RESOLVE(lib, fn)                                       \
  a.fn = reinterpret_cast<decltype(&::fn)>(::dlsym(lib, #fn));             \
  if (!a.fn) {                                                             \
    a.error = std::string("no ") + #fn + " in " + names[&lib - handles]; \
    return a;                                                              \
  }
    GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_RESOLVE)
#undef GAME_FFMPEG_RESOLVE
    return a;
  }
#undef GAME_FFMPEG_FUNCTIONS
};
}  // namespace

FfmpegVideoDecoder::FfmpegVideoDecoder() : picture_(std::make_shared<PictureData>()) {}

FfmpegVideoDecoder::~FfmpegVideoDecoder() { Shutdown(); }

void FfmpegVideoDecoder::Shutdown() {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FfmpegVideoDecoder::Open(const std::string& path) {
  Shutdown();
  quit_ = rewind_ = ended_ = false;
  failed_ = false;
  firstFrame_ = false;
  length_ = 0;
  queue_.clear();
  shown_ = playing_ = false;
  time_ = lastPts_ = 0;
  picture_ = std::make_shared<PictureData>();
  picture_->address = path;
  thread_ = std::thread([this, path] { Run(path); });
}

void FfmpegVideoDecoder::Run(std::string path) {
  const Ffmpeg& ff = Ffmpeg::Get();
  if (!ff.error.empty()) {
    Debug("동영상 클립을 풀 수 없습니다: " + path + " (FFmpeg: " + ff.error + ")");
    failed_ = true;
    return;
  }
  ff.av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* fmt = nullptr;
  AVCodecContext* ctx = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* pkt = ff.av_packet_alloc();
  AVFrame* frame = ff.av_frame_alloc();
  auto fail = [&](const char* why) {
    Debug("동영상 클립을 풀 수 없습니다: " + path + " (" + why + ")");
    failed_ = true;
  };
  int stream = -1;
  const AVCodec* codec = nullptr;
  if (ff.avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
    fail("cannot open");
  } else if (ff.avformat_find_stream_info(fmt, nullptr) < 0) {
    fail("no stream information");
  } else if ((stream = ff.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) < 0 || !codec) {
    fail("no video stream");
  } else {
    ctx = ff.avcodec_alloc_context3(codec);
    if (!ctx || ff.avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) < 0 ||
        ff.avcodec_open2(ctx, codec, nullptr) < 0)
      fail("no decoder");
  }
  if (!failed_) {
    const AVStream* st = fmt->streams[stream];
    const double tb = av_q2d(st->time_base);
    const double start = st->start_time != AV_NOPTS_VALUE ? static_cast<double>(st->start_time) * tb : 0;
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
      length_ = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      length_ = static_cast<double>(st->duration) * tb;
    const AVRational rate = ff.av_guess_frame_rate(fmt, const_cast<AVStream*>(st), nullptr);
    const double step = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    double nextPts = 0;
    bool draining = false, sawEnd = false;
    for (;;) {
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return quit_ || rewind_ || (!ended_ && queue_.size() < kFramesAhead); });
        if (quit_) break;
        if (rewind_) {
          rewind_ = false;
          ended_ = false;
          queue_.clear();
          lock.unlock();
          ff.av_seek_frame(fmt, stream, st->start_time != AV_NOPTS_VALUE ? st->start_time : 0, AVSEEK_FLAG_BACKWARD);
          ff.avcodec_flush_buffers(ctx);
          draining = sawEnd = false;
          nextPts = 0;
          continue;
        }
      }
      if (!draining) {
        const int r = ff.av_read_frame(fmt, pkt);
        if (r < 0) {
          ff.avcodec_send_packet(ctx, nullptr);  // no more input: let the decoder give what it holds
          draining = true;
        } else {
          if (pkt->stream_index == stream) ff.avcodec_send_packet(ctx, pkt);
          ff.av_packet_unref(pkt);
        }
      }
      for (;;) {
        const int r = ff.avcodec_receive_frame(ctx, frame);
        if (r == AVERROR_EOF) {
          sawEnd = true;
          break;
        }
        if (r < 0) break;
        double pts = nextPts;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
          pts = static_cast<double>(frame->best_effort_timestamp) * tb - start;
        nextPts = pts + step;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frame->width, frame->height, 32, SDL_PIXELFORMAT_ARGB8888);
        sws = ff.sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, ArgbFormat(), SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!s || !sws) {
          if (s) SDL_FreeSurface(s);
          ff.av_frame_unref(frame);
          continue;
        }
        std::uint8_t* dst[4] = {static_cast<std::uint8_t*>(s->pixels), nullptr, nullptr, nullptr};
        const int lines[4] = {s->pitch, 0, 0, 0};
        ff.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
        ff.av_frame_unref(frame);
        auto px = std::make_shared<SurfacePixels>(s);
        px->opaque = true;
        std::lock_guard lock(mu_);
        if (rewind_ || quit_) break;  // decoded before the rewind: stale
        queue_.push_back(Decoded{pts, std::move(px)});
        firstFrame_ = true;
      }
      if (draining && sawEnd) {
        std::lock_guard lock(mu_);
        if (!rewind_) ended_ = true;
      }
    }
  }
  ff.sws_freeContext(sws);
  ff.av_frame_free(&frame);
  ff.av_packet_free(&pkt);
  ff.avcodec_free_context(&ctx);
  ff.avformat_close_input(&fmt);
}

bool FfmpegVideoDecoder::Prepared() const { return firstFrame_ && !failed_; }

void FfmpegVideoDecoder::Play() {
  if (failed_) return;
  if (length_ > 0 && time_ >= length_) Stop();  // played to the end: again from the start
  playing_ = true;
}

void FfmpegVideoDecoder::Stop() {
  playing_ = false;
  time_ = 0;
  shown_ = false;
  {
    std::lock_guard lock(mu_);
    queue_.clear();
    rewind_ = true;
    ended_ = false;
    firstFrame_ = false;
  }
  cv_.notify_all();
}

void FfmpegVideoDecoder::Show(Decoded& f) {
  picture_->width = f.pixels->surface->w;
  picture_->height = f.pixels->surface->h;
  picture_->pixels = std::move(f.pixels);
  ++picture_->version;
  lastPts_ = f.pts;
  shown_ = true;
}

void FfmpegVideoDecoder::Advance(double dt) {
  if (failed_) return;
  // The clock runs from the first shown frame, so a slow start does not skip the opening.
  if (playing_ && shown_) time_ += dt;
  bool ended = false;
  Decoded latest;
  {
    std::lock_guard lock(mu_);
    if (!shown_ && !queue_.empty()) {
      latest = std::move(queue_.front());
      queue_.pop_front();
    }
    while (!queue_.empty() && queue_.front().pts <= time_ + 1e-6) {
      latest = std::move(queue_.front());
      queue_.pop_front();
    }
    ended = ended_ && queue_.empty();
  }
  cv_.notify_all();
  if (latest.pixels) Show(latest);
  if (!playing_) return;
  const double len = length_;
  if ((len > 0 && time_ >= len) || (len <= 0 && ended && time_ > lastPts_)) {
    if (len > 0) time_ = len;
    playing_ = false;
  }
}

bool FfmpegVideoDecoder::Ahead() const {
  std::lock_guard lock(mu_);
  return ended_ || failed_ || queue_.size() >= 2;
}

Picture FfmpegVideoDecoder::Frame() const { return shown_ ? picture_ : nullptr; }

}  // namespace rt::sdl
