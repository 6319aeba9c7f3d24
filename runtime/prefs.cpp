/*
 * Keeps preference values in a memory map that answers the reads and sends changes on to an SQLite
 * file. A plain change goes into staged_ while a group is open, into unwritten_ for a scratch
 * store, and otherwise to the database at once. Staged contents pass through Commit, and only when
 * that succeeds does PutFilesInPlace replace the record files and clear their journal rows. Values
 * in riders_ travel with the next commit. Open has to succeed before any value reaches the
 * database; it loads the map and finishes leftover journal rows, and Close flushes what still
 * waits.
 */
#include "runtime/prefs.h"

#include <sqlite3.h>

#include <cstdint>

#include <vector>

#include "runtime/engine.h"
#include "runtime/log.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

// sqlite3_errmsg describes the most recent call on the connection, so this has to run before
// another call replaces the message. A null db leaves the SQLite part out.
void Note(sqlite3* db, const std::string& what) {
  Debug("환경설정 저장소: " + what + (db ? std::string(" (") + sqlite3_errmsg(db) + ")" : std::string()));
}

// Uses the overload that does not throw; if the working folder cannot be found, the path is
// normalized as given. Normalizing works on the text alone, so "save/x/../a" becomes "save/a"
// without the path having to exist.
fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return (ec ? p : a).lexically_normal();
}

