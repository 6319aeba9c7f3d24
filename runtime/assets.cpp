#include "runtime/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define GAME_HAS_OPENAT2 1
#endif

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/read_at.h"
#include "runtime/utf8.h"

namespace fs = std::filesystem;

namespace rt {

bool IsSafeRelativePath(const std::string& a) {
  if (a.empty() || a.find('\0') != std::string::npos || a.find('\\') != std::string::npos) return false;
  if (a.front() == '/' || (a.size() >= 2 && a[1] == ':')) return false;
  std::size_t start = 0;
  while (start <= a.size()) {
    const auto end = a.find('/', start);
    const std::string part = a.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

namespace {

bool ReadWholeFile(const std::string& p, std::string& out) { return ReadAt(p).ReadAll(out); }

using Kind = detail::AssetState::Kind;

// What a loader thread is given and what it gives back: copies, so the thread shares nothing
// with the game thread's load states.
struct Job {
  std::uint64_t id = 0;
  Kind kind = Kind::Text;
  std::string address;
  std::string path;
  Platform* platform = nullptr;
  bool stream = false;
  bool fit = false;  // a picture that may be decoded to fit the window
  FileStamp stamp;   // the file as the game thread found it
};

struct Result {
  bool ok = false;
  // A text's file as read, and whether it had settled before the read (see FileStamp::Settled).
  FileStamp read;
  bool settled = false;
  std::string error;
  TextAsset text;
  Picture picture;
  AudioClip audio;
};

Result Run(const Job& j) {
  Result r;
  switch (j.kind) {
    case Kind::Text: {
      std::string raw;
      const ReadAt in(j.path);
      r.read = in.stamp();
      r.settled = r.read.Settled();
      if (!in.ReadAll(raw)) {
        r.error = "cannot read";
        return r;
      }
      r.text = std::make_shared<TextAssetData>(TextAssetData{j.address, std::string(StripBom(raw))});
      r.ok = true;
      return r;
    }
    case Kind::Picture: {
      auto pic = std::make_shared<PictureData>();
      pic->address = j.address;
      pic->fitToWindow = j.fit;
      if (!j.platform || !j.platform->DecodePictureSeen(j.path, j.stamp, *pic, r.error)) return r;
      r.picture = std::move(pic);
      r.ok = true;
      return r;
    }
    case Kind::Audio: {
      auto clip = std::make_shared<AudioClipData>();
      clip->address = j.address;
      const std::string& path = j.path;
      if (!j.platform) return r;
      if (!j.platform->DecodeAudioSeen(path, j.stamp, j.stream, *clip, r.error)) return r;
      r.audio = std::move(clip);
      r.ok = true;
      return r;
    }
    case Kind::Label: return r;  // assembled on the game thread from its pictures' loads
  }
  return r;
}

}  // namespace

struct Assets::Impl {
  Platform* platform = nullptr;
  std::vector<std::shared_ptr<detail::AssetState>> pending;
  std::map<std::string, std::weak_ptr<PictureData>> pictureCache;
  std::map<std::string, std::weak_ptr<AudioClipData>> audioCache;
  // Music opened to play from its file: not shareable with a decoded copy of the same file.
  std::map<std::string, std::weak_ptr<AudioClipData>> musicCache;
  std::map<std::string, std::weak_ptr<AudioClipData>>& clipCache(bool stream) { return stream ? musicCache : audioCache; }
  // Picture and clip loads still decoding, by address, so thirty slots showing one picture
  // decode it once.
  std::map<std::string, std::weak_ptr<detail::AssetState>> decoding;

  // One loader thread per kind of payload: the picture library and the sound library are each
  // called from one thread at a time (neither is safe from two), and a picture never waits
  // behind a sound or a scenario behind either.
  struct Lane {
    std::deque<Job> jobs;
    std::condition_variable cv;
    std::thread thread;
  };
  std::mutex mu;  // the lanes' queues, `finished`, `inFlight` and `quit`
  std::array<Lane, 3> lanes;
  std::map<std::uint64_t, Result> finished;
  std::size_t inFlight = 0;  // queued or decoding
  std::condition_variable allFinished;
  bool quit = false;
  std::uint64_t nextJob = 1;  // game thread only
  // On-need decodes in flight, by ticket; game thread only. The picture may go meanwhile.
  std::map<std::uint64_t, std::weak_ptr<PictureData>> onNeed;

  bool workers() const { return platform && platform->decodesOnWorkerThreads(); }

  void Enqueue(Job job) {
    Lane& lane = lanes[job.kind == Kind::Text ? 0 : job.kind == Kind::Picture ? 1 : 2];
    {
      std::lock_guard lock(mu);
      lane.jobs.push_back(std::move(job));
      ++inFlight;
      if (!lane.thread.joinable()) lane.thread = std::thread([this, &lane] { Serve(lane); });
    }
    lane.cv.notify_one();
  }

  void Serve(Lane& lane) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mu);
        lane.cv.wait(lock, [&] { return quit || !lane.jobs.empty(); });
        if (quit) return;
        job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
      }
      Result r = Run(job);
      {
        std::lock_guard lock(mu);
        finished.emplace(job.id, std::move(r));
        --inFlight;
      }
      allFinished.notify_all();
    }
  }

  void WaitForAll() {
    std::unique_lock lock(mu);
    allFinished.wait(lock, [&] { return quit || inFlight == 0; });
  }

  ~Impl() {
    {
      std::lock_guard lock(mu);
      quit = true;
    }
    for (auto& lane : lanes) lane.cv.notify_all();
    for (auto& lane : lanes)
      if (lane.thread.joinable()) lane.thread.join();
  }
};

