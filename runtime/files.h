// Files of the persistent data folder: whole-file UTF-8 reads (a byte-order mark is dropped)
// and atomic writes (a temporary file, flushed and renamed over the old one, so a crash leaves
// either the old file or the new one whole, never a mix).
//
// Record writes inside the preference database's folder go through its journal (rt::Prefs), so
// the files and keys of one saving moment become durable together or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// Where record writes are staged first. The preference store is the one journal of a run.
class FileJournal {
 public:
  virtual ~FileJournal() = default;
  // True when `p` lies in the journal's folder and its writes go through the journal.
  virtual bool Covers(const std::filesystem::path& p) const = 0;
  // Stages (inside a saving moment) or commits and writes (outside one) the whole new content.
  virtual bool Write(const std::filesystem::path& p, std::string bytes) = 0;
  // The newest content of a record the journal keeps in memory instead of on disk; readers
  // take it before the file.
  virtual std::optional<std::string> Held(const std::filesystem::path&) const { return std::nullopt; }
};

class Files {
 public:
  Files() = default;
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The persistent data folder; created on first use.
  void SetDataDir(const std::filesystem::path& dir) { dataDir_ = dir; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The default folder: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
  static std::filesystem::path DefaultDataDir(const std::string& app);

  // Takes the data folder for this process alone (an advisory lock on a file in it, held until
  // the process ends). False when another process holds it.
  bool LockDataDir();
  // Temporary files that a killed writer left in `dir`; they are never the real record.
  static void RemoveStaleTemps(const std::filesystem::path& dir);

  // Built-in text resources are read from the content root's "Resources" folder.
  void SetResourceDir(const std::filesystem::path& dir) { resourceDir_ = dir; }
  std::optional<std::string> ReadResource(const std::string& name) const;

  static bool FileExists(const std::filesystem::path& p);
  // Something is there under the name, whatever it is (a file, a folder, a pipe, a dangling link).
  static bool AnythingAt(const std::filesystem::path& p);
  static bool DirectoryExists(const std::filesystem::path& p);
  static bool CreateDirectory(const std::filesystem::path& p);
  // The whole file as UTF-8, without a leading byte-order mark. Only a regular file of at most
  // kMaxReadBytes is read: a pipe would block the game and a device link would never end.
  static constexpr std::size_t kMaxReadBytes = 16u << 20;
  static std::optional<std::string> ReadText(const std::filesystem::path& p);
  // The text is taken by value: a record's text is handed on through the journal, not copied.
  static bool WriteTextAtomic(const std::filesystem::path& p, std::string text, bool withBom = false);
  // The atomic replacement itself, past any journal; the journal uses it to put files in place.
  // Not `durable`: still whole or absent to every reader, but nothing waits for the disk (a
  // folder thrown away after the run, which no crash needs to find intact).
  static bool ReplaceFile(const std::filesystem::path& p, const std::string& bytes, bool durable = true);
  // Keeps a file that could not be read under a new name beside it; returns that name.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& p);

  static void SetJournal(FileJournal* journal) { journal_ = journal; }
  static FileJournal* journal() { return journal_; }

  // Crash testing: every durable write (a database commit, a file's data, a rename) is counted,
  // and with a limit set the process is killed (SIGKILL) just before write number `n`.
  static void KillBeforeWrite(long long n) { killAt_ = n; }
  static void BeforeDurableWrite();
  static long long durableWrites() { return writes_; }

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path resourceDir_;
  int lockFd_ = -1;
  static inline FileJournal* journal_ = nullptr;
  static inline long long killAt_ = 0;
  static inline long long writes_ = 0;
};

}  // namespace rt
