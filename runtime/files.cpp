/*
 * Finds and locks the data folder, and reads and replaces whole files in it. ReadText and
 * WriteTextAtomic turn to journal_ first for the paths it covers; other writes go through
 * ReplaceFile, which fills a temporary file beside the target and renames it into place. A write
 * cut short leaves such a temporary file behind, which RemoveStaleTemps clears by its name.
 * Failures come back as false or an empty optional rather than as exceptions from the file system
 * calls.
 */
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"
#include "runtime/read_at.h"
#include "runtime/utf8.h"

namespace fs = std::filesystem;

namespace rt {

Files::~Files() {
  // Closing the descriptor releases the lock; the .lock file itself stays on disk.
  if (lockFd_ >= 0) ::close(lockFd_);
}

// For an app "game": XDG_DATA_HOME=/data gives /data/game, else HOME=/home/u gives
// /home/u/.local/share/game, else .game in the working folder. A variable set to nothing counts as
// unset.
fs::path Files::DefaultDataDir(const std::string& app) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / app;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / app;
  // The throwing overload would end the program when the working folder is gone.
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec) {
    Debug("작업 폴더를 알 수 없어 데이터 폴더를 상대 경로로 둡니다: " + ec.message());
    here = ".";
  }
  return here / ("." + app);
}

bool Files::LockDataDir() {
  // A second open would get a lock of its own and clash with the one already held, even within
  // this process.
  if (lockFd_ >= 0) return true;
  const fs::path p = dataDir_ / ".lock";
  // O_CREAT makes the file but not its folder, so dataDir_ must exist by now.
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Debug("데이터 폴더의 잠금 파일을 열 수 없습니다: " + p.string() + " (" + std::strerror(errno) + ")");
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

// Goes by the ".tmp-" that TempNameFor puts in, without looking at the process id, so it must not
// run while a write into this folder is under way. Folders below are not searched.
void Files::RemoveStaleTemps(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".tmp-") == std::string::npos) continue;
    std::error_code rm;
    if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) Debug("멈춘 저장이 남긴 임시 파일을 지웁니다: " + name);
  }
}

bool Files::FileExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool Files::AnythingAt(const fs::path& p) {
  std::error_code ec;
  // Looks at the link itself, so a dangling link still counts as something.
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool Files::DirectoryExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Files::CreateDirectory(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  // An error matters only if the folder isn't there afterwards.
  if (ec && !DirectoryExists(p)) {
    Debug("폴더를 만들 수 없습니다: " + p.string() + " (" + ec.message() + ")");
    return false;
  }
  return true;
}

std::optional<std::string> Files::ReadText(const fs::path& p) {
  // Held text wins over the disk, which may be behind it; when a covered path has nothing held,
  // the file is read as usual.
  if (journal_ && journal_->Covers(p))
    if (auto held = journal_->Held(p)) return std::string(StripBom(*held));
  const ReadAt in(p.string());
  if (!in.opened()) return std::nullopt;
  if (!in.ok()) {
    Debug("일반 파일이 아니라서 읽지 않습니다: " + p.string());
    return std::nullopt;
  }
  if (in.size() > kMaxReadBytes) {
    Debug("파일이 너무 커서 읽지 않습니다: " + p.string() + " (" + std::to_string(in.size()) + "바이트)");
    return std::nullopt;
  }
  std::string text;
  if (!in.ReadAll(text, kMaxReadBytes)) {
    if (text.size() > kMaxReadBytes) Debug("파일이 너무 커서 읽지 않습니다: " + p.string());
    return std::nullopt;
  }
  return std::string(StripBom(text));
}

// ReplaceFile calls this twice, before creating the temporary file and before the rename. Counting
// from zero, killAt_ 1 dies with nothing written and 2 with a full temporary file beside the
// untouched old one. SIGKILL lets no cleanup run.
void Files::BeforeDurableWrite() {
  ++writes_;
  if (killAt_ > 0 && writes_ == killAt_) std::raise(SIGKILL);
}

namespace {

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    // May take fewer bytes than asked: if 4 of 10 are written, the loop goes on with the remaining
    // 6.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The rename is an entry in the folder, so the folder needs its own sync to keep it through a
// crash. Best effort: failure isn't reported.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Unique per process and per write: two writers of one name never share a temporary file.
fs::path TempNameFor(const fs::path& p) {
  static std::atomic<unsigned long> serial{0};
  // Built on the full path so both names share a folder, as rename can't cross file systems.
  // Process 42's first write of save.json uses save.json.tmp-42-1.
  fs::path tmp = p;
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  return tmp;
}

}  // namespace

bool Files::WriteTextAtomic(const fs::path& p, std::string text, bool withBom) {
  // Added before the choice of route, so both store the same bytes; ReadText strips it again.
  if (withBom) text.insert(0, "\xEF\xBB\xBF");
  if (journal_ && journal_->Covers(p)) return journal_->Write(p, std::move(text));
  return ReplaceFile(p, text);
}

bool Files::ReplaceFile(const fs::path& p, const std::string& bytes, bool durable) {
  if (!p.parent_path().empty() && !CreateDirectory(p.parent_path())) return false;
  const fs::path tmp = TempNameFor(p);
  BeforeDurableWrite();
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Debug("파일을 쓸 수 없습니다: " + p.string() + " (" + std::strerror(errno) + ")");
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // The data must be on disk before the rename makes it the file, or a crash could leave an
  // empty file under the real name.
  ok = ok && (!durable || ::fsync(fd) == 0);
  // close stands first so that it runs even after a failed write; the other way round the
  // descriptor would leak.
  ok = (::close(fd) == 0) && ok;
  if (ok) BeforeDurableWrite();
  if (!ok || ::rename(tmp.c_str(), p.c_str()) != 0) {
    Debug("파일을 쓸 수 없습니다: " + p.string() + " (" + std::strerror(errno) + ")");
    ::unlink(tmp.c_str());
    return false;
  }
  if (durable) SyncDirectory(p.parent_path());
  return true;
}

std::optional<fs::path> Files::MoveAside(const fs::path& p) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (int n = 0; n < 100; ++n) {
    fs::path aside = p;
    aside += ".broken-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    // rename would silently replace a file set aside earlier in the same second, so taken names
    // are skipped: .broken-1000, then .broken-1000-1, up to -99.
    if (AnythingAt(aside)) continue;
    std::error_code ec;
    fs::rename(p, aside, ec);
    if (ec) {
      Debug("파일을 옆으로 옮길 수 없습니다: " + p.string() + " (" + ec.message() + ")");
      return std::nullopt;
    }
    return aside;
  }
  return std::nullopt;
}

std::optional<std::string> Files::ReadResource(const std::string& name) const {
  // Keeps the name to a single entry of resourceDir_. Two dots are refused anywhere, so "a..b"
  // fails too.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    Debug("리소스 이름을 받아들일 수 없습니다: " + name);
    return std::nullopt;
  }
  for (const char* ext : {"", ".txt", ".csv", ".json"}) {
    const fs::path p = resourceDir_ / (name + ext);
    // The first match decides, even if reading it fails: with stage.txt and stage.csv present,
    // "stage" gives the .txt.
    if (FileExists(p)) return ReadText(p);
  }
  return std::nullopt;
}

}  // namespace rt
