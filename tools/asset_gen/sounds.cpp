/*
 * Synthesizes placeholder music, sound effects and voice lines as mono float samples and writes
 * them out raw or as 16-bit WAV. SynthesizeFor chooses a synthesizer from the address. Each one
 * sizes the sample buffer first, because the note and noise helpers add into it and take their
 * limits from its size, and scales the mix to a fixed peak last. Tempo, key, tune and pitch derive
 * from the sound's name through its hash and generators seeded with it, so renaming a sound
 * changes how it sounds.
 */
#include "tools/asset_gen/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tools/asset_gen/canvas.h"

namespace asset_gen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The match is case-sensitive: "Hannah" and "hannah" are different words here.
bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Twelve semitones double the frequency: 12 gives 880 Hz, -24 gives 110 Hz.
float NoteFreq(float semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// AddNote looks at the timbre twice, once for the loudness curve and once for the waveform.
// Strings and Pad use the default curve; a new value without a waveform case would be silent.
enum class Timbre { Piano, Pluck, Strings, Bell, Pad, Bass };

// One note added into `buf`; with `wrap` the tail past the end continues at the start.
void AddNote(std::vector<float>& buf, int rate, double start, double dur, float freq, float amp, Timbre t, bool wrap) {
  // The buffer must already have its final size, since that is both the limit of the note and the
  // length of the loop. `start` must not be negative.
  const int n = int(buf.size());
  const int s0 = int(start * rate);
  // Time added after `dur` for the sound to die away. Pluck and Bell decay on their own, so for
  // them it only moves the point where the note is cut off.
  const float release = t == Timbre::Strings || t == Timbre::Pad ? 0.25f : 0.08f;
  const int len = int((dur + release) * rate);
  for (int i = 0; i < len; ++i) {
    const float time = float(i) / rate;
    float env;
    switch (t) {
      case Timbre::Pluck: env = std::exp(-time * 9.0f); break;
      case Timbre::Bell: env = std::exp(-time * 3.0f); break;
      case Timbre::Piano: env = std::exp(-time * 3.5f) * (time < dur ? 1.0f : std::max(0.0f, 1 - (time - float(dur)) / release)); break;
      case Timbre::Bass: env = std::exp(-time * 2.5f) * (time < dur ? 1.0f : std::max(0.0f, 1 - (time - float(dur)) / release)); break;
      default: {
        // Short notes get a shorter swell so that they still reach full level: 0.25 s gives 0.075
        // s, and from 0.4 s on it stays at 0.12 s.
        const float attack = std::min(0.12f, float(dur) * 0.3f);
        env = time < attack ? time / attack : (time < dur ? 1.0f : std::max(0.0f, 1 - (time - float(dur)) / release));
      }
    }
    if (time < 0.004f) env *= time / 0.004f;  // no click at the attack
    const float ph = kTwoPi * freq * time;
    float v = 0;
    switch (t) {
      case Timbre::Piano: v = std::sin(ph) + 0.45f * std::sin(2 * ph) * std::exp(-time * 4) + 0.2f * std::sin(3 * ph) * std::exp(-time * 6); break;
      case Timbre::Pluck: v = std::sin(ph) + 0.3f * std::sin(4 * ph) * std::exp(-time * 20); break;
      // The upper partials are no whole multiples of the base frequency, which gives the metallic
      // ring.
      case Timbre::Bell: v = std::sin(ph) + 0.5f * std::sin(2.76f * ph) + 0.25f * std::sin(5.4f * ph) * std::exp(-time * 4); break;
      case Timbre::Strings: {
        const float vib = 1 + 0.004f * std::sin(kTwoPi * 5.5f * time);
        v = 0;
        // Six harmonics, each weaker in proportion to its number, approach a sawtooth, the usual
        // basis of a bowed sound.
        for (int h = 1; h <= 6; ++h) v += std::sin(ph * vib * h) / h;
        v *= 0.6f;
        break;
      }
      case Timbre::Pad: v = std::sin(ph) + 0.3f * std::sin(2.003f * ph); break;
      case Timbre::Bass: v = std::sin(ph) + 0.35f * std::sin(2 * ph); break;
    }
    int idx = s0 + i;
    if (idx >= n) {
      if (!wrap) break;
      idx %= n;
    }
    buf[idx] += amp * env * v;
  }
}

// `decay` is a rate per second: at 60, a burst of 0.05 s has fallen to about 5 percent by its end.
// The generator is shared by reference, so successive bursts differ.
void AddNoise(std::vector<float>& buf, int rate, double start, double dur, float amp, float decay, float brightness, Rng& rng, bool wrap) {
  const int n = int(buf.size()), s0 = int(start * rate), len = int(dur * rate);
  float lp = 0;
  for (int i = 0; i < len; ++i) {
    const float white = rng.Uniform(-1, 1);
    lp += brightness * (white - lp);  // a one-pole low-pass: lower brightness, darker noise
    int idx = s0 + i;
    if (idx >= n) {
      if (!wrap) break;
      idx %= n;
    }
    buf[idx] += amp * lp * std::exp(-float(i) / rate * decay);
  }
}

// Scales the loudest sample to `peak`, whatever the number of notes added. A silent buffer is left
// alone, which avoids a division by zero.
void Normalize(Pcm& p, float peak) {
  float m = 0;
  for (float v : p.samples) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : p.samples) v *= peak / m;
}

