// asset_gen: makes the demo content's placeholder pictures, sounds and credits clip at build
// time, into the build's content folder, so no binary is ever committed.
//
//   asset_gen --out DIR [--list FILE]... [--source DIR] [--font TTF] [--font-bold TTF]
//             [--ffmpeg PROGRAM] [--jobs N] [--no-builtin] [--force] [--print-list] [--verbose]
//
// Every address of the built-in list and of the list files is made under DIR, and "labels.json"
// lists the labelled pictures. A file that is already there and newer than this program is
// kept, so a rebuild makes only what is new; an address that exists under --source is authored
// content and is never overwritten.
#include <SDL_image.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tools/asset_gen/address_list.h"
#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/encode.h"
#include "tools/asset_gen/ffmpeg_runner.h"
#include "tools/asset_gen/pictures.h"
#include "tools/asset_gen/sounds.h"

namespace fs = std::filesystem;
using namespace asset_gen;

namespace {

// Settings from the command line. An empty source turns off the check for authored files, and jobs
// = 0 means that main picks the number from the processor count.
struct Options {
  fs::path out, source;
  std::vector<fs::path> lists;
  fs::path font = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  fs::path fontBold = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
  std::string ffmpeg = "ffmpeg";
  int jobs = 0;
  bool builtin = true, force = false, printList = false, verbose = false;
};

// Returns 2, the exit code main uses when it gives up before making anything; 1 means that the run
// went through but something could not be made or written.
int Usage(const char* why) {
  std::cerr << "asset_gen: " << why << "\n"
            << "usage: asset_gen --out DIR [--list FILE]... [--source DIR] [--font TTF] [--font-bold TTF]\n"
            << "                 [--ffmpeg PROGRAM] [--jobs N] [--no-builtin] [--force] [--print-list] [--verbose]\n";
  return 2;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return fail(a + " needs a value");
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--out" || a == "--list" || a == "--source" || a == "--font" || a == "--font-bold" || a == "--ffmpeg" ||
        a == "--jobs") {
      if (!value(v)) return false;
      // The last branch is --jobs: atoi turns text that is no number into 0 and max raises that to
      // 1, so 0 stays reserved for "not given".
      if (a == "--out") o.out = v;
      else if (a == "--list") o.lists.push_back(v);
      else if (a == "--source") o.source = v;
      else if (a == "--font") o.font = v;
      else if (a == "--font-bold") o.fontBold = v;
      else if (a == "--ffmpeg") o.ffmpeg = v;
      else o.jobs = std::max(1, std::atoi(v.c_str()));
    } else if (a == "--no-builtin") o.builtin = false;
    else if (a == "--force") o.force = true;
    else if (a == "--print-list") o.printList = true;
    else if (a == "--verbose") o.verbose = true;
    else return fail("unknown option " + a);
  }
  // Printing the list writes no files, so it needs no output folder.
  if (o.out.empty() && !o.printList) return fail("--out is required");
  return true;
}

