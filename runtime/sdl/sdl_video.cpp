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
#include <utility>
#include <vector>

#include "runtime/log.h"
#include "runtime/sdl/sdl_canvas.h"
#include "runtime/sdl/sdl_picture.h"

namespace rt::sdl {

namespace {
// Frames decoded ahead of the one shown: an eighth of a second of a 24-frame clip rides over a
// slow frame; each more is a whole frame of memory.
constexpr std::size_t kFramesAhead = 3;

// FFmpeg's name for the byte order of SDL's ARGB8888 on this machine.
AVPixelFormat ArgbFormat() { return SDL_BYTEORDER == SDL_LIL_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB; }

// FFmpeg and the hundred libraries its codecs bring are half of what a window loads before its
// first frame, and most play needs no video: they are opened, by their ABI's sonames, on the
// first clip's decoding thread, and closed again when the last clip being decoded lets go (tens
// of megabytes of code and tables, for a clip that plays once a year).
struct Ffmpeg {
#define GAME_FFMPEG_FUNCTIONS(X)                                                                             \
  X(avformat, avformat_open_input) X(avformat, avformat_find_stream_info) X(avformat, av_find_best_stream)    \
  X(avformat, av_guess_frame_rate) X(avformat, av_read_frame) X(avformat, avformat_close_input)              \
  X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_open2)     \
  X(avcodec, avcodec_send_packet) X(avcodec, avcodec_receive_frame) X(avcodec, avcodec_free_context)         \
  X(avcodec, av_packet_alloc) X(avcodec, av_packet_unref) X(avcodec, av_packet_free)                         \
  X(avutil, av_log_set_level) X(avutil, av_frame_alloc) X(avutil, av_frame_unref) X(avutil, av_frame_free)    \
  X(swscale, sws_getCachedContext) X(swscale, sws_scale) X(swscale, sws_freeContext)
#define GAME_FFMPEG_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
  GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_POINTER)
#undef GAME_FFMPEG_POINTER
  std::string error;  // why it could not be opened; empty once it was
  void* handles[4] = {};

  // Any thread. The first holder opens the libraries; later ones share them; the last to let go
  // closes them (the dynamic linker counts opens, so a close and a new open may overlap).
  static std::shared_ptr<const Ffmpeg> Acquire() {
    static std::mutex mu;
    static std::weak_ptr<const Ffmpeg> current;
    std::lock_guard lock(mu);
    if (auto open = current.lock()) return open;
    std::shared_ptr<const Ffmpeg> open(Open().release(), [](const Ffmpeg* f) {
      for (auto it = std::rbegin(f->handles); it != std::rend(f->handles); ++it)
        if (*it) ::dlclose(*it);
      delete f;
    });
    current = open;
    return open;
  }

 private:
  static std::unique_ptr<Ffmpeg> Open() {
    auto a = std::make_unique<Ffmpeg>();
    const std::string names[] = {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
                                 "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
                                 "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                                 "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
    static_assert(std::size(names) == std::size(Ffmpeg{}.handles));
    void** handles = a->handles;
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (!(handles[i] = ::dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL))) {
        const char* why = ::dlerror();
        a->error = why ? why : names[i];
        return a;
      }
    // Libraries FFmpeg brings in whose set-up allocates what unloading them never frees (pixman's
    // implementations, gcrypt's and OpenMP's state) stay once loaded: a clip played again would
    // lose it again. Only a library already loaded is held so.
    for (const char* keep : {"libpixman-1.so.0", "libgcrypt.so.20", "libgomp.so.1"})
      ::dlopen(keep, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    void* const& avutil = handles[0];
    void* const& swscale = handles[1];
    void* const& avcodec = handles[2];
    void* const& avformat = handles[3];
#define GAME_FFMPEG_RESOLVE(lib, fn)                                        \
  a->fn = reinterpret_cast<decltype(&::fn)>(::dlsym(lib, #fn));             \
  if (!a->fn) {                                                             \
    a->error = std::string("no ") + #fn + " in " + names[&lib - handles]; \
    return a;                                                               \
  }
    GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_RESOLVE)
#undef GAME_FFMPEG_RESOLVE
    return a;
  }
#undef GAME_FFMPEG_FUNCTIONS
};
}  // namespace

// The frames' pixels, handed round: a frame let go of (shown and then replaced, or dropped) comes
// back as a spare for the decoding thread, or is freed while the pool is trimmed (no clip being
// decoded) or when it is not the size now decoded.
struct FfmpegVideoDecoder::Pool {
  std::mutex mu;
  std::vector<SDL_Surface*> spare;
  std::size_t alive = 0;  // surfaces made and not yet freed
  bool keep = true;
  ~Pool() {
    for (SDL_Surface* s : spare) SDL_FreeSurface(s);
  }
  SDL_Surface* Take(int w, int h) {
    {
      std::lock_guard lock(mu);
      while (!spare.empty()) {
        SDL_Surface* s = spare.back();
        spare.pop_back();
        if (s->w == w && s->h == h) return s;
        SDL_FreeSurface(s);
        --alive;
      }
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
      std::lock_guard lock(mu);
      ++alive;
    }
    return s;
  }
  void Give(SDL_Surface* s) {
    std::lock_guard lock(mu);
    if (keep) {
      spare.push_back(s);
      return;
    }
    SDL_FreeSurface(s);
    --alive;
  }
  void Keep(bool on) {
    std::lock_guard lock(mu);
    keep = on;
    if (on) return;
    for (SDL_Surface* s : spare) SDL_FreeSurface(s);
    alive -= spare.size();
    spare.clear();
  }
  // The pixels of a frame, which go back to the pool when the last holder lets go.
  static std::shared_ptr<SurfacePixels> Wrap(const std::shared_ptr<Pool>& pool, SDL_Surface* s) {
    auto px = std::shared_ptr<SurfacePixels>(new SurfacePixels(s), [pool](SurfacePixels* p) {
      SDL_Surface* back = std::exchange(p->surface, nullptr);
      delete p;
      pool->Give(back);
    });
    px->opaque = true;
    return px;
  }
};

FfmpegVideoDecoder::FfmpegVideoDecoder(std::shared_ptr<const std::atomic<float>> fit)
    : fit_(std::move(fit)), pool_(std::make_shared<Pool>()), picture_(std::make_shared<PictureData>()) {}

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
  failed_ = false;
  firstFrame_ = false;
  length_ = 0;
  shown_ = playing_ = again_ = false;
  time_ = lastPts_ = 0;
  picture_ = std::make_shared<PictureData>();
  picture_->address = path;
  path_ = path;
  Start();
}