// `in` and `out` are seconds. The checks against n keep a fade longer than the clip within the
// buffer, and a fade of zero length never enters its loop, so nothing is divided by zero.
void FadeEdges(Pcm& p, double in, double out) {
  const int n = int(p.samples.size()), a = int(in * p.rate), b = int(out * p.rate);
  for (int i = 0; i < a && i < n; ++i) p.samples[i] *= float(i) / a;
  for (int i = 0; i < b && i < n; ++i) p.samples[n - 1 - i] *= float(i) / b;
}

}  // namespace

// Words in the name set mood, tempo and lead, and its hash varies what they leave open. The tests
// run in order and a later match overwrites an earlier one, so their order matters. A positive
// `seconds` replaces the tempo so that the piece lasts that long.
Pcm SynthesizeMusic(const std::string& name, double seconds) {
  Rng rng("bgm:" + name);
  const std::uint64_t h = HashName(name);
  bool minor = Has(name, "sad") || Has(name, "Hannah_bgm_2") || (Has(name, "sound_bgm") && h % 3 == 0);
  float bpm = 96 + float(h % 32);
  Timbre lead = Timbre::Piano;
  bool bells = false, drums = true;
  if (Has(name, "sad")) {
    bpm = 70 + float(h % 10);
    drums = false;
  }
  if (Has(name, "christmas")) {
    bells = true;
    bpm = 116;
    minor = false;
  }
  if (Has(name, "ending")) {
    lead = Timbre::Strings;
    bpm = 78;
    drums = false;
  }
  if (Has(name, "Title")) {
    bpm = 104;
    minor = false;
  }
  if (Has(name, "Hannah")) lead = Timbre::Strings;
  if (Has(name, "ruli")) {
    lead = Timbre::Pluck;
    bpm = 124 + float(h % 8);
  }
  // This overrides any lead chosen above. It uses the same h % 3 as the minor test, so the names
  // that test turns minor are led by the piano.
  if (Has(name, "sound_bgm")) lead = std::array<Timbre, 3>{Timbre::Piano, Timbre::Pluck, Timbre::Strings}[h % 3];

  const int beats = bpm < 90 ? 8 : 16;
  // The number of beats is already fixed, so the tempo stretches to fit: 16 beats in 2.5 s make
  // 384 beats a minute.
  if (seconds > 0) bpm = float(beats * 60.0 / seconds);
  // Both beat counts divide evenly by 4, so the four chords fill the piece exactly.
  const double beat = 60.0 / bpm, length = beats * beat, chordLen = beats / 4 * beat;
  Pcm p;
  p.samples.assign(std::size_t(length * p.rate), 0.0f);

  static const int major[] = {0, 2, 4, 5, 7, 9, 11}, minorScale[] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minorScale : major;
  // Scale steps counted from 0, one chord each: {0, 4, 5, 3} is the familiar I-V-vi-IV in major.
  static const int progressions[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {3, 4, 2, 5}, {0, 3, 4, 4}};
  const int* prog = progressions[(h >> 8) % 4];
  const float root = float(int(h >> 16) % 12) - 12;  // semitones from A4: the key
  // Turns a scale step of any size into semitones, moving an octave for every seven steps, also
  // below zero. In major, 9 gives 4 + 12 = 16, and -1 gives 11 - 12 = -1.
  auto degree = [&](int d) { return scale[((d % 7) + 7) % 7] + 12 * (d >= 0 ? d / 7 : (d - 6) / 7); };

  for (int ch = 0; ch < 4; ++ch) {
    const double t0 = ch * chordLen;
    const int d = prog[ch];
    // Every other scale step makes a triad. For d = 4 in major that is 7, 11 and 14 semitones.
    const int tones[3] = {degree(d), degree(d + 2), degree(d + 4)};
    for (int k = 0; k < 3; ++k) AddNote(p.samples, p.rate, t0, chordLen * 0.92, NoteFreq(root + tones[k]), 0.06f, Timbre::Pad, true);
    // The small margin keeps rounding in the repeated sum from adding one more beat at the end of
    // the chord.
    for (double b = 0; b < chordLen - 1e-6; b += beat)
      AddNote(p.samples, p.rate, t0 + b, beat * 0.85, NoteFreq(root - 24 + tones[0]), 0.22f, Timbre::Bass, true);
    int step = 0;
    for (double e = 0; e < chordLen - 1e-6; e += beat / 2, ++step)
      AddNote(p.samples, p.rate, t0 + e, beat * 0.45, NoteFreq(root + 12 + tones[step % 3]), 0.07f, Timbre::Pluck, true);
  }
  // The tune: one note a beat, mostly steps, home to the key note at the end.
  int pos = 7 + rng.Int(0, 4);
  // The last beat is tested first, so the final note is never a rest and lands on step 7, the key
  // note an octave up. About one of the other beats in six is a rest, which leaves `pos` where it
  // was. Otherwise the tune moves by up to two steps within 3 to 12.
  for (int b = 0; b < beats; ++b) {
    if (b == beats - 1) pos = 7;
    else if (rng.Int(0, 5) == 0) continue;
    else pos = std::clamp(pos + rng.Int(-2, 2), 3, 12);
    const float f = NoteFreq(root + degree(pos));
    AddNote(p.samples, p.rate, b * beat, beat * 0.9, f, 0.16f, lead, true);
    if (bells) AddNote(p.samples, p.rate, b * beat, beat, f * 2, 0.07f, Timbre::Bell, true);
  }
  if (drums) {
    Rng noise("drums:" + name);
    for (int b = 0; b < beats; ++b) {
      if (b % 2 == 0) {
        // A kick: a low sine falling in pitch.
        const int s0 = int(b * beat * p.rate);
        for (int i = 0; i < int(0.18 * p.rate); ++i) {
          const float t = float(i) / p.rate;
          // The modulo carries a kick near the end over to the start, as the wrapping notes do.
          p.samples[(s0 + i) % p.samples.size()] += 0.3f * std::exp(-t * 18) * std::sin(kTwoPi * (55 + 80 * std::exp(-t * 30)) * t);
        }
      }
      for (int half = 0; half < 2; ++half) AddNoise(p.samples, p.rate, (b + half * 0.5) * beat, 0.05, bells ? 0.12f : 0.06f, 60, 0.9f, noise, true);
    }
  }
  // The edges are not faded here: the tails already continue at the start, and a fade would open a
  // gap in the loop.
  Normalize(p, 0.8f);
  return p;
}

