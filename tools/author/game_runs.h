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
  // The argument vector of the game that plays runs `first` … `first + count − 1`, one after
  // another with their transcripts in that order; [0] is the program.
  std::function<std::vector<std::string>(std::size_t first, std::size_t count)> argvOf;
  // One whole line of run `index`'s transcript, its newline included (the last line of a game
  // that died may lack it).
  std::function<void(std::size_t index, std::string_view line)> onOutput;
  // Run `index` ended: 0 once its end event came, else the game's exit status, or minus the
  // signal that ended it; -256 when the game could not be started at all.
  std::function<void(std::size_t index, int status)> onExit;
  // The game that played runs `first` … `first + count − 1` has exited (optional).
  std::function<void(std::size_t first, std::size_t count)> onGameExit;
  // Set (by a signal handler) to stop: the running games are ended and Run returns false.
  volatile std::sig_atomic_t* stop = nullptr;

  static constexpr int kNotStarted = -256;

  // Plays runs 0 … count − 1, `perGame` to a game and `jobs` games at a time, in order of index.
  // True when all were played.
  bool Run(std::size_t count, int jobs, std::size_t perGame = 1);
};

}  // namespace author
