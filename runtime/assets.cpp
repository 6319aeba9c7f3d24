#include "runtime/assets.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "runtime/log.h"
#include "runtime/platform.h"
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

bool ReadWholeFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

}  // namespace

struct Assets::Impl {
  Platform* platform = nullptr;
  std::vector<std::shared_ptr<detail::AssetState>> pending;
  std::map<std::string, std::weak_ptr<PictureData>> pictureCache;
  std::map<std::string, std::weak_ptr<AudioClipData>> audioCache;

  // Worker side, used when the backend decodes off the game thread.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::shared_ptr<detail::AssetState>> jobs;
  std::map<detail::AssetState*, bool> finished;
  std::vector<std::thread> workers;
  bool quit = false;

  void Work(detail::AssetState& s) {
    using K = detail::AssetState::Kind;
    switch (s.kind) {
      case K::Text: {
        std::string raw;
        if (!ReadWholeFile(s.path, raw)) {
          s.error = "cannot read";
          return;
        }
        s.text = std::make_shared<TextAssetData>(TextAssetData{s.address, std::string(StripBom(raw))});
        s.ok = true;
        return;
      }
      case K::Picture: {
        auto pic = std::make_shared<PictureData>();
        pic->address = s.address;
        if (!platform || !platform->DecodePicture(s.path.string(), *pic, s.error)) return;
        s.picture = std::move(pic);
        s.ok = true;
        return;
      }
      case K::Audio: {
        auto clip = std::make_shared<AudioClipData>();
        clip->address = s.address;
        if (!platform || !platform->DecodeAudio(s.path.string(), *clip, s.error)) return;
        s.audio = std::move(clip);
        s.ok = true;
        return;
      }
      case K::Label:
        return;  // assembled on the game thread from the per-picture loads
    }
  }

  void StartWorkers() {
    if (!workers.empty()) return;
    for (int i = 0; i < 2; ++i) {
      workers.emplace_back([this] {
        for (;;) {
          std::shared_ptr<detail::AssetState> job;
          {
            std::unique_lock lock(mu);
            cv.wait(lock, [&] { return quit || !jobs.empty(); });
            if (quit) return;
            job = std::move(jobs.front());
            jobs.pop_front();
          }
          Work(*job);
          std::lock_guard lock(mu);
          finished[job.get()] = true;
        }
      });
    }
  }

  ~Impl() {
    {
      std::lock_guard lock(mu);
      quit = true;
    }
    cv.notify_all();
    for (auto& t : workers) t.join();
  }
};

Assets::Assets() : impl_(std::make_unique<Impl>()) {}
Assets::~Assets() = default;

void Assets::SetRoot(const fs::path& root) { root_ = root; }
void Assets::SetPlatform(Platform* p) { impl_->platform = p; }

bool Assets::Resolve(const std::string& address, fs::path& out) const {
  if (!IsSafeRelativePath(address)) {
    Debug("asset address refused (outside the content root): " + address);
    return false;
  }
  fs::path p = root_ / fs::path(address);
  std::error_code ec;
  if (!fs::exists(p, ec) && !fs::path(address).has_extension()) {
    for (const char* ext : {".png", ".jpg", ".json", ".txt", ".wav", ".mp3", ".ogg", ".mp4", ".webm"}) {
      fs::path q = p;
      q += ext;
      if (fs::exists(q, ec)) {
        p = q;
        break;
      }
    }
  }
  if (fs::exists(p, ec)) {
    // A link inside the content must not lead outside it either.
    const fs::path canon = fs::weakly_canonical(p, ec);
    const fs::path base = fs::weakly_canonical(root_, ec);
    auto rel = canon.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
      Debug("asset address refused (outside the content root): " + address);
      return false;
    }
  }
  out = p;
  return true;
}

bool Assets::Exists(const std::string& address) const {
  if (!IsSafeRelativePath(address)) return false;
  fs::path p;
  std::error_code ec;
  return Resolve(address, p) && fs::is_regular_file(p, ec);
}

bool Assets::ReadTextNow(const std::string& address, std::string& out) const {
  fs::path p;
  std::string raw;
  if (!Resolve(address, p) || !ReadWholeFile(p, raw)) return false;
  out = std::string(StripBom(raw));
  return true;
}

