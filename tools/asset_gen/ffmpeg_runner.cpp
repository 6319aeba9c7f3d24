/*
 * Runs an external program as child processes, up to maxJobs_ of them in the background. Start
 * launches a child that writes to its own log. ReapOne later collects it, moves a good result into
 * place or prints the log, and deletes the temporary files. Both work on running_, which holds the
 * children not yet collected. ProbeEncoders waits for its own child and fills the set HasEncoder
 * reads, so it has to run before encoders are asked for.
 */
#include "tools/asset_gen/ffmpeg_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

extern char** environ;

namespace asset_gen {

namespace fs = std::filesystem;

std::string FfmpegRunner::Locate(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(ss, dir, ':');) {
    // By convention an empty PATH entry means the current directory; here it is skipped, so
    // "::/usr/bin" searches /usr/bin alone.
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / name;
    std::error_code ec;
    // access with X_OK also succeeds on a directory that can be entered, hence the test for a
    // regular file.
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

FfmpegRunner::FfmpegRunner(std::string exe, fs::path workDir, int maxJobs)
    : exe_(std::move(exe)), work_(std::move(workDir)), maxJobs_(maxJobs < 1 ? 1 : maxJobs) {}

FfmpegRunner::~FfmpegRunner() { WaitAll(); }

bool FfmpegRunner::Spawn(const std::vector<std::string>& args, const fs::path& log, pid_t& pid) {
  // The array borrows its pointers from exe_ and args, which both outlive the posix_spawn call;
  // the closing null marks its end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe_.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so descriptor 1 is already the log when 2 is
  // made a copy of it.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  const int rc = posix_spawn(&pid, exe_.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0;
}

bool FfmpegRunner::ProbeEncoders(std::string& error) {
  const fs::path log = work_ / "encoders.txt";
  pid_t pid = 0;
  if (!Spawn({"-hide_banner", "-encoders"}, log, pid)) {
    error = "cannot start " + exe_;
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Lines read " A....D libmp3lame  libmp3lame MP3 (MPEG audio layer 3)".
    std::stringstream ss(line);
    std::string flags, name;
    // The legend above the list has lines such as " V..... = Video", whose second word is "="; the
    // dashed separator has no second word. Neither gets in.
    if (ss >> flags >> name && flags.size() == 6 && name != "=") encoders_.insert(name);
  }
  std::error_code ec;
  fs::remove(log, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || encoders_.empty()) {
    error = exe_ + " -encoders failed";
    return false;
  }
  return true;
}

void FfmpegRunner::Start(const std::vector<std::string>& args, const fs::path& partial, const fs::path& output,
                         std::vector<fs::path> cleanup, const std::string& what) {
  while (int(running_.size()) >= maxJobs_) ReapOne();
  Job job{0, partial, output, work_ / ("job" + std::to_string(++counter_) + ".log"), std::move(cleanup), what};
  std::error_code ec;
  // A partial left by an earlier run must go, or ReapOne could take it for the result of this one.
  fs::remove(partial, ec);
  if (!Spawn(args, job.log, job.pid)) {
    std::cerr << "asset_gen: cannot start " << exe_ << " for " << what << "\n";
    ++failures_;
    for (const fs::path& p : job.cleanup) fs::remove(p, ec);
    return;
  }
  running_.push_back(std::move(job));
}

bool FfmpegRunner::ReapOne(bool block) {
  if (running_.empty()) return false;
  int status = 0;
  // With WNOHANG a result of 0 means that children exist but none has ended, which is what stops
  // the loop in Poll.
  const pid_t pid = waitpid(-1, &status, block ? 0 : WNOHANG);
  if (pid == 0) return false;
  if (pid < 0) {
    // Nothing left to wait for: count what is still listed as lost rather than hang.
    failures_ += int(running_.size());
    running_.clear();
    return false;
  }
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pid != pid) continue;
    std::error_code ec;
    // Exit code 0 alone is not enough: the partial must also exist and hold at least one byte.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(it->partial, ec) &&
                    fs::file_size(it->partial, ec) > 0;
    if (ok) {
      fs::rename(it->partial, it->output, ec);
      if (ec) {
        std::cerr << "asset_gen: cannot move " << it->what << " into place: " << ec.message() << "\n";
        ++failures_;
      } else {
        ++finished_;
      }
    } else {
      std::cerr << "asset_gen: ffmpeg failed on " << it->what << ":\n";
      std::ifstream log(it->log);
      std::cerr << log.rdbuf() << "\n";
      fs::remove(it->partial, ec);
      ++failures_;
    }
    fs::remove(it->log, ec);
    for (const fs::path& p : it->cleanup) fs::remove(p, ec);
    // Erasing invalidates the iterator, so the loop is left at once.
    running_.erase(it);
    return true;
  }
  return true;
}

void FfmpegRunner::WaitAll() {
  while (!running_.empty()) ReapOne();
}

void FfmpegRunner::Poll() {
  while (ReapOne(false)) {
  }
}

}  // namespace asset_gen
