// The generated demo content: every address the game loads is there and loads through the
// game's own loader at the size the stage uses; the label manifest matches the album's and the
// letter animation's naming rules; and the generator, run on lists of our own, refuses any
// address that would write outside its folder, keeps what it already made and never
// overwrites authored content.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/headless/headless_platform.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// Tests the demo content from two sides. One group inspects the content folder the build filled:
// it asks the generator for its address list, reads the list files again on its own, and checks
// headers, picture sizes, durations and labels.json. The other group runs the generator as a child
// process on a small list in a temporary folder and judges it by exit status, combined output and
// the files it leaves. The first group needs the content to be generated beforehand, because it
// asks the generator only for names.
const fs::path kContent = GAME_CONTENT_DIR;
const fs::path kSourceContent = fs::path(TEST_SOURCE_DIR) / ".." / "content";

// A status of -1 means the command could not be started or did not exit normally; otherwise it is
// the exit code.
struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Makes one shell word of any text. Nothing is special between single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

RunResult RunGenerator(const std::vector<std::string>& args) {
  std::string cmd = Quote(ASSET_GEN_EXE);
  for (const std::string& a : args) cmd += " " + Quote(a);
  // The redirection stays outside Quote, or the shell would pass it on as an argument. Without it
  // popen would capture stdout only, and the tests could not read messages written to stderr.
  cmd += " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to the end of the output before pclose, so the child is not cut off or left blocked on a
  // full pipe. The byte count is passed to append, as the buffer has no terminator.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = pclose(p);
  // pclose gives a wait status and not the exit code. On Linux an exit code of 3 arrives as 768,
  // and WEXITSTATUS turns it back into 3.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The order of the result is whatever directory_iterator yields, which is unspecified, so callers
// must not rely on it.
std::vector<fs::path> ContentLists() {
  std::vector<fs::path> lists;
  for (const auto& e : fs::directory_iterator(kSourceContent)) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (name.rfind("asset_list", 0) == 0 && e.path().extension() == ".txt") lists.push_back(e.path());
  }
  return lists;
}

// What the build generated: the generator's own list plus the content's list files.
std::vector<std::string> BuiltAddresses() {
  std::vector<std::string> args = {"--print-list"};
  for (const fs::path& l : ContentLists()) args.insert(args.end(), {"--list", l.string()});
  const RunResult r = RunGenerator(args);
  // An ASSERT would return without a value and not compile in a function that returns a vector. A
  // failed run therefore goes on, and the caller's size check stops the test.
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::string> out;
  std::stringstream ss(r.output);
  // The output also holds stderr, so a stray message would be taken for an address and fail the
  // file check. Label lines are left out here.
  for (std::string line; std::getline(ss, line);)
    if (!line.empty() && line.rfind("label:", 0) != 0) out.push_back(line);
  return out;
}

std::string Extension(const std::string& a) {
  std::string e = fs::path(a).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e;
}

// Returns up to n bytes: fewer when the file is shorter, none when it cannot be opened. gcount
// tells how many really arrived.
std::string Head(const fs::path& p, std::size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), std::streamsize(n));
  s.resize(std::size_t(in.gcount()));
  return s;
}

bool HasValidHeader(const fs::path& p) {
  const std::string ext = Extension(p.string()), h = Head(p, 12);
  // Refusing short files here keeps the indexing and the comparisons below within the 12 bytes.
  if (h.size() < 12) return false;
  const auto u = [&](int i) { return static_cast<unsigned char>(h[std::size_t(i)]); };
  if (ext == ".png") return h.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  if (ext == ".jpg") return u(0) == 0xFF && u(1) == 0xD8 && u(2) == 0xFF;
  // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are set. For
  // example 0xFF 0xFB passes, since 0xFB & 0xE0 is 0xE0.
  if (ext == ".mp3") return h.compare(0, 3, "ID3") == 0 || (u(0) == 0xFF && (u(1) & 0xE0) == 0xE0);
  // An MP4 file begins with a four-byte box size, so the type is found at offset 4.
  if (ext == ".mp4") return h.compare(4, 4, "ftyp") == 0;
  return false;
}