// True when `p` (which need not exist yet) stays under `root` once the links on the way are
// followed: a link planted in the output folder must not carry a file outside it.
bool StaysInside(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  const fs::path real = fs::weakly_canonical(p, ec);
  if (ec) return false;
  // For a base of /o, the path /o/a gives "a" and passes, /o itself gives "." and passes, and /x
  // gives "../x" and is refused.
  const fs::path rel = real.lexically_relative(base);
  return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// The age against which existing files are judged. If it cannot be read the result is the latest
// possible time, so no file passes as new enough and all of them are made again.
fs::file_time_type ProgramTime(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv0;
  const auto t = fs::last_write_time(self, ec);
  return ec ? fs::file_time_type::max() : t;
}

// "a/b.png" becomes "a/.b.png.partial". Staying in the target's folder keeps the final rename
// within one filesystem, where it replaces the old file in one step. The name no longer ends in
// the real extension, which is why Picture states the format to Save.
fs::path PartialOf(const fs::path& target) { return target.parent_path() / ("." + target.filename().string() + ".partial"); }

struct Work {
  std::string address;
  AssetKind kind;
  fs::path target;
};

// Turns one piece of work into a file. Pictures and WAV sounds are finished here and counted in
// made_; other sounds and videos are only prepared and then handed to the runner, which counts
// them itself when they end. ffmpeg_ may be null, but only while no work needs it. The list and
// fonts are held by reference and must outlive this object.
class Generator {
 public:
  Generator(const AddressList& list, Fonts& fonts, FfmpegRunner* ffmpeg, fs::path tmp)
      : list_(list), fonts_(fonts), ffmpeg_(ffmpeg), tmp_(std::move(tmp)) {}

  void Picture(const Work& w) {
    const Canvas c = DrawPlaceholder(w.address, list_.SeriesCount(w.address), fonts_);
    const fs::path partial = PartialOf(w.target);
    std::error_code ec;
    // Clears a leftover from an interrupted run, or a link of that name, so that Save starts on a
    // new file.
    fs::remove(partial, ec);
    std::string error;
    if (!c.Save(partial, w.kind == AssetKind::Jpeg ? Canvas::Format::Jpeg : Canvas::Format::Png, error)) {
      Fail(w.address, error);
      fs::remove(partial, ec);
      return;
    }
    // A rename replaces a link standing at the target instead of writing through it.
    fs::rename(partial, w.target, ec);
    if (ec) return Fail(w.address, ec.message());
    ++made_;
  }

  void Sound(const Work& w) {
    const Pcm pcm = SynthesizeFor(w.address);
    std::error_code ec;
    if (w.kind == AssetKind::Wav) {
      const fs::path partial = PartialOf(w.target);
      if (!WriteWav(pcm, partial)) return Fail(w.address, "cannot write");
      fs::rename(partial, w.target, ec);
      if (ec) return Fail(w.address, ec.message());
      ++made_;
      return;
    }
    // Several jobs can be waiting on their input at once, so the counter gives each a file name of
    // its own.
    const fs::path raw = tmp_ / ("sound" + std::to_string(++counter_) + ".f32");
    if (!WriteRawFloat(pcm, raw)) return Fail(w.address, "cannot write the samples");
    std::string error;
    const auto args = AudioArgs(w.kind, raw, PartialOf(w.target), StemOf(w.address), *ffmpeg_, error);
    if (args.empty()) {
      // No job was started, so nobody else will delete the samples.
      fs::remove(raw, ec);
      return Fail(w.address, error);
    }
    // From here the runner deletes the samples, once its child has ended. The sound is not counted
    // as made yet, because its outcome is only known then.
    ffmpeg_->Start(args, PartialOf(w.target), w.target, {raw}, w.address);
  }

  void Video(const Work& w) {
    const std::string stem = StemOf(w.address);
    const Canvas roll = DrawCreditsRoll(fonts_, stem);
    const fs::path png = tmp_ / ("roll" + std::to_string(++counter_) + ".png");
    // Uses the counter without raising it again, so the picture and the music of one clip carry
    // the same number.
    const fs::path raw = tmp_ / ("music" + std::to_string(counter_) + ".f32");
    std::string error;
    Pcm music = SynthesizeMusic("ending_" + stem, kCreditsSeconds);
    // The clip ends, it does not loop: let the music fade with the last lines.
    const std::size_t fade = std::size_t(1.5 * music.rate);
    // Walks back from the last sample, which is multiplied by 0. At a rate of 44100 the fade
    // covers 66150 samples, and the one 33075 before the end is halved. The second bound protects
    // music shorter than the fade.
    for (std::size_t i = 0; i < fade && i < music.samples.size(); ++i) music.samples[music.samples.size() - 1 - i] *= float(i) / fade;
    if (!roll.Save(png, Canvas::Format::Png, error) || !WriteRawFloat(music, raw)) return Fail(w.address, error);
    const auto args = VideoArgs(w.kind, png, roll.height(), raw, PartialOf(w.target), stem, *ffmpeg_, error);
    if (args.empty()) return Fail(w.address, error);
    ffmpeg_->Start(args, PartialOf(w.target), w.target, {png, raw}, w.address);
  }

  void Fail(const std::string& address, const std::string& why) {
    std::cerr << "asset_gen: cannot make " << address << ": " << why << "\n";
    ++failed_;
  }
  int made() const { return made_; }
  int failed() const { return failed_; }

 private:
  const AddressList& list_;
  Fonts& fonts_;
  FfmpegRunner* ffmpeg_;
  fs::path tmp_;
  int made_ = 0, failed_ = 0, counter_ = 0;
};

bool WriteLabels(const fs::path& out, const AddressList& list) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [label, addresses] : list.labels()) j[label] = addresses;
  const fs::path target = out / "labels.json", partial = PartialOf(target);
  {
    // The inner scope closes the stream, and so flushes it, before the file is renamed.
    std::ofstream f(partial, std::ios::binary | std::ios::trunc);
    f << j.dump(2) << "\n";
    if (!f) return false;
  }
  std::error_code ec;
  fs::rename(partial, target, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) return Usage(error.c_str());

  AddressList list;
  if (o.builtin) AddBuiltinAddresses(list);
  std::vector<std::string> problems;
  // The earliest possible time, so that without any list file no picture counts as older than its
  // list.
  fs::file_time_type listTime = fs::file_time_type::min();
  for (const fs::path& file : o.lists) {
    std::error_code ec;
    // A list that does not exist is passed over, whereas one that exists but cannot be read ends
    // the run.
    if (!fs::exists(file, ec)) {
      if (o.verbose) std::cerr << "asset_gen: no list " << file.string() << ", going on without it\n";
      continue;
    }
    if (!ReadListFile(file, list, problems)) {
      std::cerr << "asset_gen: cannot read " << file.string() << "\n";
      return 2;
    }
    listTime = std::max(listTime, fs::last_write_time(file, ec));
  }
  for (const std::string& p : problems) std::cerr << "asset_gen: " << p << "\n";

  if (o.printList) {
    for (const std::string& a : list.addresses()) std::cout << a << "\n";
    for (const auto& [label, addresses] : list.labels())
      for (const std::string& a : addresses) std::cout << "label:" << label << " " << a << "\n";
    return 0;
  }

  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (ec) return Usage(("cannot make the output folder: " + ec.message()).c_str());
  const fs::path out = fs::canonical(o.out, ec);

  // What is to be made, in an order that keeps ffmpeg busy while the pictures are drawn.
  const auto programTime = ProgramTime(argv[0]);
  // Two queues let the loop below choose between work for ffmpeg and drawing. WAV files go with
  // the sounds although they need no ffmpeg.
  std::deque<Work> sounds, pictures;
  int upToDate = 0, authored = 0;
  bool needFfmpeg = false;
  for (const std::string& a : list.addresses()) {
    if (!o.source.empty() && fs::exists(o.source / a, ec)) {
      ++authored;
      continue;
    }
    const fs::path target = out / a;
    // Only the folder is checked, since a link at the target itself is not written through: it
    // never counts as up to date below, and the rename replaces it.
    if (!StaysInside(out, target.parent_path())) {
      std::cerr << "asset_gen: refused \"" << a << "\": a link leads it outside the output folder\n";
      continue;
    }
    AssetKind kind;
    KindOf(a, kind);
    if (!o.force && !fs::is_symlink(target, ec) && fs::is_regular_file(target, ec)) {
      const auto t = fs::last_write_time(target, ec);
      // These pictures show their place in the series, so adding a frame to a list changes the
      // earlier ones too. They are kept only if newer than the newest list as well as the program.
      const bool series = DependsOnSeries(a) && list.SeriesCount(a) > 1;
      if (t >= programTime && (!series || t >= listTime)) {
        ++upToDate;
        continue;
      }
    }
    (IsPicture(kind) ? pictures : sounds).push_back({a, kind, target});
    if (!IsPicture(kind) && kind != AssetKind::Wav) needFfmpeg = true;
  }

  std::unique_ptr<FfmpegRunner> ffmpeg;
  const fs::path tmp = out / ".asset_gen_tmp";
  fs::create_directories(tmp, ec);
  if (needFfmpeg) {
    const std::string exe = FfmpegRunner::Locate(o.ffmpeg);
    if (exe.empty()) {
      std::cerr << "asset_gen: ffmpeg not found (looked for \"" << o.ffmpeg
                << "\" on PATH); install the Debian package ffmpeg (scripts/setup.sh does) to make the sounds and video\n";
      fs::remove_all(tmp, ec);
      return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 job, and
    // 16 processors give 8.
    const int jobs = o.jobs > 0 ? o.jobs : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    ffmpeg = std::make_unique<FfmpegRunner>(exe, tmp, jobs);
    if (!ffmpeg->ProbeEncoders(error)) {
      std::cerr << "asset_gen: " << error << "\n";
      fs::remove_all(tmp, ec);
      return 2;
    }
  }
  Fonts fonts(o.font, o.fontBold);
  if (!pictures.empty() || !sounds.empty()) {
    // Checked for sounds as well, because the credits clip in that queue is drawn with the same
    // fonts.
    if (!fonts.Ok()) {
      std::cerr << "asset_gen: " << fonts.error() << " (install fonts-nanum)\n";
      fs::remove_all(tmp, ec);
      return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  }

  Generator gen(list, fonts, ffmpeg.get(), tmp);
  while (!sounds.empty() || !pictures.empty()) {
    // Collecting ended jobs on each pass frees their slots, so the next sound can start between
    // two pictures.
    if (ffmpeg) ffmpeg->Poll();
    const bool slot = !ffmpeg || ffmpeg->HasFreeSlot();
    // While ffmpeg is fully busy a picture is drawn instead of waiting. Once no pictures are left
    // the sound is taken anyway, and Start waits for a slot. The else branch is thus reached only
    // with a picture in the queue.
    if (!sounds.empty() && (slot || pictures.empty())) {
      // Copied, because pop_front destroys the entry.
      const Work w = sounds.front();
      sounds.pop_front();
      fs::create_directories(w.target.parent_path(), ec);
      if (w.kind == AssetKind::Mp4 || w.kind == AssetKind::Webm) gen.Video(w);
      else gen.Sound(w);
    } else {
      const Work w = pictures.front();
      pictures.pop_front();
      fs::create_directories(w.target.parent_path(), ec);
      gen.Picture(w);
    }
  }
  // Has to come before the counts are read and before the temporary folder goes: running jobs
  // still read their input there, and their results are not counted yet.
  if (ffmpeg) ffmpeg->WaitAll();
  const int made = gen.made() + (ffmpeg ? ffmpeg->finished() : 0);
  const int failed = gen.failed() + (ffmpeg ? ffmpeg->failures() : 0);
  if (!WriteLabels(out, list)) {
    std::cerr << "asset_gen: cannot write labels.json\n";
    return 1;
  }
  fs::remove_all(tmp, ec);
  if (o.verbose)
    std::cerr << "asset_gen: " << made << " made, " << upToDate << " up to date, " << authored << " authored, "
              << failed << " failed, " << problems.size() << " refused\n";
  IMG_Quit();
  // One failed item does not stop the others, but it still makes the whole run report failure to
  // the build.
  return failed ? 1 : 0;
}
