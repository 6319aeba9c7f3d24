// A file opened for reads at given places: the header readers (media lengths, picture sizes)
// read a few bytes here and there and the asset loader reads whole files, each without the cost
// of a stream and its locale. Any thread; one object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

class ReadAt {
 public:
  explicit ReadAt(const std::string& path);
  ~ReadAt();
  ReadAt(const ReadAt&) = delete;
  ReadAt& operator=(const ReadAt&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The size of a regular file; 0 for anything else.
  std::uint64_t size() const { return size_; }
  // All `n` bytes from `at` on, or false.
  bool Read(std::uint64_t at, void* out, std::size_t n) const;
  // Everything from the start to the end, as the file has it now.
  bool ReadAll(std::string& out) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace rt
