// Changes of the files below a folder, for the writers' live reload. The platform's way of
// hearing of them (inotify on the Linux desktop) lives only here; where there is none (Android,
// other systems) WatchFolder says so and the game plays on without it.
//
// Nothing runs off the game thread: the loop polls once a frame, and a poll that finds nothing
// costs one read that returns at once. Editors write in steps (truncate, write, rename), so a
// file is handed out only once it has been still for a settle time on the wall clock: the file
// system keeps real time whatever clock the frames run on.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Which changed files have been still long enough, on a clock the caller gives: the watcher's
// own bookkeeping, kept apart so it can be tried without waiting on real time.
class SettleQueue {
 public:
  explicit SettleQueue(double settleSeconds) : settle_(settleSeconds) {}
  // A change of `file` at `now`; a later change of the same file starts its wait again.
  void Touch(const std::string& file, double now);
  // The files whose last change is at least the settle time before `now`, sorted; they leave
  // the queue.
  std::vector<std::string> TakeSettled(double now);
  // Seconds from `now` until the next file settles; negative when none is waiting.
  double SecondsUntilNext(double now) const;
  bool empty() const { return last_.empty(); }

 private:
  double settle_;
  std::map<std::string, double> last_;
};

class FileWatch {
 public:
  static constexpr double kSettleSeconds = 0.2;
  // How long a sleeping loop may wait before it polls again while nothing is settling: a writer
  // sees a change within a second however idle the game is.
  static constexpr double kIdleWakeSeconds = 0.1;

  virtual ~FileWatch() = default;
  // Non-blocking. The files changed (written, replaced, created or removed) below the folder
  // that have since been still for the settle time: paths relative to the folder, "/"
  // separated, sorted.
  virtual std::vector<std::string> Poll() = 0;
  // For a loop that sleeps: how long it may sleep before the next poll can find something.
  virtual double SecondsUntilDue() const = 0;
  // Sleeps up to `seconds`, waking early when a change arrives.
  virtual void Wait(double seconds) = 0;
};

// The platform's watcher over `root` and every folder below it, or null with the reason in
// `why` (no such facility on this platform, or the folder cannot be watched).
std::unique_ptr<FileWatch> WatchFolder(const std::filesystem::path& root, std::string& why);

}  // namespace rt