struct Assets::Memo {
  // The root these are below: another root starts afresh.
  fs::path root;
  // Addresses resolved to files that were there, so a look-up costs one check that the file still
  // is rather than one per extension and per folder; forgotten when content changes.
  struct Resolved {
    std::string path;
    // What was there when it was last looked at below the root with no link on the way (empty
    // otherwise): the same file unchanged needs no second walk.
    FileStamp plain;
  };
  std::unordered_map<std::string, Resolved> resolved;
  // Texts read before, by address, with their file's stamp then: a year reads the same weekend
  // and Wednesday scenes dozens of times. Bounded, and emptied when full.
  struct KeptText {
    std::string path;
    FileStamp stamp;
    TextAsset text;
  };
  std::map<std::string, KeptText, std::less<>> texts;
  std::size_t textBytes = 0;
  static constexpr std::size_t kTextBytes = 1 << 20;

  // What is known holds below one root only.
  void ForRoot(const fs::path& r) {
    if (root == r) return;
    root = r;
    resolved.clear();
    texts.clear();
    textBytes = 0;
  }
};

std::shared_ptr<Assets::Memo> Assets::NewMemo() { return std::make_shared<Memo>(); }

void Assets::ShareMemo(std::shared_ptr<Memo> memo) {
  if (!memo) return;
  memo_ = std::move(memo);
  memo_->ForRoot(root_);
}

Assets::Assets() : memo_(NewMemo()), impl_(std::make_unique<Impl>()) {}
Assets::~Assets() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

void Assets::SetRoot(const fs::path& root) {
  root_ = root;
  memo_->ForRoot(root_);
  std::error_code ec;
  canonicalRoot_ = fs::weakly_canonical(root_, ec);
  if (rootFd_ >= 0) ::close(rootFd_);
  rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}
void Assets::SetPlatform(Platform* p) { impl_->platform = p; }

