/*
 * Turns inotify events into a list of changed files. WatchFolder opens the inotify descriptor and
 * AddTree puts one watch on each folder it can. Poll then drains the kernel's events, Take joins
 * each event's name to the folder path kept in folders_ under its watch number and touches the
 * SettleQueue, and TakeSettled hands out what has been still long enough. Without inotify,
 * WatchFolder just gives a reason and null.
 */
#include "runtime/file_watch.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/log.h"

#if defined(__linux__) && !defined(__ANDROID__)
#define RT_HAVE_INOTIFY 1
#include <errno.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace rt {

void SettleQueue::Touch(const std::string& file, double now) { last_[file] = now; }

std::vector<std::string> SettleQueue::TakeSettled(double now) {
  std::vector<std::string> out;
  for (auto it = last_.begin(); it != last_.end();) {
    if (now - it->second >= settle_) {
      out.push_back(it->first);
      it = last_.erase(it);
    } else {
      ++it;
    }
  }
  return out;  // the map keeps them sorted
}

// Time left is clamped at 0, so the -1 start value can't be mistaken for a wait. With a settle
// time of 0.2, a file touched at 5.0 and again at 5.1 has 0.1 left at 5.2.
double SettleQueue::SecondsUntilNext(double now) const {
  double next = -1;
  for (const auto& [file, at] : last_) {
    const double left = std::max(0.0, at + settle_ - now);
    if (next < 0 || left < next) next = left;
  }
  return next;
}

#ifdef RT_HAVE_INOTIFY

namespace {

// Steady clock: setting the system time neither releases a file early nor holds it back.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
// Folders are watched as they are, never through a link: the watch stays inside the folder.
constexpr std::uint32_t kWatchFlags = kFileEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// Owns the descriptor, hence no copies: a second owner would close it twice.
class InotifyWatch : public FileWatch {
 public:
  InotifyWatch(int fd, fs::path root) : fd_(fd), root_(std::move(root)) {}
  ~InotifyWatch() override { close(fd_); }
  InotifyWatch(const InotifyWatch&) = delete;
  InotifyWatch& operator=(const InotifyWatch&) = delete;

  // The folder `relative` ("" for the root) and every folder below it. Files already inside a
  // folder that appeared after the watch began count as changed: they were written unseen.
  bool AddTree(const std::string& relative, bool touchFiles) {
    // The watch goes on before the listing, so a file made in between shows up in one or both; a
    // double touch merely restarts its wait. Only a failure on this top folder makes the call
    // fail.
    if (!AddFolder(relative)) return false;
    std::error_code ec;
    const fs::path top = relative.empty() ? root_ : root_ / relative;
    for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string rel = it->path().lexically_relative(root_).generic_string();
      // Tested before is_directory, which follows links and would take a link to a folder for a
      // folder.
      if (it->is_symlink(ec)) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory(ec)) AddFolder(rel);
      else if (touchFiles) queue_.Touch(rel, WallSeconds());
    }
    return true;
  }

  std::vector<std::string> Poll() override {
    Drain();
    return queue_.TakeSettled(WallSeconds());
  }

  double SecondsUntilDue() const override {
    const double next = queue_.SecondsUntilNext(WallSeconds());
    return next < 0 ? kIdleWakeSeconds : std::min(next, kIdleWakeSeconds);
  }

  void Wait(double seconds) override {
    if (seconds <= 0) return;
    pollfd p{fd_, POLLIN, 0};
    // Rounded up, since 0.4 ms cut to 0 would make poll return at once and a sleeping loop spin.
    // The cap of an hour keeps an infinite wait within int.
    const int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
    while (::poll(&p, 1, ms) < 0 && errno == EINTR) {
    }
  }

 private:
  bool AddFolder(const std::string& relative) {
    const fs::path p = relative.empty() ? root_ : root_ / relative;
    const int wd = inotify_add_watch(fd_, p.c_str(), kWatchFlags);
    if (wd < 0) {
      Debug("폴더의 변경을 지켜볼 수 없습니다: " + p.string());
      return false;
    }
    // The kernel returns the same number for a folder already watched, so adding a folder again
    // after a rename inside the tree replaces its old path here.
    folders_[wd] = relative;
    return true;
  }

  // Everything the kernel has queued, without waiting.
  void Drain() {
    alignas(inotify_event) char buf[16 * 1024];
    for (;;) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;  // EAGAIN: nothing more
      }
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        Take(*e);
        // Events vary in length: len counts the name with its null padding, so a 16-byte header
        // with len 16 moves on by 32.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

  void Take(const inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
      Debug("파일 변경 알림이 넘쳐 일부 변경을 놓쳤습니다");
      return;
    }
    const auto folder = folders_.find(e.wd);
    if (folder == folders_.end()) return;
    // Must come before the len test: this event carries no name, and the entry of a removed watch
    // would otherwise stay in the map.
    if (e.mask & IN_IGNORED) {
      folders_.erase(folder);
      return;
    }
    if (e.len == 0) return;
    const std::string name(e.name);
    const std::string rel = folder->second.empty() ? name : folder->second + "/" + name;
    if (e.mask & IN_ISDIR) {
      if (e.mask & (IN_CREATE | IN_MOVED_TO)) AddTree(rel, true);
      return;
    }
    queue_.Touch(rel, WallSeconds());
  }

  int fd_;
  fs::path root_;
  std::map<int, std::string> folders_;
  SettleQueue queue_{kSettleSeconds};
};

}  // namespace

std::unique_ptr<FileWatch> WatchFolder(const fs::path& root, std::string& why) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    why = "폴더가 없습니다: " + root.string();
    return nullptr;
  }
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    why = "파일 변경 알림(inotify)을 쓸 수 없습니다";
    return nullptr;
  }
  // From here the watch owns fd, so the failure return below closes it too.
  auto watch = std::make_unique<InotifyWatch>(fd, root);
  if (!watch->AddTree("", false)) {
    why = "폴더를 지켜볼 수 없습니다: " + root.string();
    return nullptr;
  }
  return watch;
}

#else

std::unique_ptr<FileWatch> WatchFolder(const fs::path&, std::string& why) {
  why = "이 플랫폼에서는 파일 변경을 지켜볼 수 없습니다";
  return nullptr;
}

#endif

}  // namespace rt