std::shared_ptr<detail::AssetState> Assets::Begin(detail::AssetState::Kind kind, const std::string& address) {
  auto s = std::make_shared<detail::AssetState>();
  s->kind = kind;
  s->address = address;
  std::error_code ec;
  if (!Resolve(address, s->path)) {
    s->error = "refused";
    s->path.clear();
  } else if (kind != detail::AssetState::Kind::Label && !fs::is_regular_file(s->path, ec)) {
    s->error = "missing";
    s->path.clear();
  }
  impl_->pending.push_back(s);
  if (s->path.empty()) return s;

  using K = detail::AssetState::Kind;
  // A picture or clip already in memory is shared, not decoded again.
  if (kind == K::Picture) {
    if (auto it = impl_->pictureCache.find(address); it != impl_->pictureCache.end())
      if (auto p = it->second.lock()) {
        s->picture = p;
        s->ok = true;
        return s;
      }
  } else if (kind == K::Audio) {
    if (auto it = impl_->audioCache.find(address); it != impl_->audioCache.end())
      if (auto a = it->second.lock()) {
        s->audio = a;
        s->ok = true;
        return s;
      }
  }
  if (kind != K::Label && impl_->platform && impl_->platform->decodesOnWorkerThreads()) {
    impl_->StartWorkers();
    {
      std::lock_guard lock(impl_->mu);
      impl_->jobs.push_back(s);
    }
    impl_->cv.notify_one();
  }
  return s;
}

AssetHandle<TextAsset> Assets::LoadText(const std::string& address) {
  return AssetHandle<TextAsset>(Begin(detail::AssetState::Kind::Text, address));
}
AssetHandle<Picture> Assets::LoadPicture(const std::string& address) {
  return AssetHandle<Picture>(Begin(detail::AssetState::Kind::Picture, address));
}
AssetHandle<AudioClip> Assets::LoadAudio(const std::string& address) {
  return AssetHandle<AudioClip>(Begin(detail::AssetState::Kind::Audio, address));
}

AssetHandle<std::vector<Picture>> Assets::LoadPicturesByLabel(const std::string& label) {
  auto s = Begin(detail::AssetState::Kind::Label, "labels.json");
  s->address = label;
  if (s->path.empty()) return AssetHandle<std::vector<Picture>>(s);
  std::string raw;
  std::error_code ec;
  if (!fs::is_regular_file(s->path, ec) || !ReadWholeFile(s->path, raw)) {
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
  const bool workers = im.platform && im.platform->decodesOnWorkerThreads();
  std::vector<std::shared_ptr<detail::AssetState>> still;
  // Taken out first: a label load adds picture loads while it completes.
  auto pending = std::move(im.pending);
  im.pending.clear();
  using K = detail::AssetState::Kind;
  for (auto& s : pending) {
    if (!s->path.empty() && !s->ok) {
      if (s->kind == K::Label) {
        for (auto& a : s->addresses) {
          fs::path p;
          std::error_code ec;
          if (!Resolve(a, p) || !fs::is_regular_file(p, ec)) {
            Debug("asset not found under label " + s->address + ": " + a);
            continue;
          }
          Picture pic;
          if (auto it = im.pictureCache.find(a); it != im.pictureCache.end()) pic = it->second.lock();
          if (!pic) {
            pic = std::make_shared<PictureData>();
            pic->address = a;
            std::string err;
            if (!im.platform || !im.platform->DecodePicture(p.string(), *pic, err)) {
              Debug("picture cannot be decoded: " + a + " (" + err + ")");
              continue;
            }
            im.pictureCache[a] = pic;
          }
          s->pictures.push_back(pic);
        }
        s->ok = true;
      } else if (workers) {
        std::lock_guard lock(im.mu);
        auto it = im.finished.find(s.get());
        if (it == im.finished.end()) {
          still.push_back(s);
          continue;
        }
        im.finished.erase(it);
      } else {
        im.Work(*s);
      }
    }
    s->done = true;
    if (!s->ok) {
      if (s->error == "missing") Debug("no asset at address: " + s->address);
      else if (s->error != "refused") Debug("asset cannot be loaded: " + s->address + " (" + s->error + ")");
      continue;
    }
    if (s->kind == K::Picture) {
      // Two loads of one address raced; keep the first picture so both share it.
      auto& slot = im.pictureCache[s->address];
      if (auto existing = slot.lock()) s->picture = existing;
      else slot = s->picture;
    } else if (s->kind == K::Audio) {
      auto& slot = im.audioCache[s->address];
      if (auto existing = slot.lock()) s->audio = existing;
      else slot = s->audio;
    }
  }
  for (auto& s : im.pending) still.push_back(s);
  im.pending = std::move(still);
}

std::size_t Assets::pendingCount() const { return impl_->pending.size(); }

}  // namespace rt
