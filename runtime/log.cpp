#include "runtime/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace rt {

struct CaptureSink::Lock {
  std::mutex mu;
};

struct Log::Locks {
  std::mutex sinks;  // the list; never held while a sink runs
  // Held while the sinks take a line, so lines never interleave. Recursive: a sink may log.
  std::recursive_mutex write;
};

CaptureSink::CaptureSink() : lock_(std::make_unique<Lock>()) {}
CaptureSink::~CaptureSink() = default;

void CaptureSink::Write(std::string_view line) {
  std::lock_guard lock(lock_->mu);
  lines.emplace_back(line);
}

bool CaptureSink::Contains(std::string_view needle) const {
  std::lock_guard lock(lock_->mu);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

Log::Log() : locks_(std::make_unique<Locks>()) {}
Log::~Log() = default;

Log& Log::Instance() {
  static Log log;
  return log;
}

void Log::Write(std::string_view line) {
  std::lock_guard write(locks_->write);
  // A sink may remove itself (or another thread a sink) while writing; walk a copy, which also
  // keeps a removed sink alive until it has the line.
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard lock(locks_->sinks);
    sinks = sinks_;
  }
  for (auto& s : sinks) s->Write(line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  if (!sink) return;
  std::lock_guard lock(locks_->sinks);
  sinks_.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(locks_->sinks);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::ClearSinks() {
  std::vector<std::shared_ptr<LogSink>> gone;
  {
    std::lock_guard lock(locks_->sinks);
    gone.swap(sinks_);
  }
}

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
  FileSink(std::FILE* f, bool eachLine) : f_(f), eachLine_(eachLine) {}
  ~FileSink() override { std::fclose(f_); }
  void Write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), f_);
    std::fputc('\n', f_);
    // Flushed per line so the log of a killed run is complete up to its last line.
    if (eachLine_) std::fflush(f_);
  }

 private:
  std::FILE* f_;
  bool eachLine_;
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

std::shared_ptr<LogSink> MakeFileSink(const std::string& path, bool flushEachLine) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return nullptr;
  return std::make_shared<FileSink>(f, flushEachLine);
}

std::shared_ptr<LogSink> MakeCallbackSink(std::function<void(std::string_view)> fn) {
  return std::make_shared<CallbackSink>(std::move(fn));
}

}  // namespace rt
