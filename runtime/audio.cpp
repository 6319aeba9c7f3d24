/*
 * Clip, loop and volume live on the component, and a platform channel is opened from them on first
 * need, such as the first Play with a clip. Until then setters only store, and pausing or stopping
 * does nothing.
 */
#include "runtime/audio.h"

#include "runtime/engine.h"

namespace rt {

// The channel is not copied, so a clone starts silent and opens its own.
AudioSource::AudioSource(const AudioSource& o) : Component(o), clip_(o.clip_), loop_(o.loop_), volume_(o.volume_) {}
AudioSource::~AudioSource() = default;

std::unique_ptr<Component> AudioSource::Clone() const { return std::make_unique<AudioSource>(*this); }

AudioChannel& AudioSource::channel() {
  if (!channel_) {
    channel_ = Engine::Current().platform().CreateAudioChannel();
    channel_->SetLoop(loop_);
    channel_->SetVolume(volume_);
    if (clip_) channel_->SetClip(clip_);
  }
  return *channel_;
}

void AudioSource::SetClip(AudioClip c) {
  clip_ = std::move(c);
  // Setting even the same clip again stops playback until the next Play.
  if (channel_) {
    channel_->Stop();
    if (clip_) channel_->SetClip(clip_);
  }
}

void AudioSource::Play() {
  if (!clip_) return;
  channel().Play();
}
void AudioSource::Pause() {
  if (channel_) channel_->Pause();
}
void AudioSource::UnPause() {
  if (channel_) channel_->Resume();
}
void AudioSource::Stop() {
  if (channel_) channel_->Stop();
}
bool AudioSource::isPlaying() const { return channel_ && channel_->IsPlaying(); }
double AudioSource::playTime() const { return channel_ ? channel_->Time() : 0; }

void AudioSource::SetLoop(bool l) {
  loop_ = l;
  if (channel_) channel_->SetLoop(l);
}

void AudioSource::SetVolume(float v) {
  // Stored clamped, so 1.5 becomes 1 for a channel opened later too.
  volume_ = Clamp01(v);
  if (channel_) channel_->SetVolume(volume_);
}

}  // namespace rt