class GeneratedContentTest : public testing_support::GameTest {
 protected:
  // Loads an address through the game's loader and steps frames until it completes.
  template <class Handle>
  bool Completes(Handle& h) {
    // True means only that the load has finished, perhaps with an error, so callers check
    // Succeeded() as well.
    return StepUntil([&] { return h.IsDone(); }, 5);
  }
};

TEST_F(GeneratedContentTest, EveryAddressOfTheListsIsThereAndLoadsThroughTheGamesLoader) {
  std::vector<std::string> addresses = BuiltAddresses();
  // A floor on the count keeps an empty or cut-off list from passing the loops below without
  // checking anything.
  ASSERT_GT(addresses.size(), 300u);
  // The content's own lists, read here independently of the generator.
  std::set<std::string> fromLists;
  for (const fs::path& l : ContentLists()) {
    std::ifstream in(l);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      // Drops the label and keeps the address: "label:X a.png" becomes "a.png". With no space in
      // the line, npos + 1 wraps to 0 and the line stays whole.
      if (line.rfind("label:", 0) == 0) line = line.substr(line.find(' ') + 1);
      fromLists.insert(line);
    }
  }
  // The check runs one way only, as the generator also has built-in addresses that no list file
  // names.
  for (const std::string& a : fromLists)
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), a), addresses.end()) << "list address not generated: " << a;

  for (const std::string& a : addresses) {
    const fs::path file = kContent / a;
    // Stops at the first missing file, since the header check and the load have nothing to work on
    // without it.
    ASSERT_TRUE(fs::is_regular_file(file)) << a;
    EXPECT_TRUE(HasValidHeader(file)) << a;
    const std::string ext = Extension(a);
    // Other types, such as .mp4, get only the header check here.
    if (ext == ".png" || ext == ".jpg") {
      auto h = engine->assets().LoadPicture(a);
      ASSERT_TRUE(Completes(h)) << a;
      ASSERT_TRUE(h.Succeeded()) << a << ": " << h.error();
      EXPECT_GT(h.Result()->width, 0) << a;
    } else if (ext == ".mp3") {
      auto h = engine->assets().LoadAudio(a);
      ASSERT_TRUE(Completes(h)) << a;
      ASSERT_TRUE(h.Succeeded()) << a << ": " << h.error();
      EXPECT_GT(h.Result()->length, 0.1) << a;
    }
  }
}

TEST_F(GeneratedContentTest, PicturesHaveTheSizesTheStageShowsThemAt) {
  struct Case {
    const char* address;
    int width, height;
  } cases[] = {
      {"Assets/Images/Background/RectBox.jpg", 1920, 1080},
      {"Assets/Images/Background/bg_classroom.jpg", 1920, 1080},
      {"Assets/Images/Characters/Jiyoo/Body/SCG_jybody2b.png", 800, 1600},
      {"Assets/Images/Characters/Hannah/Body/SCG_hnbody4a.png", 800, 1600},
      {"Assets/Images/Characters/Ruli/Face/SCG_rlface8b.png", 320, 320},
      {"Assets/Images/Characters/Extra/SCG_extra24.png", 800, 1600},
      {"Assets/Images/EventScene/ecg_rlep2_haha.png", 1920, 1080},
      {"Assets/Images/SD_Scene/escg05.png", 1920, 1080},
      {"Assets/Images/Album/escg01_1~3.png", 1920, 1080},
      {"Assets/Images/Emoticon/heart_5.png", 160, 160},
      {"Assets/Images/Transition/transition.png", 2880, 1080},
  };
  for (const Case& c : cases) {
    auto h = engine->assets().LoadPicture(c.address);
    ASSERT_TRUE(Completes(h)) << c.address;
    ASSERT_TRUE(h.Succeeded()) << c.address;
    // The sizes are those of the decoded picture, so a file with a good header but the wrong
    // dimensions still fails.
    EXPECT_EQ(h.Result()->width, c.width) << c.address;
    EXPECT_EQ(h.Result()->height, c.height) << c.address;
  }
  // People, faces and icons are laid over the stage, so they carry an alpha channel.
  for (const char* a : {"Assets/Images/Characters/Jiyoo/Body/SCG_jybody1a.png", "Assets/Images/Characters/Jiyoo/Face/SCG_jyface1a.png",
                        "Assets/Images/Characters/Extra/SCG_extra01.png", "Assets/Images/Emoticon/mad_0.png"})
    EXPECT_EQ(static_cast<unsigned char>(Head(kContent / a, 26)[25]), 6) << a << " is not RGBA";
}

