#include "runtime/log.h"

#include <algorithm>
#include <cstdio>

namespace rt {

bool CaptureSink::Contains(std::string_view needle) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

Log& Log::Instance() {
  static Log log;
  return log;
}

void Log::Write(std::string_view line) {
  // A sink may remove itself while writing; walk a copy.
  auto sinks = sinks_;
  for (auto& s : sinks) s->Write(line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  if (sink) sinks_.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::ClearSinks() { sinks_.clear(); }

namespace {

class StderrSink : public LogSink {
 public:
  void Write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
};

class FileSink : public LogSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  ~FileSink() override { std::fclose(f_); }
  void Write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), f_);
    std::fputc('\n', f_);
    // Flushed per line so the log of a killed run is complete up to its last line.
    std::fflush(f_);
  }

 private:
  std::FILE* f_;
};

class CallbackSink : public LogSink {
 public:
  explicit CallbackSink(std::function<void(std::string_view)> fn) : fn_(std::move(fn)) {}
  void Write(std::string_view line) override { fn_(line); }

 private:
  std::function<void(std::string_view)> fn_;
};

}  // namespace

std::shared_ptr<LogSink> MakeStderrSink() { return std::make_shared<StderrSink>(); }

std::shared_ptr<LogSink> MakeFileSink(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return nullptr;
  return std::make_shared<FileSink>(f);
}

std::shared_ptr<LogSink> MakeCallbackSink(std::function<void(std::string_view)> fn) {
  return std::make_shared<CallbackSink>(std::move(fn));
}

}  // namespace rt
