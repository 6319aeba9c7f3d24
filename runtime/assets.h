// Assets by address. An address such as "Assets/Scenario/Jiyoo/JY_ep1.json" names a file under
// the content root; one that would leave the root is refused with a log line. Loads are
// asynchronous: a handle completes on the game thread, at the start of a later frame, and a
// routine awaits it with `co_await handle`. The payload lives while a handle or a user holds
// it; owners release their handles when they replace or remove what they show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/read_at.h"
#include "runtime/routine.h"

namespace rt {

class Platform;

namespace detail {
// Game thread only: a loader thread never touches it; it works on a copy of what to load and
// hands its result back under the loader's lock.
struct AssetState {
  enum class Kind { Text, Picture, Audio, Label } kind;
  std::string address;
  bool done = false;
  bool ok = false;
  std::string error;
  TextAsset text;
  Picture picture;
  AudioClip audio;
  std::vector<Picture> pictures;
  std::vector<std::string> addresses;  // of a label
  std::string path;  // the file, as the system names it
  FileStamp stamp;   // what was at `path` when the load began
  std::uint64_t job = 0;  // the loader's ticket while a decode is in flight
  // Decoded from the file again, past the copy in memory, which it neither takes nor replaces.
  bool fresh = false;
  bool stream = false;  // a clip loaded as music
  bool onNeed = false;  // a label whose pictures decode when drawn (see LoadPicturesByLabel)
  // A label's pictures, one load per listed address, asked for when the label is first seen.
  std::vector<std::shared_ptr<AssetState>> parts;
  bool expanded = false;
  // A second load of a picture or clip whose first is still decoding takes the first's result.
  std::shared_ptr<AssetState> leader;
};
}  // namespace detail

template <class T>
class AssetHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(std::shared_ptr<detail::AssetState> s) : s_(std::move(s)) {}
  bool valid() const { return static_cast<bool>(s_); }
  bool IsDone() const { return !s_ || s_->done; }
  // Done and loaded.
  bool Succeeded() const { return s_ && s_->done && s_->ok; }
  const std::string& error() const;
  const std::string& address() const;
  T Result() const;
  void Release() { s_.reset(); }
  auto operator co_await() const {
    auto s = s_;
    return WaitUntil([s] { return !s || s->done; });
  }

 private:
  std::shared_ptr<detail::AssetState> s_;
};

class Assets {
 public:
  Assets();
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  void SetRoot(const std::filesystem::path& root);
  // What is remembered of the content's files between loads: the files addresses led to and the
  // texts read. Engines that play one after another in one process may share one; each checks
  // every file by its stamp as it would its own, on its game thread.
  struct Memo;
  static std::shared_ptr<Memo> NewMemo();
  void ShareMemo(std::shared_ptr<Memo> memo);
  const std::filesystem::path& root() const { return root_; }
  void SetPlatform(Platform* p);

  AssetHandle<TextAsset> LoadText(const std::string& address);
  // With a backend that decodes on worker threads (a window) the picture decodes on need.
  AssetHandle<Picture> LoadPicture(const std::string& address);
  // A picture that decodes when a frame first draws it (see PictureData::onNeed): the handle
  // completes on the next frame with the picture still undecoded, or with the same failure a
  // load would have for a missing file. A backend that decodes on the game thread (headless)
  // gets a plain load.
  AssetHandle<Picture> LoadPictureOnNeed(const std::string& address);
  // Starts the decode of an on-need picture; its pixels arrive at the start of a later frame.
  void DecodeOnNeed(const Picture& picture);
  // Every frame's loads complete on that frame, however fast the loader threads are: the frame
  // start waits for every decode in flight. Screenshot runs draw the same frame N every time.
  void SetWaitForDecodes(bool on) { waitForDecodes_ = on; }
  AssetHandle<AudioClip> LoadAudio(const std::string& address);
  // Music, which a window plays from its file as it goes (one piece at a time) rather than
  // decoding it whole; elsewhere the same as LoadAudio.
  AssetHandle<AudioClip> LoadMusic(const std::string& address);
  // Every picture filed under a label in the content's "labels.json", in its listed order.
  // `onNeed`: as LoadPictureOnNeed loads them (with a window: undecoded until a frame draws one,
  // decoded at the window's size, let go of while unseen), for pictures shown one at a time.
  AssetHandle<std::vector<Picture>> LoadPicturesByLabel(const std::string& label, bool onNeed = false);

