/*
 * Plays clips through SDL_mixer. A shared Mixer opens the device, hands out channel numbers and
 * turns files into either decoded chunks or music streams. Each SdlAudioChannel plays a chunk on
 * its own number, or takes over the single music stream, whose current owner the Mixer records.
 * Without a device the channel number is -1 and files are only measured; playback then runs on the
 * clock alone, so clips still start, pause and end on time.
 */
#include "runtime/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/headless/headless_platform.h"
#include "runtime/log.h"

namespace rt::sdl {

namespace {
constexpr int kFirstChannels = 16;
}

MixerSound::~MixerSound() {
  if (chunk) Mix_FreeChunk(chunk);
  if (music) Mix_FreeMusic(music);
}

// No failure here is fatal: open_ stays false and the mixer works silently. subsystem_ is tracked
// apart from open_, so the destructor can shut SDL audio down even if the device never opened.
Mixer::Mixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug(std::string("오디오를 시작할 수 없어 소리 없이 진행합니다: ") + SDL_GetError());
    return;
  }
  subsystem_ = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug(std::string("오디오 장치가 없어 소리 없이 진행합니다: ") + Mix_GetError());
    return;
  }
  Uint16 format = 0;
  // The device may differ from what was asked for, and Decode computes clip lengths from the real
  // rate, channel count and sample size.
  if (Mix_QuerySpec(&freq_, &format, &channels_) == 0) {
    Mix_CloseAudio();
    return;
  }
  bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
  open_ = freq_ > 0 && channels_ > 0 && bytesPerSample_ > 0;
  if (!open_) {
    Mix_CloseAudio();
    return;
  }
  used_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), false);
  // The decoders of the formats we load start here, on the game thread, with the device open:
  // left to the first load, the sound lane would start them while the game thread plays.
  constexpr int kFormats = MIX_INIT_MP3 | MIX_INIT_OGG;
  if ((Mix_Init(kFormats) & kFormats) != kFormats)
    Debug(std::string("소리 형식 일부를 읽을 수 없음 (MP3, OGG): ") + Mix_GetError());
}

// Undone in reverse: playback stops before the device closes, and the decoders and SDL audio go
// last.
Mixer::~Mixer() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (subsystem_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// Gives out the lowest free channel number, or -1 when silent or when no more can be had.
int Mixer::Acquire() {
  if (!open_) return -1;
  auto it = std::find(used_.begin(), used_.end(), false);
  if (it == used_.end()) {
    // Doubles the pool, so when all 16 are taken it grows to 32 and number 16 is handed out. The
    // returned count is what was really allocated, and used_ must match it.
    const int more = Mix_AllocateChannels(static_cast<int>(used_.size()) * 2);
    used_.resize(static_cast<std::size_t>(more), false);
    it = std::find(used_.begin(), used_.end(), false);
    if (it == used_.end()) return -1;
  }
  *it = true;
  return static_cast<int>(it - used_.begin());
}

// Ignores -1, so a channel that never got a number can release it all the same. Halting first
// keeps the old sound from running on under the next holder.
void Mixer::Release(int channel) {
  if (!open_ || channel < 0 || channel >= static_cast<int>(used_.size())) return;
  Mix_HaltChannel(channel);
  used_[static_cast<std::size_t>(channel)] = false;
}

namespace {
SDL_RWops* OpenFile(const std::string& path, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) error = SDL_GetError();
  return rw;
}
}  // namespace

bool Mixer::DecodeSilently(const std::string& path, AudioClipData& out, std::string& error) {
  // Silent, but the clip still has its length, which the story waits on.
  return MeasureClip(path, out, error);
}

bool Mixer::Decode(const std::string& path, AudioClipData& out, std::string& error) const {
  if (!open_) return DecodeSilently(path, out, error);
  // SDL_mixer's loaders share state; whoever calls, one clip is decoded at a time.
  std::lock_guard lock(loadMu_);
  SDL_RWops* rw = OpenFile(path, error);
  if (!rw) return false;
  // The 1 makes SDL_mixer close rw whether or not loading succeeds, so it must not be closed here.
  Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
  if (!c) {
    error = Mix_GetError();
    return false;
  }
  // The chunk is already in the device's format. At 44100 Hz, 2 channels and 2 bytes a sample, a
  // second takes 176400 bytes, so 352800 bytes last 2 seconds.
  out.length = static_cast<double>(c->alen) / (static_cast<double>(freq_) * channels_ * bytesPerSample_);
  auto sound = std::make_shared<MixerSound>();
  sound->chunk = c;
  sound->mixer = shared_from_this();
  out.samples = std::move(sound);
  return true;
}

// Opens a file to be decoded as it plays, unlike Decode, which unpacks the whole clip up front.
bool Mixer::OpenStream(const std::string& path, AudioClipData& out, std::string& error) const {
  if (!open_) return DecodeSilently(path, out, error);
  std::lock_guard lock(loadMu_);
  SDL_RWops* rw = OpenFile(path, error);
  if (!rw) return false;
  Mix_Music* m = Mix_LoadMUS_RW(rw, 1);
  if (!m) {
    error = Mix_GetError();
    return false;
  }
  auto sound = std::make_shared<MixerSound>();
  sound->music = m;
  sound->mixer = shared_from_this();
  // The decoder knows the length from the file's header or frames; a file that does not say is
  // measured as a silent mixer would.
  out.length = Mix_MusicDuration(m);
  if (out.length <= 0) {
    AudioClipData measured;
    std::string ignored;
    out.length = MeasureClip(path, measured, ignored) ? measured.length : 0;
  }
  out.samples = std::move(sound);
  return true;
}

