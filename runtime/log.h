// Debug log: one list of sinks. Developers read it; the player never sees it. Any thread may
// write (the video decoder and the asset workers do); sinks are handed one line at a time, in
// one order for all of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(std::string_view line) = 0;
};

// Keeps every line so a test can read what was logged. Contains() may be asked while other
// threads write; `lines` is read directly only when they have stopped.
class CaptureSink : public LogSink {
 public:
  CaptureSink();
  ~CaptureSink() override;
  void Write(std::string_view line) override;
  bool Contains(std::string_view needle) const;
  std::vector<std::string> lines;

 private:
  // Kept out of this header: game code includes it, and <mutex> brings in the wall clock.
  struct Lock;
  std::unique_ptr<Lock> lock_;
};

class Log {
 public:
  static Log& Instance();
  Log();
  ~Log();

  void Write(std::string_view line);
  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  void ClearSinks();

 private:
  struct Locks;
  std::unique_ptr<Locks> locks_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// The one call game code uses.
inline void Debug(std::string_view line) { Log::Instance().Write(line); }

std::shared_ptr<LogSink> MakeStderrSink();
// Appends to a file; returns null when the file cannot be opened. Each line reaches the file as
// it is written unless `flushEachLine` is false (a folder thrown away after the run), when lines
// go in blocks and the file is complete once the sink is gone.
std::shared_ptr<LogSink> MakeFileSink(const std::string& path, bool flushEachLine = true);
std::shared_ptr<LogSink> MakeCallbackSink(std::function<void(std::string_view)> fn);

}  // namespace rt