// Uses no game fixture: durations are probed straight from the files, and no engine is running.
TEST(GeneratedSoundsTest, SoundsAndTheCreditsClipLastAsLongAsTheirUseNeeds) {
  struct Case {
    const char* address;
    double min, max;
  } cases[] = {
      {"Assets/Sounds/Bgm/Title.mp3", 4, 14},          {"Assets/Sounds/Bgm/sad_bgm_1.mp3", 4, 14},
      {"Assets/Sounds/Effect/sound_effect_1.mp3", 0.1, 1.5}, {"Assets/Sounds/Effect/sound_effect_66.mp3", 0.1, 1.5},
      {"Assets/Sounds/Voice/JiyooVoice/JY_voice_01.mp3", 1.5, 3.2}, {"Assets/Sounds/Voice/HannahVoice/HN_voice_03.mp3", 1.5, 3.2},
      {"Assets/Video/EndingCredit.mp4", 5, 15},
  };
  for (const Case& c : cases) {
    const double d = rt::ProbeMediaDuration((kContent / c.address).string());
    EXPECT_GE(d, c.min) << c.address;
    EXPECT_LE(d, c.max) << c.address;
  }
  // Placeholders that sound alike would hide a wrong number: no two effects carry the same
  // audio (the tag in front names the file, so it is left out of the comparison).
  std::set<std::string> seen;
  for (int k = 1; k <= 66; ++k) {
    std::ifstream in(kContent / ("Assets/Sounds/Effect/sound_effect_" + std::to_string(k) + ".mp3"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string audio = ss.str();
    // Bytes 6 to 9 hold the tag size, so the length is checked before they are read.
    if (audio.compare(0, 3, "ID3") == 0 && audio.size() > 10) {
      const auto b = [&](int i) { return std::size_t(static_cast<unsigned char>(audio[std::size_t(i)]) & 0x7f); };
      // The tag size is stored with seven bits in each byte and leaves out the ten-byte header.
      // Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so 267 bytes are removed. erase stops at the end
      // of the string if the size claims more.
      audio.erase(0, 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9)));
    }
    EXPECT_TRUE(seen.insert(audio).second) << "sound_effect_" << k << " repeats an earlier effect";
  }
}