// The number after the last underscore picks the sound. 25 gives kind 24 % 11 = 2 and variant 24 /
// 11 = 2, so pitches rise by a factor of 1.38. A suffix that is no number counts as 1, and a name
// without an underscore takes a number from 1 to 66 from its hash.
Pcm SynthesizeEffect(const std::string& name) {
  const auto us = name.find_last_of('_');
  const int k = us == std::string::npos ? int(HashName(name) % 66) + 1 : std::max(1, std::atoi(name.c_str() + us + 1));
  const int kind = (k - 1) % 11, variant = (k - 1) / 11;
  const float up = 1.0f + 0.19f * variant;  // each round of the eleven kinds sits higher
  Rng rng("effect:" + name);
  Pcm p;
  // Every case calls this before adding sound, as the helpers cannot write into an empty buffer.
  auto sized = [&](double s) { p.samples.assign(std::size_t(s * p.rate), 0.0f); };
  switch (kind) {
    case 0:
    // Two overlapping bell notes, about 659 and 880 Hz before the variant: rising for kind 0,
    // falling for kind 1.
    case 1: {
      sized(0.75);
      const float a = NoteFreq(7) * up, b = NoteFreq(12) * up;
      AddNote(p.samples, p.rate, 0, 0.2, kind == 0 ? a : b, 0.5f, Timbre::Bell, false);
      AddNote(p.samples, p.rate, 0.16, 0.4, kind == 0 ? b : a, 0.5f, Timbre::Bell, false);
      break;
    }
    case 2:
      sized(0.3);
      for (int i = 0; i < 2; ++i) AddNote(p.samples, p.rate, i * 0.13, 0.08, 880 * up * (i ? 1.5f : 1), 0.5f, Timbre::Pluck, false);
      break;
    case 3:
    case 4: {
      sized(0.5);
      float phase = 0;
      for (std::size_t i = 0; i < p.samples.size(); ++i) {
        const float t = float(i) / p.rate / 0.5f;
        const float f = (kind == 3 ? 300 + 1200 * t : 1500 - 1300 * t) * up;
        // The phase is summed sample by sample because the frequency keeps changing; this keeps
        // the wave continuous through the sweep, from 300 up to 1500 Hz or from 1500 down to 200.
        phase += kTwoPi * f / p.rate;
        p.samples[i] = std::sin(phase) * std::sin(3.14159f * t);
      }
      break;
    }
    case 5: {
      sized(0.7);
      float lp = 0;
      for (std::size_t i = 0; i < p.samples.size(); ++i) {
        const float t = float(i) / p.samples.size();
        // The filter opens as t grows, so the noise brightens while the half sine swells and fades
        // it: a whoosh.
        lp += (0.02f + 0.3f * t * up / 2) * (rng.Uniform(-1, 1) - lp);
        p.samples[i] = lp * std::sin(3.14159f * t) * 3;
      }
      break;
    }
    case 6:
      sized(0.55);
      for (int i = 0; i < 2; ++i) {
        AddNote(p.samples, p.rate, i * 0.22, 0.05, 110 * up, 0.8f, Timbre::Pluck, false);
        AddNoise(p.samples, p.rate, i * 0.22, 0.04, 0.5f, 80, 0.5f, rng, false);
      }
      break;
    case 7:
      sized(0.4);
      AddNoise(p.samples, p.rate, 0, 0.35, 1.0f, 14, 0.08f * up, rng, false);
      AddNote(p.samples, p.rate, 0, 0.1, 70 * up, 0.6f, Timbre::Bass, false);
      break;
    case 8:
      sized(1.2);
      AddNote(p.samples, p.rate, 0, 1.0, NoteFreq(3) * up, 0.6f, Timbre::Bell, false);
      break;
    case 9:
      sized(0.5);
      for (std::size_t i = 0; i < p.samples.size(); ++i) {
        const float t = float(i) / p.rate;
        const float sq = std::sin(kTwoPi * 150 * up * t) > 0 ? 1.0f : -1.0f;
        // The slow sine moves the square wave's level between 0.2 and 1 times its base twelve
        // times a second, which makes the buzz rattle.
        p.samples[i] = 0.4f * sq * (0.6f + 0.4f * std::sin(kTwoPi * 12 * t));
      }
      break;
    default: {
      sized(0.45);
      for (int i = 0; i < 3; ++i) {
        const int s0 = int(i * 0.13 * p.rate);
        // These writes have no bounds check. The last chirp ends at 0.26 + 0.09 = 0.35 s, inside
        // the 0.45 s buffer; keep that when changing the count or the spacing.
        for (int j = 0; j < int(0.09 * p.rate); ++j) {
          const float t = float(j) / p.rate;
          p.samples[s0 + j] += 0.6f * std::exp(-t * 30) * std::sin(kTwoPi * (400 + i * 150 + 3000 * t) * up * t);
        }
      }
    }
  }
  // Waves such as the buzz start at full level and would click without this. The fade comes before
  // Normalize so that the peak is measured on what remains.
  FadeEdges(p, 0.002, 0.02);
  Normalize(p, 0.7f);
  return p;
}

