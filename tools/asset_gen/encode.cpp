/*
 * Builds the argument lists with which ffmpeg turns raw sound and a still picture into finished
 * media, and paints the tall credits picture that the video scrolls. Nothing here starts ffmpeg:
 * callers get a list, or an empty one with the reason in error. The roll has to be drawn and
 * stored before the video is encoded, because its path and pixel height are inputs to the scroll
 * formula. Raw sound is read as mono 32-bit floats at 44100 Hz in both the audio and the video
 * lists, so whoever writes it must keep to that format.
 */
#include "tools/asset_gen/encode.h"

#include <sstream>

#include "tools/asset_gen/pictures.h"
#include "tools/asset_gen/tables.h"

namespace asset_gen {

namespace {

// Keeps ffmpeg from waiting on the terminal: it reads no standard input and overwrites an existing
// output without asking.
std::vector<std::string> CommonHead() { return {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"}; }

// Arguments gathered so far are dropped, so a caller can tell failure by the empty list.
std::vector<std::string> Refuse(std::string& error, const char* why) {
  error = why;
  return {};
}

// Always three decimals and no exponent, as in "378.000", so the number can be pasted into a
// filter expression.
std::string Fixed(double v) {
  std::ostringstream ss;
  ss.precision(3);
  ss << std::fixed << v;
  return ss.str();
}

}  // namespace

std::vector<std::string> AudioArgs(AssetKind kind, const std::filesystem::path& raw, const std::filesystem::path& partial,
                                   const std::string& title, const FfmpegRunner& ffmpeg, std::string& error) {
  std::vector<std::string> a = CommonHead();
  // Raw samples have no header, so format, rate and channels must be given, and ahead of -i to
  // apply to the input.
  for (const char* s : {"-f", "f32le", "-ar", "44100", "-ac", "1", "-i"}) a.push_back(s);
  a.push_back(raw.string());
  if (kind == AssetKind::Mp3) {
    // Encoders differ between ffmpeg builds, so the preferred one is tried first and a substitute
    // second.
    if (ffmpeg.HasEncoder("libmp3lame")) a.insert(a.end(), {"-c:a", "libmp3lame", "-b:a", "128k"});
    else if (ffmpeg.HasEncoder("libshine")) a.insert(a.end(), {"-c:a", "libshine", "-b:a", "128k"});
    else return Refuse(error, "this ffmpeg has no MP3 encoder (libmp3lame)");
    // Naming the container means ffmpeg need not guess it from the output's file name.
    a.insert(a.end(), {"-id3v2_version", "3", "-f", "mp3"});
  } else if (kind == AssetKind::Ogg) {
    if (ffmpeg.HasEncoder("libvorbis")) a.insert(a.end(), {"-c:a", "libvorbis", "-q:a", "4"});
    else if (ffmpeg.HasEncoder("libopus")) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "96k"});
    else return Refuse(error, "this ffmpeg has no Ogg encoder (libvorbis)");
    a.insert(a.end(), {"-f", "ogg"});
  } else {
    return Refuse(error, "not a sound kind ffmpeg is asked for");
  }
  a.insert(a.end(), {"-metadata", "title=" + title, partial.string()});
  return a;
}

// Works in two passes: the first adds up line heights to find the canvas size, the second paints
// with the same steps. Both must advance alike, or the closing thanks would drift from the text.
Canvas DrawCreditsRoll(Fonts& fonts, const std::string& stem) {
  struct Line {
    std::string text;
    int size;
    bool bold;
    Color color;
    float gapAfter;
  };
  const Color white{1, 1, 1, 1}, grey{0.72f, 0.74f, 0.82f, 1};
  std::vector<Line> lines = {{"엔딩 크레딧", 110, true, white, 40}, {stem, 30, false, grey, 200},
                             {"등장인물", 44, false, grey, 30},     {"최범", 70, true, Rgb(150, 180, 255), 110}};
  for (const Heroine& h : Heroines()) lines.push_back({h.fullName, 70, true, Hsl(h.hue, 0.7f, 0.72f), 110});
  // Widens the gap after the last heroine from 110 to 200, to set the cast apart from the staff.
  lines.back().gapAfter = 200;
  const std::pair<const char*, const char*> roles[] = {
      {"기획 · 시나리오", "스튜디오 기획팀"}, {"프로그래밍", "스튜디오 개발팀"},      {"그림", "임시 그림 생성기"},
      {"음악 · 효과음 · 목소리", "임시 사운드 생성기"}, {"글꼴", "나눔고딕"},
  };
  for (const auto& [role, who] : roles) {
    lines.push_back({role, 44, false, grey, 24});
    lines.push_back({who, 66, true, white, 150});
  }
  Canvas measure(1, 1);
  float height = kScreenH * 0.5f;
  for (const Line& l : lines) height += float(measure.LineHeight(fonts, l.size, l.bold)) + l.gapAfter;
  // The roll ends on one full screen with the thanks in its middle, where it comes to rest.
  const float thanksTop = height + kScreenH * 0.5f - 60;
  // The last screen starts at height, so the thanks begin 480 pixels down it on a screen of 1080.
  const int total = int(height + kScreenH);
  Canvas c(kScreenW, total);
  float y = kScreenH * 0.5f;
  for (const Line& l : lines) {
    TextStyle ts{l.size, l.bold, l.color, {0, 0, 0, 0}, 0};
    c.Text(fonts, l.text, kScreenW / 2.0f, y, ts, kScreenW - 200);
    y += float(c.LineHeight(fonts, l.size, l.bold)) + l.gapAfter;
  }
  TextStyle thanks{84, true, white, {0, 0, 0, 0}, 0};
  c.Text(fonts, "플레이해 주셔서 감사합니다", kScreenW / 2.0f, thanksTop, thanks);
  // Takes one colour from each of the first three heroines, so the table must hold at least three.
  for (int i = 0; i < 3; ++i) c.Heart(kScreenW / 2.0f - 80 + i * 80, thanksTop + 170, 40, Hsl(Heroines()[i].hue, 0.7f, 0.65f));
  return c;
}

// Input order matters: background 0, roll 1 and music 2 are the numbers used by the filter and the
// maps below.
std::vector<std::string> VideoArgs(AssetKind kind, const std::filesystem::path& roll, int rollHeight,
                                   const std::filesystem::path& music, const std::filesystem::path& partial,
                                   const std::string& title, const FfmpegRunner& ffmpeg, std::string& error) {
  const std::string seconds = Fixed(kCreditsSeconds);
  std::vector<std::string> a = CommonHead();
  a.insert(a.end(), {"-f", "lavfi", "-i", "color=c=0x0b0b14:s=1920x1080:r=24:d=" + seconds});
  // One still picture: the overlay keeps showing its last frame, so it is decoded only once.
  a.insert(a.end(), {"-i", roll.string()});
  a.insert(a.end(), {"-f", "f32le", "-ar", "44100", "-ac", "1", "-i", music.string()});
  // The roll starts with its title a third of the way down and comes to rest, bottom on the
  // screen's bottom, a second and a half before the end.
  const double travel = double(rollHeight - kScreenH) + kScreenH * 0.35;
  // min holds the roll still once the time is up. The comma is escaped because a bare one would
  // end the filter.
  const std::string y = Fixed(kScreenH * 0.35) + "-" + Fixed(travel) + "*min(t/" + Fixed(kCreditsSeconds - 1.5) + "\\,1)";
  // The position depends on t, so it is evaluated for each frame. The -t cuts the output to the
  // credits' length even if the music is longer.
  a.insert(a.end(), {"-filter_complex", "[0:v][1:v]overlay=x=0:y=" + y + ":eval=frame,format=yuv420p[v]", "-map", "[v]",
                     "-map", "2:a", "-t", seconds});
  if (kind == AssetKind::Mp4) {
    if (ffmpeg.HasEncoder("libx264")) a.insert(a.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "24"});
    else if (ffmpeg.HasEncoder("mpeg4")) a.insert(a.end(), {"-c:v", "mpeg4", "-q:v", "5"});
    else return Refuse(error, "this ffmpeg has no H.264 or MPEG-4 encoder");
    // faststart moves the index to the front of the file, so playback can begin before the whole
    // file is read.
    a.insert(a.end(), {"-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", "-f", "mp4"});
  } else if (kind == AssetKind::Webm) {
    if (ffmpeg.HasEncoder("libvpx-vp9")) a.insert(a.end(), {"-c:v", "libvpx-vp9", "-b:v", "1M", "-deadline", "realtime", "-cpu-used", "8"});
    else if (ffmpeg.HasEncoder("libvpx")) a.insert(a.end(), {"-c:v", "libvpx", "-b:v", "1M"});
    else return Refuse(error, "this ffmpeg has no VP9 or VP8 encoder");
    a.insert(a.end(), {"-c:a", ffmpeg.HasEncoder("libopus") ? "libopus" : "libvorbis", "-f", "webm"});
  } else {
    return Refuse(error, "not a video kind");
  }
  // The output path comes last, since ffmpeg applies options to the file that follows them.
  a.insert(a.end(), {"-metadata", "title=" + title, partial.string()});
  return a;
}

}  // namespace asset_gen