void FfmpegVideoDecoder::Start() {
  Shutdown();
  {
    std::lock_guard lock(mu_);
    quit_ = ended_ = false;
    running_ = true;
    queue_.clear();
  }
  pool_->Keep(true);
  thread_ = std::thread([this, path = path_] { Run(path); });
}

void FfmpegVideoDecoder::Release() {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
    queue_.clear();
  }
  cv_.notify_all();
  // The frame on show keeps its pixels (it may be shown again); nothing else stays.
  pool_->Keep(false);
  if (firstFrame_ || again_) again_ = true;
  firstFrame_ = false;
  restart_ = true;
}

void FfmpegVideoDecoder::Run(std::string path) {
  // Held to the end of this thread's work, after the last call into it: let go of before the
  // thread is seen to have finished.
  std::shared_ptr<const Ffmpeg> library = Ffmpeg::Acquire();
  const Ffmpeg& ff = *library;
  auto finish = [this, &library] {
    library.reset();
    std::lock_guard lock(mu_);
    running_ = false;
  };
  if (!ff.error.empty()) {
    Debug("동영상 클립을 풀 수 없습니다: " + path + " (FFmpeg: " + ff.error + ")");
    failed_ = true;
    finish();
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
    bool draining = false, sawEnd = false, over = false;
    while (!over) {
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return quit_ || queue_.size() < kFramesAhead; });
        if (quit_) break;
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
        // The window's share is read for each frame: a window made larger gets larger frames.
        const SDL_Point size = FittedSize(frame->width, frame->height, fit_ ? fit_->load() : 1.0f);
        SDL_Surface* s = pool_->Take(size.x, size.y);
        sws = ff.sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      size.x, size.y, ArgbFormat(), SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!s || !sws) {
          if (s) pool_->Give(s);
          ff.av_frame_unref(frame);
          continue;
        }
        std::uint8_t* dst[4] = {static_cast<std::uint8_t*>(s->pixels), nullptr, nullptr, nullptr};
        const int lines[4] = {s->pitch, 0, 0, 0};
        ff.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
        Decoded d{pts, frame->width, frame->height, Pool::Wrap(pool_, s)};
        ff.av_frame_unref(frame);
        std::lock_guard lock(mu_);
        if (quit_) break;  // stopped meanwhile: the frame goes back
        queue_.push_back(std::move(d));
        firstFrame_ = true;
      }
      if (draining && sawEnd) {
        std::lock_guard lock(mu_);
        if (!quit_) ended_ = true;
        over = true;
      }
    }
  }
  // Decoded to its end or stopped: the decoder's own frames and buffers go now, not with the
  // player.
  ff.sws_freeContext(sws);
  ff.av_frame_free(&frame);
  ff.av_packet_free(&pkt);
  ff.avcodec_free_context(&ctx);
  ff.avformat_close_input(&fmt);
  finish();
}

bool FfmpegVideoDecoder::Prepared() const { return (firstFrame_ || again_) && !failed_; }

void FfmpegVideoDecoder::Play() {
  if (failed_) return;
  if (length_ > 0 && time_ >= length_) Stop();  // played to the end: again from the start
  if (std::exchange(restart_, false)) Start();
  playing_ = true;
}

void FfmpegVideoDecoder::Stop() {
  playing_ = false;
  time_ = 0;
  shown_ = false;
  Release();
}

void FfmpegVideoDecoder::Show(Decoded& f) {
  // Its own size, whatever size its pixels were decoded at.
  picture_->width = f.width;
  picture_->height = f.height;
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
    // Played out: the last frame stays on show, the rest is let go of.
    Release();
  }
}

bool FfmpegVideoDecoder::Ahead() const {
  std::lock_guard lock(mu_);
  return ended_ || failed_ || queue_.size() >= 2;
}

std::size_t FfmpegVideoDecoder::framesHeld() const {
  std::lock_guard lock(pool_->mu);
  return pool_->alive;
}

bool FfmpegVideoDecoder::decoding() const {
  std::lock_guard lock(mu_);
  return running_;
}

Picture FfmpegVideoDecoder::Frame() const { return shown_ ? picture_ : nullptr; }

}  // namespace rt::sdl