  // For a file that changed on disk (a path relative to the root): the pictures and clips in
  // memory that were read from it, which a reload replaces in place.
  struct Held {
    std::string address;
    Picture picture;
    AudioClip audio;
  };
  std::vector<Held> HeldFrom(const std::string& file) const;
  // A load that decodes the address's file again, leaving the copy in memory to its holders.
  AssetHandle<Picture> LoadPictureAgain(const std::string& address);
  AssetHandle<AudioClip> LoadAudioAgain(const std::string& address);

  // The file an address names, confined to the root; false (and a log line) when refused.
  bool Resolve(const std::string& address, std::filesystem::path& out) const;
  // The same, with what is there (empty when nothing is).
  bool Resolve(const std::string& address, std::filesystem::path& out, FileStamp& stamp) const;
  // The same, the file's name as a plain string: what loads keep, which a path's parts would
  // only make dearer to copy and compare.
  bool Resolve(const std::string& address, std::string& out, FileStamp& stamp) const;
  // True when the address resolves to an existing file (no log line when it does not).
  bool Exists(const std::string& address) const;
  // Synchronous read of a text file under the root, for start-up data and tools.
  bool ReadTextNow(const std::string& address, std::string& out) const;

  // Completes finished loads; the engine calls it at the start of every frame.
  void Update();
  std::size_t pendingCount() const;

 private:
  struct Impl;
  std::shared_ptr<detail::AssetState> Begin(detail::AssetState::Kind kind, const std::string& address,
                                            bool fresh = false, bool stream = false);
  // Starts the decode of a picture, clip or text, on its loader thread or (headless) now.
  void Decode(detail::AssetState& s);
  // Takes a finished decode's result; false while it is still in flight.
  bool Collect(detail::AssetState& s);
  void KeepText(const std::string& address, const std::string& path, const FileStamp& read,
                const TextAsset& text);
  bool CompleteLabel(detail::AssetState& s);
  // The shared on-need picture of an address that resolves to a file (a window only).
  Picture OnNeedPicture(const std::string& address);
  void CollectOnNeed();
  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;  // root_ with its links resolved, once
  // The root opened once, for checking a whole path below it in one call; -1 where it cannot be.
  int rootFd_ = -1;
  std::shared_ptr<Memo> memo_;
  bool waitForDecodes_ = false;
  std::unique_ptr<Impl> impl_;
};

// Lexical test of an address: relative, no "..", no NUL, no backslash, no drive letter.
bool IsSafeRelativePath(const std::string& address);

template <class T>
const std::string& AssetHandle<T>::error() const {
  static const std::string none;
  return s_ ? s_->error : none;
}
template <class T>
const std::string& AssetHandle<T>::address() const {
  static const std::string none;
  return s_ ? s_->address : none;
}

template <>
inline TextAsset AssetHandle<TextAsset>::Result() const {
  return Succeeded() ? s_->text : nullptr;
}
template <>
inline Picture AssetHandle<Picture>::Result() const {
  return Succeeded() ? s_->picture : nullptr;
}
template <>
inline AudioClip AssetHandle<AudioClip>::Result() const {
  return Succeeded() ? s_->audio : nullptr;
}
template <>
inline std::vector<Picture> AssetHandle<std::vector<Picture>>::Result() const {
  return Succeeded() ? s_->pictures : std::vector<Picture>{};
}

}  // namespace rt
