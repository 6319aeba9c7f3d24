#include "runtime/sdl/sdl_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include "runtime/log.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

namespace {
// Frames decoded ahead of the one shown: enough to ride over a slow frame, little memory.
constexpr std::size_t kFramesAhead = 6;

// FFmpeg's name for the byte order of SDL's ARGB8888 on this machine.
AVPixelFormat ArgbFormat() { return SDL_BYTEORDER == SDL_LIL_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB; }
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
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* fmt = nullptr;
  AVCodecContext* ctx = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto fail = [&](const char* why) {
    Debug("동영상 클립을 풀 수 없습니다: " + path + " (" + why + ")");
    failed_ = true;
  };
  int stream = -1;
  const AVCodec* codec = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
    fail("cannot open");
  } else if (avformat_find_stream_info(fmt, nullptr) < 0) {
    fail("no stream information");
  } else if ((stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) < 0 || !codec) {
    fail("no video stream");
  } else {
    ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0)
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
    const AVRational rate = av_guess_frame_rate(fmt, const_cast<AVStream*>(st), nullptr);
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
          av_seek_frame(fmt, stream, st->start_time != AV_NOPTS_VALUE ? st->start_time : 0, AVSEEK_FLAG_BACKWARD);
          avcodec_flush_buffers(ctx);
          draining = sawEnd = false;
          nextPts = 0;
          continue;
        }
      }
      if (!draining) {
        const int r = av_read_frame(fmt, pkt);
        if (r < 0) {
          avcodec_send_packet(ctx, nullptr);  // no more input: let the decoder give what it holds
          draining = true;
        } else {
          if (pkt->stream_index == stream) avcodec_send_packet(ctx, pkt);
          av_packet_unref(pkt);
        }
      }
      for (;;) {
        const int r = avcodec_receive_frame(ctx, frame);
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
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, ArgbFormat(), SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!s || !sws) {
          if (s) SDL_FreeSurface(s);
          av_frame_unref(frame);
          continue;
        }
        std::uint8_t* dst[4] = {static_cast<std::uint8_t*>(s->pixels), nullptr, nullptr, nullptr};
        const int lines[4] = {s->pitch, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
        av_frame_unref(frame);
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
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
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
