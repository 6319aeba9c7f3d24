// Many games at once as child processes: each started from an argument vector (never through a
// shell), its standard output read as it comes, a fixed number running at a time. One thread
// waits on all their pipes, so nothing here needs a lock.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace author {

class GameRuns {
 public:
  // The argument vector of run `index`; [0] is the program.
  std::function<std::vector<std::string>(std::size_t index)> argvOf;
  // A piece of run `index`'s standard output.
  std::function<void(std::size_t index, std::string_view chunk)> onOutput;
  // Run `index` ended: its exit status, or minus the signal that ended it; -256 when it could
  // not be started at all.
  std::function<void(std::size_t index, int status)> onExit;
  // Set (by a signal handler) to stop: the running games are ended and Run returns false.
  volatile std::sig_atomic_t* stop = nullptr;

  static constexpr int kNotStarted = -256;

  // Plays runs 0 … count − 1, `jobs` at a time, in order of index. True when all were played.
  bool Run(std::size_t count, int jobs);
};

}  // namespace author