namespace {

enum class Below { Missing, Plain, Linked };
// What lies at `p` below `root`, one component at a time without following links: missing, a
// plain path, or one with a link on the way.
Below LookBelow(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  fs::path at = root;
  Below seen = Below::Plain;
  for (const fs::path& part : p.lexically_relative(root)) {
    at /= part;
    const auto type = fs::symlink_status(at, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none) return Below::Missing;
    if (type == fs::file_type::symlink) seen = Below::Linked;
  }
  return seen;
}

// The same answer in one call where the kernel can give it (openat2 refusing every link on
// the way), else by the walk. `stamp` is what is there (links followed); left empty when
// nothing is.
Below LookBelow(int rootFd, const fs::path& root, const fs::path& p, FileStamp& stamp) {
  stamp = FileStamp{};
#if defined(GAME_HAS_OPENAT2) && defined(SYS_openat2)
  const std::string& whole = p.native();
  const std::string& top = root.native();
  if (rootFd >= 0 && whole.size() > top.size() + 1 && whole.compare(0, top.size(), top) == 0 &&
      whole[top.size()] == '/') {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, whole.c_str() + top.size() + 1, &how, sizeof how);
    if (fd >= 0) {
      // No link on the way: what was opened is the file itself.
      struct stat st {};
      if (::fstat(static_cast<int>(fd), &st) == 0) stamp = FileStamp::Of(st);
      ::close(static_cast<int>(fd));
      return Below::Plain;
    }
    if (errno == ENOENT || errno == ENOTDIR) return Below::Missing;
    if (errno == ELOOP || errno == EXDEV) {
      struct stat st {};
      if (::stat(p.c_str(), &st) == 0) stamp = FileStamp::Of(st);
      return Below::Linked;
    }
    // An older kernel, or one that forbids the call: the walk says it.
  }
#endif
  const Below below = LookBelow(root, p);
  struct stat st {};
  if (below != Below::Missing && ::stat(p.c_str(), &st) == 0) stamp = FileStamp::Of(st);
  return below;
}

