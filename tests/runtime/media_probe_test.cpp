// The headless player's media lengths come from our own header readers; they must be the very
// figures FFmpeg gives, or a headless run would time its waits differently from before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "runtime/headless/headless_platform.h"

namespace fs = std::filesystem;

namespace {

double FfmpegSeconds(const std::string& path) {
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) != 0) return -1;
  double seconds = -1;
  if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
    seconds = static_cast<double>(ctx->duration) / AV_TIME_BASE;
  avformat_close_input(&ctx);
  return seconds;
}

std::vector<char> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("media-probe-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

TEST(MediaProbe, GivesFfmpegsLengthForEveryClipOfTheDemo) {
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(GAME_CONTENT_DIR)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".mp3" && ext != ".mp4" && ext != ".ogg" && ext != ".webm") continue;
    const std::string p = e.path().string();
    EXPECT_EQ(rt::ProbeMediaDuration(p), FfmpegSeconds(p)) << p;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the demo content has no clips to compare";
}

// Shapes our readers take apart, and shapes they leave to FFmpeg: either way the figure is FFmpeg's.
TEST(MediaProbe, AgreesWithFfmpegOnTaggedTruncatedAndForeignFiles) {
  fs::path mp3, mp4;
  for (const auto& e : fs::recursive_directory_iterator(GAME_CONTENT_DIR)) {
    if (mp3.empty() && e.path().extension() == ".mp3") mp3 = e.path();
    if (mp4.empty() && e.path().extension() == ".mp4") mp4 = e.path();
  }
  ASSERT_FALSE(mp3.empty());
  const std::vector<char> clip = Slurp(mp3);

  // An ID3v2 tag of 300 bytes in front of the first frame.
  std::vector<char> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 44};
  tagged.resize(10 + 300, 0);
  tagged.insert(tagged.end(), clip.begin(), clip.end());
  // The first frame's tag overwritten: no frame count, so the length is estimated from the size.
  std::vector<char> untagged = clip;
  for (std::size_t i = 0; i + 4 <= untagged.size() && i < 64; ++i)
    if (std::string(&untagged[i], 4) == "Info" || std::string(&untagged[i], 4) == "Xing") untagged[i] = 'Q';
  const std::vector<std::pair<std::string, std::vector<char>>> cases = {
      {"tagged.mp3", tagged},
      {"untagged.mp3", untagged},
      {"half.mp3", std::vector<char>(clip.begin(), clip.begin() + static_cast<std::ptrdiff_t>(clip.size() / 2))},
      {"empty.mp3", {}},
      {"text.mp3", {'h', 'e', 'l', 'l', 'o', '\n'}},
  };
  for (const auto& [name, bytes] : cases) {
    const fs::path p = Scratch(name);
    Spit(p, bytes);
    EXPECT_EQ(rt::ProbeMediaDuration(p.string()), FfmpegSeconds(p.string())) << name;
  }
  if (!mp4.empty()) {
    std::vector<char> cut = Slurp(mp4);
    cut.resize(cut.size() / 3);
    const fs::path p = Scratch("cut.mp4");
    Spit(p, cut);
    EXPECT_EQ(rt::ProbeMediaDuration(p.string()), FfmpegSeconds(p.string())) << "cut.mp4";
  }
  EXPECT_LT(rt::ProbeMediaDuration(Scratch("none.mp3").string()), 0);
  fs::remove_all(Scratch("x").parent_path());
}

}  // namespace
