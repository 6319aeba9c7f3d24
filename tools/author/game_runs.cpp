#include "tools/author/game_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace author {

namespace {

struct Child {
  std::size_t first = 0, count = 0;
  std::size_t current = 0;  // the run whose lines come now
  pid_t pid = -1;
  int out = -1;
  std::string partial;  // the start of a line whose end has not come yet
};

// The line that closes a run's transcript.
bool IsEnd(std::string_view line) { return line.starts_with(R"({"event":"end")"); }

// Starts the program with its standard output on a pipe, nothing on its input and its
// diagnostics dropped (the game's debug log reaches the transcript anyway).
bool Spawn(const std::vector<std::string>& args, Child& child) {
  if (args.empty()) return false;
  int pipeFds[2];
  // Close-on-exec keeps games started later from inheriting this pipe: a write end held by another
  // game would delay the end of file that Run waits for. The dup2 copy on descriptor 1 does not
  // carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    return false;
  }
  child.pid = pid;
  child.out = pipeFds[0];
  return true;
}

// Waits for the child and folds its end into one number: exit code 3 gives 3, death by SIGTERM
// (15) gives -15.
int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return GameRuns::kNotStarted;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return GameRuns::kNotStarted;
}

}  // namespace

bool GameRuns::Run(std::size_t count, int jobs, std::size_t perGame) {
  perGame = std::max<std::size_t>(perGame, 1);
  std::vector<Child> running;
  std::size_t next = 0;
  std::vector<char> buf(1 << 16);
  bool allPlayed = true;
  auto stopped = [&] { return stop && *stop; };
  const auto line = [&](Child& c, std::string_view text) {
    if (c.current >= c.first + c.count) return;  // past its last run: nothing of ours
    onOutput(c.current, text);
    if (IsEnd(text)) onExit(c.current++, 0);
  };
  // Whole lines go to their run as they come; a run is over at its end event.
  const auto feed = [&](Child& c, std::string_view chunk) {
    while (!chunk.empty()) {
      const std::size_t nl = chunk.find('\n');
      if (nl == std::string_view::npos) {
        c.partial.append(chunk);
        return;
      }
      if (c.partial.empty()) {
        line(c, chunk.substr(0, nl + 1));
      } else {
        c.partial.append(chunk.substr(0, nl + 1));
        line(c, c.partial);
        c.partial.clear();
      }
      chunk.remove_prefix(nl + 1);
    }
  };
  // The game has exited: the runs it did not end get its status.
  const auto ended = [&](Child& c, int status) {
    if (!c.partial.empty()) {
      line(c, c.partial);
      c.partial.clear();
    }
    if (c.current < c.first + c.count) allPlayed = allPlayed && status == 0;
    for (; c.current < c.first + c.count; ++c.current) onExit(c.current, status);
    if (onGameExit) onGameExit(c.first, c.count);
  };
  while ((next < count || !running.empty()) && !stopped()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      Child c;
      c.first = c.current = next;
      c.count = std::min(perGame, count - next);
      next += c.count;
      if (Spawn(argvOf(c.first, c.count), c)) {
        running.push_back(std::move(c));
      } else {
        allPlayed = false;
        ended(c, kNotStarted);
      }
    }
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.out, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& c = running[i];
      const ssize_t n = ::read(c.out, buf.data(), buf.size());
      if (n > 0) {
        feed(c, std::string_view(buf.data(), static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of its output: the game has closed it, so it is ending.
      ::close(c.out);
      Child done = std::move(c);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      ended(done, Reap(done.pid));
    }
  }
  if (running.empty()) return allPlayed && next == count;
  // Stopped early: end the games this tool started, each by its own id.
  for (const Child& c : running) ::kill(c.pid, SIGTERM);
  for (const Child& c : running) {
    ::close(c.out);
    Reap(c.pid);
  }
  return false;
}

}  // namespace author
