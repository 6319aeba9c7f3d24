/*
 * Plays a clip through a platform decoder and puts its current frame on the target image at each
 * Update. Play may come before the decoder is ready; the request is then kept as a flag that
 * Update acts on. A missing or failed clip is marked by having no decoder, and the queries then
 * answer false or zero.
 */
#include "runtime/video.h"

#include "runtime/clock.h"
#include "runtime/engine.h"
#include "runtime/log.h"

namespace rt {

void VideoPlayer::Prepare() {
  std::filesystem::path p;
  if (!Engine::Current().assets().Resolve(address, p) || !Files::FileExists(p)) {
    Debug("동영상 파일을 찾을 수 없습니다: " + address);
    decoder_.reset();
    return;
  }
  decoder_ = Engine::Current().platform().CreateVideoDecoder();
  decoder_->Open(p.string());
}

bool VideoPlayer::isPrepared() const { return decoder_ && decoder_->Prepared(); }

void VideoPlayer::Play() {
  // With no decoder, each Play looks the file up again.
  if (!decoder_) Prepare();
  if (!decoder_) return;
  playRequested_ = true;
  if (decoder_->Prepared()) decoder_->Play();
}

void VideoPlayer::Stop() {
  playRequested_ = false;
  if (decoder_) decoder_->Stop();
}

bool VideoPlayer::isPlaying() const { return decoder_ && decoder_->Playing(); }
double VideoPlayer::length() const { return decoder_ ? decoder_->Length() : 0; }
double VideoPlayer::playTime() const { return decoder_ ? decoder_->Time() : 0; }

void VideoPlayer::Update() {
  if (!decoder_) return;
  if (decoder_->Failed()) {
    Debug("동영상을 재생할 수 없습니다: " + address);
    decoder_.reset();
    playRequested_ = false;
    return;
  }
  // The zero time limits this to a clip that has not begun, so one stopped further on is not
  // restarted.
  if (playRequested_ && decoder_->Prepared() && !decoder_->Playing() && decoder_->Time() == 0) decoder_->Play();
  decoder_->Advance(DeltaTime());
  if (auto* img = target.get())
    if (auto f = decoder_->Frame()) img->picture = f;
}

}  // namespace rt