// Babbles a line of random vowels: a sum of harmonics is shaped by the resonances of each vowel.
// `who` sets the base pitch, and letters in the name are consulted only when it is empty. The
// first speaker matched wins; without a match the pitch stays at 230 Hz.
Pcm SynthesizeVoice(const std::string& name, const std::string& who) {
  float base = 230;
  const bool jiyoo = Has(who, "Jiyoo") || (who.empty() && Has(name, "J"));
  const bool ruli = !jiyoo && (Has(who, "Ruli") || (who.empty() && Has(name, "L")));
  const bool hannah = !jiyoo && !ruli && (Has(who, "Hannah") || (who.empty() && Has(name, "H")));
  if (jiyoo) base = 255;
  if (ruli) base = 295;
  if (hannah) base = 212;
  Rng rng("voice:" + name);
  // Times are in seconds, and `vowel` is a row of the formant table, so it must stay within 0 to
  // 4.
  struct Syllable {
    double start, dur;
    int vowel;
    bool consonant;
  };
  std::vector<Syllable> syl;
  double t = 0.05;
  const int count = rng.Int(7, 12);
  for (int i = 0; i < count; ++i) {
    const double d = rng.Uniform(0.13f, 0.21f);
    syl.push_back({t, d, rng.Int(0, 4), rng.Int(0, 2) > 0});
    t += d + rng.Uniform(0.015f, 0.05f);
    if (i == count / 2) t += 0.16;  // a breath in the middle of the line
  }
  // Twelve long syllables can run past 3 s. Those that would end within 0.08 s of the clip's end
  // are then dropped whole instead of being cut off.
  const double total = std::clamp(t + 0.12, 1.6, 3.0);
  while (!syl.empty() && syl.back().start + syl.back().dur > total - 0.08) syl.pop_back();
  const bool question = HashName(name) % 2 == 1;

  static const float formants[5][2] = {{800, 1200}, {500, 1900}, {320, 2300}, {520, 900}, {340, 820}};  // a e i o u
  Pcm p;
  p.samples.assign(std::size_t(total * p.rate), 0.0f);
  for (std::size_t s = 0; s < syl.size(); ++s) {
    const Syllable& y = syl[s];
    const float f1 = formants[y.vowel][0] * 1.12f, f2 = formants[y.vowel][1] * 1.12f, f3 = 2900;
    // Runs from 0 on the first syllable to 1 on the last. The max avoids dividing by zero when
    // there is just one.
    const float along = float(s) / std::max<std::size_t>(1, syl.size() - 1);
    // The line sinks from 1.06 to 0.92 of the base pitch, with a random deviation per syllable. A
    // question lifts its last syllable by a fifth.
    float pitch = base * (1.06f - 0.14f * along) * rng.Uniform(0.94f, 1.08f);
    if (question && s + 1 == syl.size()) pitch *= 1.2f;
    const int s0 = int(y.start * p.rate), len = int(y.dur * p.rate);
    // One running phase per harmonic, indexed from 1 to 23. They persist between samples because
    // the pitch glides.
    std::vector<float> phase(24, 0.0f);
    for (int i = 0; i < len && s0 + i < int(p.samples.size()); ++i) {
      const float tt = float(i) / p.rate, frac = float(i) / len;
      // A rise of 20 ms and a fall of 50 ms separate the syllables and prevent clicks.
      const float env = std::min(1.0f, tt / 0.02f) * std::min(1.0f, (float(y.dur) - tt) / 0.05f);
      const float f0 = pitch * (1 + 0.05f * (0.5f - frac));
      float v = 0;
      for (int hm = 1; hm <= 23 && hm * f0 < 5000; ++hm) {
        const float fh = hm * f0;
        // A resonance curve that is 1 at its centre `f` and falls to one half at a distance of
        // `bw`.
        auto peak = [&](float f, float bw) { return 1.0f / (1 + ((fh - f) / bw) * ((fh - f) / bw)); };
        const float a = (peak(f1, 110) + 0.7f * peak(f2, 140) + 0.3f * peak(f3, 200)) / std::pow(float(hm), 0.6f);
        phase[hm] += kTwoPi * fh / p.rate;
        v += a * std::sin(phase[hm]);
      }
      p.samples[s0 + i] += 0.3f * env * v;
    }
    if (y.consonant) AddNoise(p.samples, p.rate, y.start, 0.03, 0.25f, 60, 0.6f, rng, false);
  }
  Normalize(p, 0.75f);
  return p;
}

