// The placeholder sounds, synthesised here and handed to ffmpeg only for encoding: music as a
// short loop of chords, bass, arpeggio and tune that differs in key, tempo, mode and timbre
// per file; effects as short chimes, sweeps, knocks and noises; voice lines as babbling
// syllables at each heroine's pitch.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace asset_gen {

struct Pcm {
  int rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  double seconds() const { return double(samples.size()) / rate; }
};

// By the address's folder: "Bgm" music, "Effect" effects, "Voice" voice lines, else a tone.
Pcm SynthesizeFor(const std::string& address);

// A loop whose last notes ring on into its start, so it repeats without a seam. With
// `seconds` above 0 the tempo is chosen so that four bars last exactly that long.
Pcm SynthesizeMusic(const std::string& name, double seconds = 0);
Pcm SynthesizeEffect(const std::string& name);
// `who` is the heroine's folder ("JiyooVoice") or empty to go by the letters of the name.
Pcm SynthesizeVoice(const std::string& name, const std::string& who);

// Raw little-endian 32-bit float samples, as ffmpeg's "f32le" input reads them.
bool WriteRawFloat(const Pcm& pcm, const std::filesystem::path& path);
// A 16-bit PCM WAV file, for addresses that ask for WAV.
bool WriteWav(const Pcm& pcm, const std::filesystem::path& path);

}  // namespace asset_gen
