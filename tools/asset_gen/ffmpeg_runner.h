// ffmpeg as a child process. It is started with an argument list, never through a shell, so
// nothing read from a list file can become part of a command; several run at once while the
// generator goes on drawing pictures, and each output is renamed into place only when its
// ffmpeg succeeded, so an interrupted build never leaves a half-written sound behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace asset_gen {

class FfmpegRunner {
 public:
  // The program to run: a path, or a name looked up on PATH. Empty when it is not there.
  static std::string Locate(const std::string& nameOrPath);

  FfmpegRunner(std::string exe, std::filesystem::path workDir, int maxJobs);
  ~FfmpegRunner();

  // Asks ffmpeg which encoders it was built with; false (with a reason) when it cannot run.
  bool ProbeEncoders(std::string& error);
  bool HasEncoder(const std::string& name) const { return encoders_.count(name) > 0; }

  // Runs ffmpeg with `args` (without the program name). On success `partial` becomes `output`;
  // the files in `cleanup` are deleted either way. Waits first while all slots are busy.
  void Start(const std::vector<std::string>& args, const std::filesystem::path& partial,
             const std::filesystem::path& output, std::vector<std::filesystem::path> cleanup, const std::string& what);
  void WaitAll();
  // Collects the jobs that have ended, without waiting for the others.
  void Poll();
  bool HasFreeSlot() const { return int(running_.size()) < maxJobs_; }
  int failures() const { return failures_; }
  int finished() const { return finished_; }

 private:
  struct Job {
    pid_t pid;
    std::filesystem::path partial, output, log;
    std::vector<std::filesystem::path> cleanup;
    std::string what;
  };
  bool Spawn(const std::vector<std::string>& args, const std::filesystem::path& log, pid_t& pid);
  // Waits for one job to end (or only looks, when `block` is false); false when none ended.
  bool ReapOne(bool block = true);

  std::string exe_;
  std::filesystem::path work_;
  int maxJobs_;
  std::vector<Job> running_;
  std::set<std::string> encoders_;
  int failures_ = 0, finished_ = 0, counter_ = 0;
};

}  // namespace asset_gen