TEST_F(GeneratedContentTest, LabelsListTheAlbumSeriesAndTheLetterFramesInTheNamingTheViewersRead) {
  std::ifstream in(kContent / "labels.json");
  // With exceptions turned off, a missing or broken file gives a discarded value, and the
  // is_object check reports it.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object());
  for (const auto& [label, list] : j.items()) {
    ASSERT_TRUE(list.is_array()) << label;
    for (const auto& a : list) EXPECT_TRUE(fs::is_regular_file(kContent / a.get<std::string>())) << label << ": " << a;
  }
  // Album slot n is labelled "Album" + (n + 1); its pictures end in "~1" .. "~c".
  for (int slot = 0; slot < 24; ++slot) {
    const std::string label = "Album" + std::to_string(slot + 1);
    // This has to be an ASSERT: j is const, and operator[] on a const json object is undefined for
    // a missing key.
    ASSERT_TRUE(j.contains(label)) << label;
    std::set<int> numbers;
    for (const auto& a : j[label]) {
      // The stem drops the extension, so "escg01_1~3.png" gives "escg01_1~3" and the number after
      // the last "~" is 3.
      const std::string stem = fs::path(a.get<std::string>()).stem().string();
      const auto tilde = stem.rfind('~');
      ASSERT_NE(tilde, std::string::npos) << stem;
      numbers.insert(std::stoi(stem.substr(tilde + 1)));
    }
    EXPECT_EQ(*numbers.begin(), 1) << label;
    // The lowest number is 1 and the highest equals the count of different numbers, which together
    // rule out a gap. The set {1, 3} fails, because 3 is not 2.
    EXPECT_EQ(*numbers.rbegin(), int(numbers.size())) << label;
  }
  // A letter's frames carry their number as the third "_" part, from 0 without a gap.
  ASSERT_TRUE(j.contains("letter_hello"));
  std::set<int> frames;
  for (const auto& a : j["letter_hello"]) {
    std::stringstream ss(fs::path(a.get<std::string>()).stem().string());
    std::vector<std::string> parts;
    for (std::string p; std::getline(ss, p, '_');) parts.push_back(p);
    ASSERT_GE(parts.size(), 3u) << a;
    // Index 2 is the third part: a stem shaped like x_y_4 splits into x, y and 4.
    frames.insert(std::stoi(parts[2]));
  }
  EXPECT_EQ(*frames.begin(), 0);
  // Counting from 0, the highest frame is one less than the count, so frames 0, 1 and 3 would fail
  // with 3 against 2.
  EXPECT_EQ(*frames.rbegin(), int(frames.size()) - 1);

  // And the game's loader finds a whole series by its label.
  auto h = engine->assets().LoadPicturesByLabel("Album13");
  ASSERT_TRUE(Completes(h));
  ASSERT_TRUE(h.Succeeded());
  // Depends on how many pictures the lists give Album13, and has to follow if that number changes.
  EXPECT_EQ(h.Result().size(), 3u);
}

// ---- the generator on lists of our own ----

class GeneratorRunTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, which holds the list, the output and whatever might land beside
  // them.
  void SetUp() override { root = testing_support::MakeTempDir("asset-gen"); }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the teardown.
    fs::remove_all(root, ec);
  }
  fs::path WriteList(const std::string& text) {
    const fs::path p = root / "list.txt";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the generator reads it. The fixed name means a second call replaces the list and the path
    // stays valid.
    std::ofstream(p) << text;
    return p;
  }
  RunResult Generate(const fs::path& list, std::vector<std::string> extra = {}) {
    // Without the built-in addresses, the output comes from the test's list alone.
    std::vector<std::string> args = {"--no-builtin", "--out", (root / "out").string(), "--list", list.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGenerator(args);
  }
  // Names only what lies directly in root, which is where an address that climbs one level out of
  // "out" would land.
  std::set<std::string> TopLevel() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path root;
};

TEST_F(GeneratorRunTest, HostileLinesAreRefusedAndLoggedWhileTheRestIsMade) {
  // The absolute path points into the temporary folder, so a file written there by mistake is
  // still removed with it.
  const std::string absolute = (root / "absolute.png").string();
  const fs::path list = WriteList(
      "# a comment, then a blank line\n"
      "\n"
      "../escape.png\n" +
      absolute + "\n" +
      "Assets/../../escape2.png\n"
      "label:Sneaky ../escape3.png\n"
      "Assets\\..\\..\\escape4.png\n"
      "./Assets/dot.png\n"
      "Assets/Images/notes.txt\n"
      "label: Assets/Images/nameless.png\n"
      "  Assets/Images/Object/ok.png  \r\n"
      "label:Good Assets/Images/Album/good~1.png\n");
  const RunResult r = Generate(list);
  // A refused line does not fail the run.
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* line : {"list.txt:3", "list.txt:4", "list.txt:5", "list.txt:6", "list.txt:7", "list.txt:8", "list.txt:9", "list.txt:10"})
    EXPECT_NE(r.output.find(std::string(line) + ": refused"), std::string::npos) << line << " not refused:\n" << r.output;
  EXPECT_EQ(r.output.find("list.txt:1:"), std::string::npos);
  EXPECT_EQ(r.output.find("list.txt:11:"), std::string::npos);

  // Nothing beside the list and the output folder, nothing at the absolute path.
  EXPECT_EQ(TopLevel(), (std::set<std::string>{"list.txt", "out"}));
  EXPECT_FALSE(fs::exists(absolute));
  // The file has its plain name, so the spaces and the carriage return around the address were
  // trimmed.
  EXPECT_TRUE(HasValidHeader(root / "out/Assets/Images/Object/ok.png"));
  EXPECT_TRUE(HasValidHeader(root / "out/Assets/Images/Album/good~1.png"));
  std::ifstream in(root / "out/labels.json");
  // Only the accepted label is listed. Comparing parsed values leaves the layout of the file out
  // of it.
  EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json::parse(R"({"Good": ["Assets/Images/Album/good~1.png"]})"));
}

