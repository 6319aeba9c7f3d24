// Debug log: one list of sinks. Developers read it; the player never sees it.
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

// Keeps every line so a test can read what was logged.
class CaptureSink : public LogSink {
 public:
  void Write(std::string_view line) override { lines.emplace_back(line); }
  bool Contains(std::string_view needle) const;
  std::vector<std::string> lines;
};

class Log {
 public:
  static Log& Instance();

  void Write(std::string_view line);
  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  void ClearSinks();

 private:
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// The one call game code uses.
inline void Debug(std::string_view line) { Log::Instance().Write(line); }

std::shared_ptr<LogSink> MakeStderrSink();
// Appends to a file; returns null when the file cannot be opened.
std::shared_ptr<LogSink> MakeFileSink(const std::string& path);
std::shared_ptr<LogSink> MakeCallbackSink(std::function<void(std::string_view)> fn);

}  // namespace rt
