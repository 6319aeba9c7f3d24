// A regular file opened for reads at given places: the header readers (media lengths, picture
// sizes) read a few bytes here and there, the asset loader and the records read whole files,
// each without the cost of a stream and its locale. A pipe, a device or a folder is no file of
// ours: it is opened without waiting and not read. Any thread; one object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

struct stat;

namespace rt {

// What a file is at one moment: which file, its size and the times of its last changes. Two equal
// stamps of a settled file mean the same bytes: a rewrite in place moves a time, a replacement
// the inode.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool regular = false;

  static FileStamp Of(const struct stat& st);
  bool operator==(const FileStamp&) const = default;
  // Last changed long enough ago that a later change cannot fall in the same tick of the file
  // system's clock and leave the stamp as it is: what is read of the file after this answered
  // true can be kept by its stamp.
  bool Settled() const;
};

class ReadAt {
 public:
  explicit ReadAt(const std::string& path);
  ~ReadAt();
  ReadAt(const ReadAt&) = delete;
  ReadAt& operator=(const ReadAt&) = delete;

  // Opened, and a regular file.
  bool ok() const { return fd_ >= 0 && stamp_.regular; }
  // Something is there, a regular file or not.
  bool opened() const { return fd_ >= 0; }
  std::uint64_t size() const { return stamp_.size; }
  // The file as opened (empty unless opened).
  const FileStamp& stamp() const { return stamp_; }
  // All `n` bytes from `at` on, or false.
  bool Read(std::uint64_t at, void* out, std::size_t n) const;
  // Everything from the start to the end, as the file has it now; false on a read error or once
  // more than `limit` bytes came (a file that grows while it is read is held to it too).
  bool ReadAll(std::string& out, std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) const;

 private:
  int fd_ = -1;
  FileStamp stamp_;
};

}  // namespace rt