// The folder is tested before the "_jingle_" word, so a jingle under "/Bgm/" would get full-length
// music. An address that fits no rule becomes an effect.
Pcm SynthesizeFor(const std::string& address) {
  const auto slash = address.rfind('/');
  std::string stem = slash == std::string::npos ? address : address.substr(slash + 1);
  if (const auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  if (Has(address, "/Bgm/")) return SynthesizeMusic(stem);
  if (Has(address, "/Effect/")) return SynthesizeEffect(stem);
  // The logo's jingles: a few bars of music, short enough to end before the caution card.
  if (Has(address, "_jingle_")) return SynthesizeMusic(stem, 2.5);
  if (Has(address, "/Voice/")) {
    const std::string folder = slash == std::string::npos ? "" : address.substr(0, slash);
    // The last folder names the speaker: ".../Voice/Ruli/x.ogg" gives "Ruli".
    return SynthesizeVoice(stem, folder.substr(folder.rfind('/') + 1));
  }
  return SynthesizeEffect(stem);
}

// There is no header, so a reader must know the sample rate and that the data is mono floats in
// this machine's byte order.
bool WriteRawFloat(const Pcm& pcm, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pcm.samples.data()), std::streamsize(pcm.samples.size() * sizeof(float)));
  return bool(out);
}

bool WriteWav(const Pcm& pcm, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Bytes are put out lowest first, as WAV requires, whatever the machine's own order.
  auto u32 = [&](std::uint32_t v) { out.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
  auto u16 = [&](std::uint16_t v) { out.put(char(v)).put(char(v >> 8)); };
  const std::uint32_t bytes = std::uint32_t(pcm.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 36 for the rest of the 44-byte header, plus the
  // samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block: its length 16, PCM, one channel, sample rate, bytes per second, bytes per
  // sample and bits per sample. The 2s and the 16 must change together with the sample type.
  u32(16), u16(1), u16(1), u32(std::uint32_t(pcm.rate)), u32(std::uint32_t(pcm.rate * 2)), u16(2), u16(16);
  out.write("data", 4);
  u32(bytes);
  // Clamping comes first so that a value beyond 1 stays at full level instead of wrapping to the
  // opposite sign. 0.8 becomes 26214.
  for (float v : pcm.samples) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
  return bool(out);
}

}  // namespace asset_gen