SdlAudioChannel::SdlAudioChannel(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {
  channel_ = mixer_->Acquire();
  // A reused mixer channel keeps the volume its last holder set, so it is put back to full.
  SetVolume(1);
}

SdlAudioChannel::~SdlAudioChannel() {
  // Must come before this object goes, or the mixer would keep a pointer to it as music owner.
  HaltMusic();
  mixer_->Release(channel_);
}

// Null for a streamed or silent clip, or without a channel number. When music() is null too, the
// clock decides what is sounding.
Mix_Chunk* SdlAudioChannel::chunk() const {
  return clip_ && channel_ >= 0 && clip_->samples ? static_cast<MixerSound*>(clip_->samples.get())->chunk : nullptr;
}

Mix_Music* SdlAudioChannel::music() const {
  return clip_ && channel_ >= 0 && clip_->samples ? static_cast<MixerSound*>(clip_->samples.get())->music : nullptr;
}

void SdlAudioChannel::HaltMusic() {
  // The music stream is shared, so only its owner may halt it; otherwise one channel would silence
  // another's music.
  if (!OwnsMusic()) return;
  Mix_HaltMusic();
  mixer_->SetMusicOwner(nullptr);
}

void SdlAudioChannel::SetClip(const AudioClip& clip) {
  // Stopped while clip_ still holds the old sound, since replacing it may drop the last reference
  // to samples in use.
  Stop();
  clip_ = clip;
}

void SdlAudioChannel::Play() {
  if (!clip_) return;
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  HaltMusic();
  if (Mix_Chunk* c = chunk()) {
    // The last argument counts repeats here, so 0 plays once; Mix_PlayMusic below counts plays, so
    // there once is 1.
    if (Mix_PlayChannel(channel_, c, loop_ ? -1 : 0) < 0) Debug("오디오 클립을 재생할 수 없습니다: " + clip_->address);
  } else if (Mix_Music* m = music()) {
    // Taking ownership makes the previous owner's Sounding() false. The music volume is global and
    // SetVolume leaves it alone for channels that do not own it, so this channel's own level is
    // applied now.
    mixer_->SetMusicOwner(this);
    Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(m, loop_ ? -1 : 1) < 0) Debug("오디오 클립을 재생할 수 없습니다: " + clip_->address);
  }
  started_ = true;
  paused_ = false;
  start_ = Clock::now();
  pausedTotal_ = 0;
}

void SdlAudioChannel::Pause() {
  if (!started_ || paused_ || !Sounding()) return;
  if (chunk()) Mix_Pause(channel_);
  else if (music() && OwnsMusic()) Mix_PauseMusic();
  paused_ = true;
  pausedAt_ = Clock::now();
}

void SdlAudioChannel::Resume() {
  if (!paused_) return;
  if (chunk()) Mix_Resume(channel_);
  else if (music() && OwnsMusic()) Mix_ResumeMusic();
  pausedTotal_ += std::chrono::duration<double>(Clock::now() - pausedAt_).count();
  paused_ = false;
}

void SdlAudioChannel::Stop() {
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  HaltMusic();
  started_ = paused_ = false;
}

void SdlAudioChannel::SetVolume(float linear01) {
  volume_ = std::clamp(linear01, 0.0f, 1.0f);
  if (channel_ >= 0) Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  if (OwnsMusic()) Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

// Time since Play less all pauses: started at 0, paused at 3 and resumed at 5, it gives 4 at
// second 6. While paused it stands still at pausedAt_.
double SdlAudioChannel::Elapsed() const {
  const auto until = paused_ ? pausedAt_ : Clock::now();
  return std::chrono::duration<double>(until - start_).count() - pausedTotal_;
}

// A paused sound still counts, as SDL_mixer reports paused channels and music as playing;
// IsPlaying adds the pause test. A silent looping clip sounds until it is stopped.
bool SdlAudioChannel::Sounding() const {
  if (!started_ || !clip_) return false;
  if (chunk()) return Mix_Playing(channel_) != 0;
  // Music whose stream another channel took has stopped sounding here.
  if (music()) return OwnsMusic() && Mix_PlayingMusic() != 0;
  return loop_ || Elapsed() < clip_->length;
}

bool SdlAudioChannel::IsPlaying() const { return !paused_ && Sounding(); }

// Taken from the clock, not the mixer. For a clip of 4 seconds, 9 elapsed gives 1 when looping,
// while a single play is capped at 4.
double SdlAudioChannel::Time() const {
  if (!Sounding()) return 0;
  const double e = std::max(0.0, Elapsed());
  const double len = clip_->length;
  if (len <= 0) return 0;
  return loop_ ? std::fmod(e, len) : std::min(e, len);
}

}  // namespace rt::sdl
