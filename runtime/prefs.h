// The key-value preference store: ints and strings in an SQLite database in the persistent data
// folder. Outside a saving moment every set is committed before it returns.
//
// A saving moment (rt::SaveGroup) gathers the keys and the record files that belong together: a
// resume point, a stat change, a new day, the game-over wipe. Its sets and file writes are held
// back and become durable in one transaction when the outermost group ends: the keys, and the
// files' new contents as a redo journal in the same database. That commit is the point of no
// return; then the files are replaced atomically and the journal is cleared. A journal found at
// start-up (the process died between the two) is rolled forward, so after a kill at any instant
// the store and the files hold either the whole old moment or the whole new one.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "runtime/files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

class Prefs : public FileJournal {
 public:
  using Value = std::variant<int, std::string>;

  Prefs() = default;
  ~Prefs() override;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the database and finishes a saving moment a killed run left behind;
  // false with a log line when it cannot. Until it is open the store keeps values in memory
  // only. The first store opened takes the record files of its folder into its journal.
  // A scratch store is for a folder that is thrown away after the run (a simulated year): the
  // same keys and files, but the keys and the record files are kept in memory (readers through
  // rt::Files see the records) and written out when the store closes, so nothing waits for the
  // disk. It promises nothing after a kill.
  bool Open(const std::string& path, bool scratch = false);
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  // A value a kill may lose back to the last saving moment, such as the index of the line most
  // recently started: reads see it at once, and it is written with the next commit of any kind
  // (a saving moment, a plain set) or when the store closes, never as a commit of its own.
  void SetIntWithNextCommit(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  const std::map<std::string, Value>& all() const { return values_; }

  // Reads see every set at once; only durability waits for the end of the outermost group.
  void BeginGroup() { ++depth_; }
  void EndGroup();
  bool inGroup() const { return depth_ > 0; }

  bool Covers(const std::filesystem::path& p) const override;
  bool Write(const std::filesystem::path& p, std::string bytes) override;
  std::optional<std::string> Held(const std::filesystem::path& p) const override;

 private:
  struct Staged {
    bool clearAll = false;
    std::map<std::string, std::optional<Value>> keys;  // nullopt: deleted
    std::map<std::string, std::string> files;          // path in the folder -> new content
    bool empty() const { return !clearAll && keys.empty() && files.empty(); }
  };
  bool Exec(const char* sql, const char* what);
  bool Commit(const Staged& s);
  bool CommitToDatabase(const Staged& s);
  bool CommitAlone(const std::string& key, const std::optional<Value>& v);
  // A scratch store takes the contents over: `files` may be left empty.
  void PutFilesInPlace(std::map<std::string, std::string>& files);
  bool AlreadyInPlace(const std::string& rel, const std::string& bytes) const;
  void RollForward();
  std::optional<std::string> InFolder(const std::filesystem::path& p) const;
  void Stage(const std::string& key, std::optional<Value> v);

  std::map<std::string, Value> values_;
  std::filesystem::path folder_;
  int depth_ = 0;
  bool scratch_ = false;
  Staged staged_;
  // Sets that wait for the next commit (SetIntWithNextCommit).
  std::map<std::string, Value> riders_;
  // What this store last put in place, per record: most saving moments write some records
  // unchanged, and rewriting them would cost a rename and two waits for the disk each.
  std::map<std::string, std::string> inPlace_;
  // A scratch store's records and keys, not yet on disk.
  std::map<std::string, std::string> held_;
  Staged unwritten_;
  // Where each path asked about lies in the folder: the same few records are written at every
  // saving moment, and working it out takes a dozen allocations. Absolute paths only, since a
  // relative one means what the working folder makes of it.
  mutable std::map<std::string, std::optional<std::string>, std::less<>> inFolder_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* journalPut_ = nullptr;
  sqlite3_stmt* journalDone_ = nullptr;
};

// One saving moment: lives in the frame of the routine or function that saves, and commits what
// was staged when the outermost group of the store ends, however its frame is left.
class SaveGroup {
 public:
  SaveGroup();  // the running game's store
  explicit SaveGroup(Prefs& prefs) : prefs_(&prefs) { prefs_->BeginGroup(); }
  ~SaveGroup() { prefs_->EndGroup(); }
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;

 private:
  Prefs* prefs_;
};

}  // namespace rt