// A journal entry names a file below the store's folder; anything else is not ours to write.
bool PlainRelative(const std::string& rel) {
  // An empty entry would name the folder itself, and a NUL would cut the path short once it
  // reaches the system as a C string.
  if (rel.empty() || rel.find('\0') != std::string::npos) return false;
  const fs::path p(rel);
  // A path with only a root name or only a root directory does not count as absolute on Windows,
  // yet joining it to folder_ would still replace part or all of the folder.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

SaveGroup::SaveGroup() : prefs_(&PlayerPrefs()) { prefs_->BeginGroup(); }

Prefs::~Prefs() { Close(); }

// The order matters: staged contents and riders go first because a scratch store's Commit only
// moves them into unwritten_ and held_, which are written after that. Each step checks for work,
// so closing a store that is not open is harmless, and Open relies on this.
void Prefs::Close() {
  if (!staged_.empty()) {
    // Only a group still open when the store closes gets here; what it holds is the latest state.
    Debug("저장 묶음이 끝나기 전에 환경설정 저장소를 닫아 모은 내용을 지금 씁니다");
    Staged s = std::move(staged_);
    staged_ = Staged{};
    if (Commit(s)) PutFilesInPlace(s.files);
  }
  // An empty moment is enough to get the riders written, since both forms of commit add them by
  // themselves.
  if (!riders_.empty() && db_) Commit(Staged{});
  riders_.clear();
  if (!unwritten_.empty() && db_) {
    Staged all = std::move(unwritten_);
    unwritten_ = Staged{};
    CommitToDatabase(all);
  }
  for (const auto& [rel, bytes] : held_) Files::ReplaceFile(folder_ / rel, bytes, false);
  held_.clear();
  inPlace_.clear();
  inFolder_.clear();
  depth_ = 0;
  if (Files::journal() == this) Files::SetJournal(nullptr);
  // Statements are finalized before the connection, because sqlite3_close refuses to close one
  // that still has prepared statements.
  for (sqlite3_stmt** st : {&upsert_, &remove_, &journalPut_, &journalDone_}) {
    if (*st) sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Prefs::Exec(const char* sql, const char* what) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Note(db_, what);
  return false;
}

// Closes whatever was open first, so one object can be opened again on another path. folder_ is
// set before the journal is read, as the journal's paths are relative to it.
bool Prefs::Open(const std::string& path, bool scratch) {
  Close();
  values_.clear();
  scratch_ = scratch;
  folder_ = Absolute(fs::path(path)).parent_path();
  // The log line comes before Close, which drops the connection that holds the error text.
  // sqlite3_open_v2 usually hands back a connection even when it fails, and Close releases that
  // one too.
  auto fail = [&](const char* what) {
    Note(db_, std::string(what) + ": " + path);
    Close();
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    return fail("열 수 없습니다");
  // Another connection's lock is waited out for up to two seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 2000);
  // WAL with full sync: a commit is durable when it returns, and a kill mid-commit rolls back.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT);"
      "CREATE TABLE IF NOT EXISTS journal (path TEXT PRIMARY KEY NOT NULL, body BLOB NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("준비할 수 없습니다");
  // A scratch store keeps its rollback journal in memory and the file to itself: nothing there
  // must survive a kill, and nobody else opens it.
  if (scratch_ && !Exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; PRAGMA locking_mode=EXCLUSIVE;",
                        "동기화 수준을 바꿀 수 없습니다"))
    return fail("준비할 수 없습니다");

  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM prefs", -1, &q, nullptr) != SQLITE_OK)
    return fail("읽을 수 없습니다");
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto* k = sqlite3_column_text(q, 0);
    if (!k) continue;
    const std::string key = reinterpret_cast<const char*>(k);
    // The filled column decides the type: text in sval makes a string, otherwise the row is an
    // int. A row with both columns null reads as 0.
    if (sqlite3_column_type(q, 2) != SQLITE_NULL) {
      values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
      continue;
    }
    const sqlite3_int64 v = sqlite3_column_int64(q, 1);
    if (v < INT32_MIN || v > INT32_MAX) {
      // Only a damaged or foreign database holds one; the key reads as unset.
      Note(nullptr, "정수 범위를 벗어난 값이라 읽지 않습니다: " + key);
      continue;
    }
    values_[key] = static_cast<int>(v);
  }
  sqlite3_finalize(q);
  // The upsert overwrites both value columns, so a key that changes from int to string leaves no
  // old number behind.
  if (sqlite3_prepare_v2(db_, "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO journal(path, body) VALUES(?1, ?2)", -1, &journalPut_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM journal WHERE path = ?1", -1, &journalDone_, nullptr) != SQLITE_OK)
    return fail("문장을 준비할 수 없습니다");
  // Needs folder_ and the journalDone_ statement, so it comes after both. It also runs before this
  // store can be registered as the journal for new writes.
  RollForward();
  if (!Files::journal()) Files::SetJournal(this);
  return true;
}

// A key that holds a string counts as unset here, with no conversion: after SetString("n", "5"),
// GetInt("n", 3) returns 3 although HasKey("n") is true.
int Prefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

namespace {

// Runs one prepared statement for one key: the upsert when there is a value, the delete when v is
// nullopt. The unused value column is bound to null, which is what lets Open tell the types apart.
// It opens no transaction, so outside one the statement commits by itself.
bool Apply(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove, const std::string& key,
           const std::optional<Prefs::Value>& v) {
  sqlite3_stmt* st = v ? upsert : remove;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (v) {
    if (auto* i = std::get_if<int>(&*v)) {
      sqlite3_bind_int64(st, 2, *i);
      sqlite3_bind_null(st, 3);
    } else {
      const auto& s = std::get<std::string>(*v);
      sqlite3_bind_null(st, 2);
      sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  const bool ok = sqlite3_step(st) == SQLITE_DONE;
  // Resetting ends the statement at once; left as it is, it could keep its hold on the database
  // until its next use.
  sqlite3_reset(st);
  if (!ok) Note(db, "쓸 수 없습니다: " + key);
  return ok;
}

}  // namespace

// Decides when a changed key becomes durable; the callers have already updated values_. The key's
// rider is dropped first because it is older than this change. An open group takes precedence over
// the scratch rule, so a scratch store's group reaches unwritten_ only when it ends.
void Prefs::Stage(const std::string& key, std::optional<Value> v) {
  if (!db_) return;
  riders_.erase(key);
  if (depth_ > 0) {
    staged_.keys[key] = std::move(v);
    return;
  }
  if (scratch_) {
    unwritten_.keys[key] = std::move(v);
    return;
  }
  // Waiting riders need a transaction around them and this key. Without riders, the single
  // statement below is a transaction of its own.
  if (!riders_.empty()) {
    CommitAlone(key, v);
    return;
  }
  Files::BeforeDurableWrite();
  Apply(db_, upsert_, remove_, key, v);
}

bool Prefs::CommitAlone(const std::string& key, const std::optional<Value>& v) {
  Staged one;
  one.keys[key] = v;
  return Commit(one);
}

void Prefs::SetIntWithNextCommit(const std::string& key, int value) {
  values_[key] = value;
  if (!db_) return;
  // Inside a saving moment it belongs to that moment's commit like any other key.
  if (depth_ > 0) {
    // An older rider for the same key may remain in riders_. The commit skips riders whose key the
    // moment writes, so with rider 4 and staged 5, the database gets 5.
    staged_.keys[key] = Value(value);
    return;
  }
  riders_[key] = Value(value);
}

void Prefs::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Stage(key, Value(value));
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Stage(key, Value(value));
}

void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  Stage(key, std::nullopt);
}

void Prefs::DeleteAll() {
  values_.clear();
  riders_.clear();
  if (!db_) return;
  if (depth_ > 0 || scratch_) {
    Staged& s = depth_ > 0 ? staged_ : unwritten_;
    // The flag stands for a clear that happens before the keys kept beside it, so earlier sets are
    // dropped and later ones survive. Set a, DeleteAll, set b in one group ends with b alone.
    // Staged files are not affected.
    s.clearAll = true;
    s.keys.clear();
    return;
  }
  Files::BeforeDurableWrite();
  Exec("DELETE FROM prefs", "비울 수 없습니다");
}

// A call without an open group does nothing, and inner groups only count down: at depth 2, the
// first call leaves 1 and commits nothing. Files are touched only after the commit succeeded,
// since the journal rows must exist before a replacement starts.
void Prefs::EndGroup() {
  if (depth_ == 0) return;
  if (--depth_ > 0 || staged_.empty()) return;
  Staged s = std::move(staged_);
  // Moving leaves the clearAll flag as it was, so staged_ needs a fresh value or the next group
  // would clear the table again.
  staged_ = Staged{};
  if (Commit(s)) PutFilesInPlace(s.files);
}

// Gives the path relative to folder_, or nullopt when it lies outside. With folder /data/save,
// /data/save/days/1.json gives "days/1.json", while /data/b.json gives "../b.json" and is refused
// by PlainRelative. Refusals are cached as well. Close empties the cache, because the answers hold
// for one folder only.
std::optional<std::string> Prefs::InFolder(const fs::path& p) const {
  if (folder_.empty()) return std::nullopt;
  const bool keep = p.is_absolute();
  if (keep)
    if (auto it = inFolder_.find(p.native()); it != inFolder_.end()) return it->second;
  const fs::path rel = Absolute(p).lexically_relative(folder_);
  std::optional<std::string> s = rel.generic_string();
  if (!PlainRelative(*s)) s.reset();
  // Bounded, should a caller write under ever new names.
  if (keep && inFolder_.size() < 256) inFolder_.emplace(p.native(), s);
  return s;
}

bool Prefs::Covers(const fs::path& p) const { return db_ && InFolder(p).has_value(); }

bool Prefs::Write(const fs::path& p, std::string bytes) {
  const auto rel = InFolder(p);
  if (!db_ || !rel) return Files::ReplaceFile(p, bytes, !scratch_);
  if (depth_ > 0) {
    // Here true means staged, not written; a later write of the same path in the group replaces
    // these bytes.
    staged_.files[*rel] = std::move(bytes);
    return true;
  }
  Staged one;
  one.files[*rel] = std::move(bytes);
  if (!Commit(one)) return false;
  PutFilesInPlace(one.files);
  // The commit alone decides the result. If the replacement failed, the journal row is still there
  // for the next Open.
  return true;
}

bool Prefs::Commit(const Staged& s) {
  if (!db_) return false;
  if (!scratch_) return CommitToDatabase(s);
  // A scratch store's moments only gather: nothing needs them on disk before it closes.
  if (s.clearAll) {
    unwritten_.clearAll = true;
    unwritten_.keys.clear();
  }
  // Riders are merged before the moment's keys and skip those it writes, the same precedence as in
  // CommitToDatabase. Files are not handled here; PutFilesInPlace moves them into held_.
  for (const auto& [key, v] : riders_)
    if (!s.keys.count(key)) unwritten_.keys[key] = v;
  for (const auto& [key, v] : s.keys) unwritten_.keys[key] = v;
  riders_.clear();
  return true;
}

bool Prefs::CommitToDatabase(const Staged& s) {
  Files::BeforeDurableWrite();
  // IMMEDIATE takes the write lock at the start, so a busy database is noticed before anything has
  // been changed.
  if (!Exec("BEGIN IMMEDIATE", "저장 묶음을 시작할 수 없습니다")) return false;
  bool ok = !s.clearAll || Exec("DELETE FROM prefs", "비울 수 없습니다");
  // The riders go first, so a key the moment itself writes keeps the moment's value.
  for (const auto& [key, v] : riders_)
    if (!s.keys.count(key)) ok = ok && Apply(db_, upsert_, remove_, key, v);
  for (const auto& [key, v] : s.keys) ok = ok && Apply(db_, upsert_, remove_, key, v);
  for (const auto& [rel, bytes] : s.files) {
    if (!ok || scratch_) break;
    // Unchanged files get no journal row. PutFilesInPlace makes the same test and skips them too.
    if (AlreadyInPlace(rel, bytes)) continue;
    sqlite3_reset(journalPut_);
    sqlite3_bind_text(journalPut_, 1, rel.c_str(), static_cast<int>(rel.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob64(journalPut_, 2, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    ok = sqlite3_step(journalPut_) == SQLITE_DONE;
    sqlite3_reset(journalPut_);
    if (!ok) Note(db_, "기록을 저널에 넣을 수 없습니다: " + rel);
  }
  if (ok && Exec("COMMIT", "저장 묶음을 확정할 수 없습니다")) {
    // Riders are cleared only after COMMIT; following a rollback they stay queued for the next
    // commit.
    riders_.clear();
    return true;
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Note(nullptr, "이 저장 묶음은 저장되지 않았습니다");
  return false;
}

void Prefs::PutFilesInPlace(std::map<std::string, std::string>& files) {
  if (files.empty()) return;
  if (scratch_) {
    for (auto& [rel, bytes] : files) held_[rel] = std::move(bytes);
    return;
  }
  std::vector<std::string> done;
  for (const auto& [rel, bytes] : files) {
    if (AlreadyInPlace(rel, bytes)) continue;
    if (!Files::ReplaceFile(folder_ / rel, bytes)) {
      // Forgetting the old contents keeps a later write from being skipped by mistake. If A was in
      // place and replacing it with B failed, writing A again must overwrite the journal's B, or
      // the next start would put B back.
      inPlace_.erase(rel);
      continue;
    }
    inPlace_[rel] = bytes;
    done.push_back(rel);
  }
  // A file that could not be put in place keeps its entry, and the next start writes it.
  if (done.empty()) return;
  // The clear need not wait for the disk: in WAL order it is durable before any later commit,
  // and a clear lost to a power cut only writes the same contents again at the next start.
  Exec("PRAGMA synchronous=NORMAL", "동기화 수준을 바꿀 수 없습니다");
  // Runs on every return below, after the transaction has ended, because SQLite does not change
  // this setting inside one. Without it, later commits would stay at NORMAL and could be lost in a
  // power cut.
  struct Restore {
    Prefs* p;
    ~Restore() { p->Exec("PRAGMA synchronous=FULL", "동기화 수준을 바꿀 수 없습니다"); }
  } restore{this};
  Files::BeforeDurableWrite();
  if (!Exec("BEGIN IMMEDIATE", "저널을 비울 수 없습니다")) return;
  bool ok = true;
  for (const std::string& rel : done) {
    sqlite3_reset(journalDone_);
    sqlite3_bind_text(journalDone_, 1, rel.c_str(), static_cast<int>(rel.size()), SQLITE_TRANSIENT);
    // The step comes before "&& ok", so every row is tried even after a failure. One failure still
    // rolls all of them back.
    ok = sqlite3_step(journalDone_) == SQLITE_DONE && ok;
    sqlite3_reset(journalDone_);
  }
  if (!ok || !Exec("COMMIT", "저널을 비울 수 없습니다")) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Prefs::AlreadyInPlace(const std::string& rel, const std::string& bytes) const {
  const auto it = inPlace_.find(rel);
  // The file itself must still be there: a record that could not be read is moved aside.
  return it != inPlace_.end() && it->second == bytes && Files::FileExists(folder_ / rel);
}

std::optional<std::string> Prefs::Held(const fs::path& p) const {
  if (held_.empty()) return std::nullopt;
  const auto rel = InFolder(p);
  if (!rel) return std::nullopt;
  const auto it = held_.find(*rel);
  if (it == held_.end()) return std::nullopt;
  return it->second;
}

// Reads the whole journal and finalizes the query before any row is deleted. inPlace_ is empty at
// this point, so no file is skipped as unchanged.
void Prefs::RollForward() {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT path, body FROM journal", -1, &q, nullptr) != SQLITE_OK) {
    Note(db_, "저널을 읽을 수 없습니다");
    return;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> refused;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto* p = sqlite3_column_text(q, 0);
    // Taking the length from SQLite keeps an embedded NUL in the string, where PlainRelative can
    // see and refuse it.
    const std::string rel = p ? std::string(reinterpret_cast<const char*>(p),
                                            static_cast<std::size_t>(sqlite3_column_bytes(q, 0)))
                              : std::string();
    if (!PlainRelative(rel)) {
      Note(nullptr, "저널의 경로가 저장 폴더 밖을 가리켜 버립니다: " + rel);
      refused.push_back(rel);
      continue;
    }
    const void* body = sqlite3_column_blob(q, 1);
    const int n = sqlite3_column_bytes(q, 1);
    // SQLite returns a null pointer for a zero-length blob, so null here stands for an empty file.
    files[rel] = body ? std::string(static_cast<const char*>(body), static_cast<std::size_t>(n)) : std::string();
  }
  sqlite3_finalize(q);
  // Refused rows are deleted now, or each start would meet them again.
  for (const std::string& rel : refused) {
    sqlite3_reset(journalDone_);
    sqlite3_bind_text(journalDone_, 1, rel.c_str(), static_cast<int>(rel.size()), SQLITE_TRANSIENT);
    sqlite3_step(journalDone_);
    sqlite3_reset(journalDone_);
  }
  for (const auto& entry : files) Debug("지난 실행이 저장하다 멈춘 기록을 마저 씁니다: " + entry.first);
  PutFilesInPlace(files);
}

}  // namespace rt
