#include "runtime/read_at.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace rt {

FileStamp FileStamp::Of(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  s.regular = S_ISREG(st.st_mode);
  return s;
}

bool FileStamp::Settled() const {
  // File times come from the kernel's coarse clock, a tick of a few milliseconds; a second is
  // far past any tick and any clock step between the two readings a writer would notice.
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return std::max(modifiedNs, changedNs) < nowNs - 1000000000;
}

// Non-blocking, so opening a pipe returns at once; the type is then checked on what was opened.
ReadAt::ReadAt(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) stamp_ = FileStamp::Of(st);
  if (!stamp_.regular) stamp_.size = 0;
}

ReadAt::~ReadAt() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadAt::Read(std::uint64_t at, void* out, std::size_t n) const {
  if (!ok()) return false;
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    at += static_cast<std::uint64_t>(got);
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ReadAt::ReadAll(std::string& out, std::uint64_t limit) const {
  out.clear();
  if (!ok()) return false;
  // Straight into the string, a byte more than the file had when opened: a read that comes back
  // short with exactly the file's size in hand has met the end, with no second read to see it.
  std::size_t have = 0;
  std::size_t room = static_cast<std::size_t>(std::min(stamp_.size, limit)) + 1;
  for (;;) {
    out.resize(have + room);
    const ssize_t got = ::read(fd_, out.data() + have, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.clear();
      return false;
    }
    have += static_cast<std::size_t>(got);
    out.resize(have);
    if (have > limit) return false;
    if (got == 0 || (static_cast<std::size_t>(got) < room && have == stamp_.size)) return true;
    room = 16384;
  }
}

}  // namespace rt
