#include "runtime/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/log.h"
#include "runtime/utf8.h"

namespace fs = std::filesystem;

namespace rt {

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

bool Files::FileExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool Files::DirectoryExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Files::CreateDirectory(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec && !DirectoryExists(p)) {
    Debug("cannot create folder " + p.string() + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> Files::ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::string(StripBom(ss.str()));
}

namespace {

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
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

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool Files::WriteTextAtomic(const fs::path& p, const std::string& text, bool withBom) {
  if (!p.parent_path().empty() && !CreateDirectory(p.parent_path())) return false;
  fs::path tmp = p;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug("cannot write " + p.string() + ": " + std::strerror(errno));
    return false;
  }
  static const char kBom[] = "\xEF\xBB\xBF";
  bool ok = (!withBom || WriteAll(fd, kBom, 3)) && WriteAll(fd, text.data(), text.size());
  // The data must be on disk before the rename makes it the file, or a crash could leave an
  // empty file under the real name.
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), p.c_str()) != 0) {
    Debug("cannot write " + p.string() + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDirectory(p.parent_path());
  return true;
}

std::optional<fs::path> Files::MoveAside(const fs::path& p) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (int n = 0; n < 100; ++n) {
    fs::path aside = p;
    aside += ".broken-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    if (FileExists(aside)) continue;
    std::error_code ec;
    fs::rename(p, aside, ec);
    if (ec) {
      Debug("cannot move aside " + p.string() + ": " + ec.message());
      return std::nullopt;
    }
    return aside;
  }
  return std::nullopt;
}

std::optional<std::string> Files::ReadResource(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    Debug("resource name refused: " + name);
    return std::nullopt;
  }
  for (const char* ext : {"", ".txt", ".csv", ".json"}) {
    const fs::path p = resourceDir_ / (name + ext);
    if (FileExists(p)) return ReadText(p);
  }
  return std::nullopt;
}

}  // namespace rt