TEST_F(GeneratorRunTest, ALinkInTheOutputFolderCannotCarryAFileOutsideIt) {
  fs::create_directories(root / "out/Assets");
  fs::create_directories(root / "elsewhere");
  // The addresses under Link contain no "..", so their text looks harmless; only following the
  // link shows that they leave the output folder.
  fs::create_directory_symlink(root / "elsewhere", root / "out/Assets/Link");
  const RunResult r = Generate(WriteList("Assets/Link/x.png\nAssets/Link/deeper/y.png\nAssets/Images/fine.png\n"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("refused \"Assets/Link/x.png\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("refused \"Assets/Link/deeper/y.png\""), std::string::npos) << r.output;
  // Empty also means that no "deeper" folder was created through the link.
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
  EXPECT_TRUE(fs::is_regular_file(root / "out/Assets/Images/fine.png"));
}

TEST_F(GeneratorRunTest, ARerunKeepsWhatIsMadeAddsWhatIsNewAndLeavesAuthoredFilesAlone) {
  fs::create_directories(root / "src/Assets/Images/Object");
  // Its content is not a picture, so the generator has to go by the address being present in the
  // source folder.
  std::ofstream(root / "src/Assets/Images/Object/authored.png") << "drawn by a person";
  const std::string first = "Assets/Images/Object/cup.png\nAssets/Images/Object/authored.png\n";
  const fs::path list = WriteList(first);
  const std::vector<std::string> source = {"--source", (root / "src").string()};
  ASSERT_EQ(Generate(list, source).status, 0);
  const fs::path cup = root / "out/Assets/Images/Object/cup.png";
  ASSERT_TRUE(fs::is_regular_file(cup));
  // An authored file is neither replaced by a placeholder nor copied to the output.
  EXPECT_FALSE(fs::exists(root / "out/Assets/Images/Object/authored.png"));
  const auto made = fs::last_write_time(cup);

  WriteList(first + "Assets/Images/Object/plate.png\n");
  ASSERT_EQ(Generate(list, source).status, 0);
  // An unchanged write time shows that the second run did not write the cup again.
  EXPECT_EQ(fs::last_write_time(cup), made);
  EXPECT_TRUE(fs::is_regular_file(root / "out/Assets/Images/Object/plate.png"));
  EXPECT_FALSE(fs::exists(root / "out/Assets/Images/Object/authored.png"));
  // No temporary or half-written files stay behind.
  for (const auto& e : fs::recursive_directory_iterator(root / "out"))
    EXPECT_EQ(e.path().filename().string()[0] == '.', false) << e.path();
}

TEST_F(GeneratorRunTest, WithoutFfmpegTheRecipeStopsWithAMessageThatSaysWhatToInstall) {
  // The path leads to nothing, so the test behaves the same on a machine that has ffmpeg
  // installed.
  const RunResult r = Generate(WriteList("Assets/Sounds/Effect/beep.mp3\n"), {"--ffmpeg", (root / "no-ffmpeg-here").string()});
  // A missing tool fails the whole run, unlike a refused line, which is only logged.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("ffmpeg not found"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("install the Debian package ffmpeg"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(root / "out/Assets/Sounds/Effect/beep.mp3"));
}

}  // namespace