// Whether the file last found at `p` with no link on the way is still there as it was. The same
// device, inode and times mean the same file, untouched: whatever the folders above it have
// become since, it is what was let through then. One call without following a final link; a
// link or anything else that differs is looked at anew.
bool Unchanged(int rootFd, const fs::path& root, const std::string& whole, const FileStamp& was) {
  if (rootFd < 0 || was.inode == 0) return false;
  const std::string& top = root.native();
  if (whole.size() <= top.size() + 1 || whole.compare(0, top.size(), top) != 0 || whole[top.size()] != '/')
    return false;
  struct stat st {};
  if (::fstatat(rootFd, whole.c_str() + top.size() + 1, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return FileStamp::Of(st) == was;
}

}  // namespace

bool Assets::Resolve(const std::string& address, fs::path& out) const {
  FileStamp stamp;
  return Resolve(address, out, stamp);
}

bool Assets::Resolve(const std::string& address, fs::path& out, FileStamp& stamp) const {
  std::string file;
  if (!Resolve(address, file, stamp)) return false;
  out = std::move(file);
  return true;
}

bool Assets::Resolve(const std::string& address, std::string& out, FileStamp& stamp) const {
  stamp = FileStamp{};
  if (!IsSafeRelativePath(address)) {
    Debug("콘텐츠 폴더 밖을 가리키는 주소라 불러오지 않습니다: " + address);
    return false;
  }
  std::error_code ec;
  fs::path p;
  Below below = Below::Missing;
  auto& resolved = memo_->resolved;
  if (const auto known = resolved.find(address); known != resolved.end()) {
    if (Unchanged(rootFd_, root_, known->second.path, known->second.plain)) {
      out = known->second.path;
      stamp = known->second.plain;
      return true;
    }
    p = fs::path(known->second.path);
    below = LookBelow(rootFd_, root_, p, stamp);
    if (below == Below::Missing) resolved.erase(known);
  }
  if (below == Below::Missing) {
    p = root_ / fs::path(address);
    if (!fs::path(address).has_extension() && !fs::exists(p, ec)) {
      for (const char* ext : {".png", ".jpg", ".json", ".txt", ".wav", ".mp3", ".ogg", ".mp4", ".webm"}) {
        fs::path q = p;
        q += ext;
        if (fs::exists(q, ec)) {
          p = q;
          break;
        }
      }
    }
    below = LookBelow(rootFd_, root_, p, stamp);
  }
  // A link inside the content must not lead outside it either. The address has no ".." (see
  // above), so only a link below the root can: without one nothing needs resolving.
  if (below == Below::Linked) {
    const fs::path canon = fs::weakly_canonical(p, ec);
    auto rel = canon.lexically_relative(canonicalRoot_);
    if (rel.empty() || *rel.begin() == "..") {
      Debug("콘텐츠 폴더 밖을 가리키는 주소라 불러오지 않습니다: " + address);
      stamp = FileStamp{};
      return false;
    }
  }
  out = p.native();
  if (below != Below::Missing) resolved[address] = Memo::Resolved{out, below == Below::Plain ? stamp : FileStamp{}};
  return true;
}

bool Assets::Exists(const std::string& address) const {
  if (!IsSafeRelativePath(address)) return false;
  fs::path p;
  FileStamp stamp;
  return Resolve(address, p, stamp) && stamp.regular;
}

bool Assets::ReadTextNow(const std::string& address, std::string& out) const {
  std::string p;
  FileStamp stamp;
  std::string raw;
  if (!Resolve(address, p, stamp) || !ReadWholeFile(p, raw)) return false;
  out = std::string(StripBom(raw));
  return true;
}

std::shared_ptr<detail::AssetState> Assets::Begin(detail::AssetState::Kind kind, const std::string& address,
                                                  bool fresh, bool stream) {
  auto s = std::make_shared<detail::AssetState>();
  s->kind = kind;
  s->address = address;
  s->fresh = fresh;
  s->stream = stream;
  if (!Resolve(address, s->path, s->stamp)) {
    s->error = "refused";
    s->path.clear();
  } else if (kind != detail::AssetState::Kind::Label && !s->stamp.regular) {
    s->error = "missing";
    s->path.clear();
  }
  impl_->pending.push_back(s);
  if (s->path.empty()) return s;

  using K = detail::AssetState::Kind;
  // A text whose file is as it was when last read is not read again.
  if (kind == K::Text && !fresh) {
    if (auto it = memo_->texts.find(address);
        it != memo_->texts.end() && it->second.path == s->path && it->second.stamp == s->stamp) {
      s->text = it->second.text;
      s->ok = true;
      return s;
    }
  }
  // A picture or clip already in memory is shared, not decoded again.
  if (kind == K::Picture && !fresh) {
    if (auto it = impl_->pictureCache.find(address); it != impl_->pictureCache.end())
      if (auto p = it->second.lock()) {
        s->picture = p;
        s->ok = true;
        return s;
      }
  } else if (kind == K::Audio && !fresh) {
    auto& cache = impl_->clipCache(stream);
    if (auto it = cache.find(address); it != cache.end())
      if (auto a = it->second.lock()) {
        s->audio = a;
        s->ok = true;
        return s;
      }
  }
  if (kind == K::Picture || kind == K::Audio) {
    auto& slot = impl_->decoding[std::to_string(static_cast<int>(kind)) + (stream ? "~" : "") + address];
    if (auto first = slot.lock(); first && !first->done) {
      s->leader = std::move(first);
      return s;
    }
    slot = s;
  }
  if (kind != K::Label && impl_->workers()) Decode(*s);
  return s;
}

void Assets::Decode(detail::AssetState& s) {
  auto& im = *impl_;
  if (!im.workers()) return;  // decoded in Update, on the game thread
  s.job = im.nextJob++;
  im.Enqueue(Job{s.job, s.kind, s.address, s.path, im.platform, s.stream, false, s.stamp});
}

bool Assets::Collect(detail::AssetState& s) {
  auto& im = *impl_;
  Result r;
  if (s.job == 0) {
    r = Run(Job{0, s.kind, s.address, s.path, im.platform, s.stream, false, s.stamp});
  } else {
    std::lock_guard lock(im.mu);
    auto it = im.finished.find(s.job);
    if (it == im.finished.end()) return false;
    r = std::move(it->second);
    im.finished.erase(it);
  }
  s.job = 0;
  s.ok = r.ok;
  s.error = std::move(r.error);
  s.text = std::move(r.text);
  if (s.kind == Kind::Text && s.ok && r.settled) KeepText(s.address, s.path, r.read, s.text);
  s.picture = std::move(r.picture);
  s.audio = std::move(r.audio);
  return true;
}

void Assets::KeepText(const std::string& address, const std::string& path, const FileStamp& read, const TextAsset& text) {
  Memo& m = *memo_;
  if (text->text.size() > Memo::kTextBytes / 8) return;
  if (auto it = m.texts.find(address); it != m.texts.end()) {
    m.textBytes -= it->second.text->text.size();
    m.texts.erase(it);
  }
  if (m.textBytes + text->text.size() > Memo::kTextBytes) {
    m.texts.clear();
    m.textBytes = 0;
  }
  m.texts.emplace(address, Memo::KeptText{path, read, text});
  m.textBytes += text->text.size();
}

bool Assets::CompleteLabel(detail::AssetState& s) {
  auto& im = *impl_;
  if (!s.expanded) {
    s.expanded = true;
    // The label's pictures are asked for only now; waiting for them below keeps it to this frame.
    struct WaitAfter {
      Assets& a;
      ~WaitAfter() {
        if (a.waitForDecodes_) a.impl_->WaitForAll();
      }
    } waitAfter{*this};
    for (auto& a : s.addresses) {
      auto part = std::make_shared<detail::AssetState>();
      part->kind = detail::AssetState::Kind::Picture;
      part->address = a;
      std::string p;
      FileStamp stamp;
      if (!Resolve(a, p, stamp) || !stamp.regular) {
        part->error = "missing";
        part->done = true;
      } else if (auto it = im.pictureCache.find(a); it != im.pictureCache.end() && !it->second.expired()) {
        part->picture = it->second.lock();
        part->ok = part->done = true;
      } else if (s.onNeed && im.workers()) {
        part->picture = OnNeedPicture(a);
        part->ok = part->done = true;
      } else {
        part->path = p;
        Decode(*part);
      }
      s.parts.push_back(std::move(part));
    }
  }
  for (auto& part : s.parts) {
    if (part->done) continue;
    if (!Collect(*part)) return false;
    part->done = true;
  }
  // Logged and shared in the label's order once every picture is in.
  for (auto& part : s.parts) {
    if (part->error == "missing") {
      Debug("라벨 " + s.address + "의 에셋이 없습니다: " + part->address);
      continue;
    }
    if (!part->ok) {
      Debug("그림을 풀 수 없습니다: " + part->address + " (" + part->error + ")");
      continue;
    }
    auto& slot = im.pictureCache[part->address];
    if (auto existing = slot.lock()) part->picture = existing;
    else slot = part->picture;
    s.pictures.push_back(part->picture);
  }
  s.parts.clear();
  s.ok = true;
  return true;
}

AssetHandle<TextAsset> Assets::LoadText(const std::string& address) {
  return AssetHandle<TextAsset>(Begin(detail::AssetState::Kind::Text, address));
}
AssetHandle<Picture> Assets::LoadPicture(const std::string& address) {
  // A window decodes every picture when it is first drawn and lets it go while unseen, whoever
  // holds it: what the player saw in the last moments is what stays in memory.
  if (impl_->workers()) return LoadPictureOnNeed(address);
  return AssetHandle<Picture>(Begin(detail::AssetState::Kind::Picture, address));
}
AssetHandle<Picture> Assets::LoadPictureOnNeed(const std::string& address) {
  using K = detail::AssetState::Kind;
  if (!impl_->workers()) return LoadPicture(address);
  auto s = std::make_shared<detail::AssetState>();
  s->kind = K::Picture;
  s->address = address;
  FileStamp stamp;
  if (!Resolve(address, s->path, stamp)) {
    s->error = "refused";
    s->path.clear();
  } else if (!stamp.regular) {
    s->error = "missing";
    s->path.clear();
  } else {
    s->picture = OnNeedPicture(address);
    s->ok = true;
  }
  impl_->pending.push_back(s);
  return AssetHandle<Picture>(s);
}

Picture Assets::OnNeedPicture(const std::string& address) {
  auto& slot = impl_->pictureCache[address];
  Picture p = slot.lock();
  if (!p) {
    p = std::make_shared<PictureData>();
    p->address = address;
    p->fromFile = true;
    p->onNeed = true;
    p->fitToWindow = true;
    slot = p;
  }
  return p;
}

void Assets::DecodeOnNeed(const Picture& picture) {
  auto& im = *impl_;
  if (!picture || !picture->onNeed || picture->decoding || !im.workers()) return;
  std::string path;
  FileStamp stamp;
  if (!Resolve(picture->address, path, stamp) || !stamp.regular) {
    Debug("주소에 에셋이 없습니다: " + picture->address);
    picture->onNeed = false;  // asked for again every frame otherwise
    return;
  }
  picture->decoding = true;
  const std::uint64_t ticket = im.nextJob++;
  im.onNeed.emplace(ticket, picture);
  im.Enqueue(Job{ticket, Kind::Picture, picture->address, path, im.platform, false, picture->fitToWindow, FileStamp{}});
}

void Assets::CollectOnNeed() {
  auto& im = *impl_;
  for (auto it = im.onNeed.begin(); it != im.onNeed.end();) {
    Result r;
    {
      std::lock_guard lock(im.mu);
      auto f = im.finished.find(it->first);
      if (f == im.finished.end()) {
        ++it;
        continue;
      }
      r = std::move(f->second);
      im.finished.erase(f);
    }
    if (Picture p = it->second.lock()) {
      p->decoding = false;
      if (r.ok && r.picture) {
        p->width = r.picture->width;
        p->height = r.picture->height;
        p->pixels = std::move(r.picture->pixels);
        ++p->version;
      } else {
        Debug("그림을 풀 수 없습니다: " + p->address + " (" + r.error + ")");
        p->onNeed = false;
      }
    }
    it = im.onNeed.erase(it);
  }
}

AssetHandle<AudioClip> Assets::LoadAudio(const std::string& address) {
  return AssetHandle<AudioClip>(Begin(detail::AssetState::Kind::Audio, address));
}
AssetHandle<AudioClip> Assets::LoadMusic(const std::string& address) {
  return AssetHandle<AudioClip>(Begin(detail::AssetState::Kind::Audio, address, false, true));
}

AssetHandle<Picture> Assets::LoadPictureAgain(const std::string& address) {
  return AssetHandle<Picture>(Begin(detail::AssetState::Kind::Picture, address, true));
}
AssetHandle<AudioClip> Assets::LoadAudioAgain(const std::string& address) {
  // Music held as such is opened again the same way, so what replaces it still streams.
  const auto it = impl_->musicCache.find(address);
  const bool music = it != impl_->musicCache.end() && !it->second.expired();
  return AssetHandle<AudioClip>(Begin(detail::AssetState::Kind::Audio, address, true, music));
}

std::vector<Assets::Held> Assets::HeldFrom(const std::string& file) const {
  std::vector<Held> out;
  // A file changed: an address without its extension may lead to another one now.
  memo_->resolved.clear();
  if (!IsSafeRelativePath(file)) return out;
  const fs::path changed = (root_ / fs::path(file)).lexically_normal();
  // Addresses may leave out the extension; each is matched by the file it resolves to now.
  const auto from = [&](const std::string& address) {
    fs::path p;
    return IsSafeRelativePath(address) && Resolve(address, p) && p.lexically_normal() == changed;
  };
  for (const auto& [address, weak] : impl_->pictureCache)
    if (auto p = weak.lock(); p && from(address)) out.push_back(Held{address, std::move(p), nullptr});
  for (const auto* cache : {&impl_->audioCache, &impl_->musicCache})
    for (const auto& [address, weak] : *cache)
      if (auto a = weak.lock(); a && from(address)) out.push_back(Held{address, nullptr, std::move(a)});
  return out;
}

AssetHandle<std::vector<Picture>> Assets::LoadPicturesByLabel(const std::string& label, bool onNeed) {
  auto s = Begin(detail::AssetState::Kind::Label, "labels.json");
  s->address = label;
  s->onNeed = onNeed;
  if (s->path.empty()) return AssetHandle<std::vector<Picture>>(s);
  std::string raw;
  if (!s->stamp.regular || !ReadWholeFile(s->path, raw)) {
    s->error = "no label manifest";
    s->path.clear();
    return AssetHandle<std::vector<Picture>>(s);
  }
  auto j = nlohmann::json::parse(StripBom(raw), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains(label) || !j[label].is_array()) {
    s->error = "unknown label";
    s->path.clear();
    return AssetHandle<std::vector<Picture>>(s);
  }
  for (auto& a : j[label])
    if (a.is_string()) s->addresses.push_back(a.get<std::string>());
  return AssetHandle<std::vector<Picture>>(s);
}

void Assets::Update() {
  auto& im = *impl_;
  if (waitForDecodes_) im.WaitForAll();
  CollectOnNeed();
  // Most frames load nothing.
  if (im.pending.empty() && im.decoding.empty()) return;
  std::vector<std::shared_ptr<detail::AssetState>> still;
  // Taken out first: a label load adds picture loads while it completes.
  auto pending = std::move(im.pending);
  im.pending.clear();
  using K = detail::AssetState::Kind;
  for (auto& s : pending) {
    if (s->leader) {
      // Its leader comes first in the queue, so it is done by now unless still decoding.
      if (!s->leader->done) {
        still.push_back(s);
        continue;
      }
      s->ok = s->leader->ok;
      s->error = s->leader->error;
      s->picture = s->leader->picture;
      s->audio = s->leader->audio;
      s->leader.reset();
    } else if (!s->path.empty() && !s->ok && !(s->kind == K::Label ? CompleteLabel(*s) : Collect(*s))) {
      still.push_back(s);
      continue;
    }
    s->done = true;
    if (!s->ok) {
      if (s->error == "missing") Debug("주소에 에셋이 없습니다: " + s->address);
      else if (s->error != "refused") Debug("에셋을 불러올 수 없습니다: " + s->address + " (" + s->error + ")");
      continue;
    }
    if (s->fresh) continue;  // its caller puts it in place of what is in memory
    if (s->kind == K::Picture) {
      // Two loads of one address raced; keep the first picture so both share it.
      auto& slot = im.pictureCache[s->address];
      if (auto existing = slot.lock()) s->picture = existing;
      else slot = s->picture;
    } else if (s->kind == K::Audio) {
      auto& slot = im.clipCache(s->stream)[s->address];
      if (auto existing = slot.lock()) s->audio = existing;
      else slot = s->audio;
    }
  }
  for (auto& s : im.pending) still.push_back(s);
  im.pending = std::move(still);
  std::erase_if(im.decoding, [](const auto& e) {
    auto s = e.second.lock();
    return !s || s->done;
  });
}

std::size_t Assets::pendingCount() const { return impl_->pending.size() + impl_->onNeed.size(); }

}  // namespace rt
