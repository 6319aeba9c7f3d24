// Files of the persistent data folder: whole-file UTF-8 reads (a byte-order mark is dropped)
// and atomic writes (a temporary file, flushed and renamed over the old one, so a crash leaves
// either the old file or the new one whole, never a mix).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rt {

class Files {
 public:
  // The persistent data folder; created on first use.
  void SetDataDir(const std::filesystem::path& dir) { dataDir_ = dir; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The default folder: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
  static std::filesystem::path DefaultDataDir(const std::string& app);

  // Built-in text resources are read from the content root's "Resources" folder.
  void SetResourceDir(const std::filesystem::path& dir) { resourceDir_ = dir; }
  std::optional<std::string> ReadResource(const std::string& name) const;

  static bool FileExists(const std::filesystem::path& p);
  static bool DirectoryExists(const std::filesystem::path& p);
  static bool CreateDirectory(const std::filesystem::path& p);
  // The whole file as UTF-8, without a leading byte-order mark.
  static std::optional<std::string> ReadText(const std::filesystem::path& p);
  static bool WriteTextAtomic(const std::filesystem::path& p, const std::string& text, bool withBom = false);
  // Keeps a file that could not be read under a new name beside it; returns that name.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& p);

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path resourceDir_;
};

}  // namespace rt
